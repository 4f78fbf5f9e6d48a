/*
 * Builds up to three centres for the importance sampling of one block, with the weight terms that
 * belong to them. set_up_schemes sorts the intensities by sign and makes the schemes in order,
 * because the one for positive intensities starts from the centre, slopes and negative shift of
 * the scheme before it. Moving a centre down by e takes P·e off the slopes and adds a
 * log-correction, so these change together. The constant is formed last, from the final slopes and
 * centre.
 */
#include "engine/sampling_schemes.h"

#include <cstdio>

#include "numeric/program_stop.h"
#include "numeric/reduce_matrix.h"

namespace {

double dot(int n, const DVector& a, const DVector& b) {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += a[i] * b[i];
  return sum;
}

SamplingScheme new_scheme(int n, const char* method) {
  SamplingScheme s;
  s.centre = dvector(n);
  s.slope = dvector(n);
  s.method = method;
  return s;
}

void copy_vector(int n, const DVector& from, DVector& to) {
  for (int i = 1; i <= n; ++i) to[i] = from[i];
}

[[noreturn]] void rescaling_failed() {
  std::printf("Error in re-scaling\n\n");
  std::printf("  Please contact author of program (Torvik - see manual),\n");
  std::printf("  since I would be interested in knowing what caused this error\n");
  std::printf("  to be displayed. Thank you in advance and I apologize for the\n");
  std::printf("  inconvenience.\n\n");
  stop_program();
}

// The signs of the observed intensities; an intensity of exactly 0 is neither.
struct IntensitySigns {
  IVector negative, positive;  // 1 where b_i < 0 (b_i > 0), else 0
  int npos = 0;
  bool any_negative = false;
};

IntensitySigns intensity_signs(int n, const DVector& b) {
  IntensitySigns signs;
  signs.negative = ivector(n);
  signs.positive = ivector(n);
  for (int i = 1; i <= n; ++i) {
    signs.negative[i] = b[i] < 0.0;
    signs.positive[i] = b[i] > 0.0;
    signs.npos += signs.positive[i];
    if (signs.negative[i]) signs.any_negative = true;
  }
  return signs;
}

// Centred on the observed intensities.
SamplingScheme plain_scheme(int n, const DVector& b, double m) {
  SamplingScheme s = new_scheme(n, "plain");
  for (int i = 1; i <= n; ++i) {
    s.centre[i] = b[i];
    s.slope[i] = 1.0 / m;
  }
  s.constant = dot(n, s.slope, s.centre);
  return s;
}

// The true intensities are at least 0, so the negative observed ones are centred at 0.
SamplingScheme move_negative(int n, const DVector& b, const DMatrix& P, const IVector& negative, double m) {
  SamplingScheme s = new_scheme(n, "move neg intensities");
  // u = P·e, where e_l = b_l for the negative intensities and 0 elsewhere: taking b_l off brings
  // their centre to 0.
  DVector u = dvector(n);
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int l = 1; l <= n; ++l)
      if (negative[l]) sum += P[l][i] * b[l];
    u[i] = sum;
  }
  // The correction is −(new centre + ½·e)ᵀ·u, which gives b_i where the centre stays and ½·b_i
  // where it moves to 0. With n = 1, b = −2 and P = 1, u is −2 and the shift is −(0.5·(−2)·(−2)) =
  // −2.
  double shift = 0.0;
  for (int i = 1; i <= n; ++i) shift -= (1.0 - 0.5 * negative[i]) * b[i] * u[i];
  s.shift_negative = shift;
  for (int i = 1; i <= n; ++i) {
    s.slope[i] = 1.0 / m - u[i];
    s.centre[i] = negative[i] ? 0.0 : b[i];
  }
  s.constant = dot(n, s.slope, s.centre);
  return s;
}

// A negative slope would let the weight grow exponentially with x. move_positive also relies on
// this test, since its scaling needs slopes that start at 0 or above.
bool slopes_non_negative(int n, const SamplingScheme& s) {
  for (int i = 1; i <= n; ++i)
    if (s.slope[i] < 0.0) return false;
  return true;
}

// Built on scheme `base`: the centre of the positive intensities moves down by e, as
// far as the slopes stay non-negative.
SamplingScheme move_positive(int n, int npos, const IVector& positive, const DMatrix& P, const SamplingScheme& base) {
  SamplingScheme s = new_scheme(n, "move pos intensities");
  copy_vector(n, base.centre, s.centre);
  copy_vector(n, base.slope, s.slope);
  s.shift_negative = base.shift_negative;
  DVector& g = s.slope;
  DVector& mu = s.centre;

  DVector e = dvector(n);
  DVector v = dvector(n);
  calculate_extra_vector(n, npos, positive, P, g, e);
  // Capping e_i at mu_i keeps the moved centre of a positive intensity from falling below 0.
  for (int i = 1; i <= n; ++i)
    if (positive[i] && e[i] > mu[i]) e[i] = mu[i];
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int l = 1; l <= n; ++l) sum += P[i][l] * e[l];
    v[i] = sum;
  }
  // Where g_i < v_i the new slope would be negative. As g_i >= 0, such a v_i is positive and its
  // ratio lies in [0, 1). The smallest ratio scales all of e and v, so v = P·e still holds. With
  // g_i = 0.2 and v_i = 0.5, r is 0.4 and the slope ends at 0.
  bool limited = false;
  double r = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (g[i] < v[i]) {
      const double ratio = g[i] / v[i];
      if (!limited || ratio < r) r = ratio;
      limited = true;
    }
  }
  if (limited) {
    for (int i = 1; i <= n; ++i) {
      e[i] *= r;
      v[i] *= r;
    }
    // The margin of 1e-10 allows for rounding in the scaled v_i.
    for (int i = 1; i <= n; ++i)
      if (g[i] + 1e-10 < v[i]) rescaling_failed();
  }
  for (int i = 1; i <= n; ++i) g[i] -= v[i];
  for (int i = 1; i <= n; ++i)
    if (positive[i]) mu[i] -= e[i];
  // mu must already hold the moved centre here, as the correction is taken at the new centre plus
  // ½·e.
  double a = 0.0;
  for (int i = 1; i <= n; ++i) a -= (0.5 * e[i] + mu[i]) * v[i];
  s.shift_positive = a;
  s.constant = dot(n, g, mu);
  return s;
}

}  // namespace

void calculate_extra_vector(int n, int npos, const IVector& flagged, const DMatrix& P, const DVector& g, DVector& e) {
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (flagged[i]) ++count;
  if (count != npos) {
    std::printf("Error in calculate_extra_vector() in sample\n\n");
    stop_program();
  }
  // The reduction overwrites its arguments, so it works on copies; move_positive still needs P and
  // g afterwards.
  DMatrix p_flagged = leading_copy(P, n);
  DVector g_flagged = dvector(n);
  copy_vector(n, g, g_flagged);
  reduce_matrix_to_vector(n, npos, p_flagged, g_flagged, flagged);
  int position = 0;
  for (int i = 1; i <= n; ++i) {
    if (!flagged[i]) {
      e[i] = 0.0;
      continue;
    }
    ++position;
    double sum = 0.0;
    for (int l = 1; l <= npos; ++l) sum += p_flagged[l][position] * g_flagged[l];
    e[i] = sum;
  }
}

SamplingSchemes set_up_schemes(const FactoredBlock& block, double m) {
  const int n = block.n;
  const DVector& b = block.intensity;
  const DMatrix& P = block.inverse_covariance;
  const IntensitySigns signs = intensity_signs(n, b);

  SamplingSchemes schemes;
  schemes.scheme[schemes.count++] = plain_scheme(n, b, m);
  if (signs.any_negative) schemes.scheme[schemes.count++] = move_negative(n, b, P, signs.negative, m);
  if (signs.npos > 0) {
    // The count goes up only after the new scheme is stored, so last keeps naming its predecessor.
    const SamplingScheme& last = schemes.scheme[schemes.count - 1];
    if (slopes_non_negative(n, last)) {
      schemes.scheme[schemes.count] = move_positive(n, signs.npos, signs.positive, P, last);
      ++schemes.count;
    }
  }
  return schemes;
}
