#include "engine/multi_reflection.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "driver/analysis_records.h"
#include "driver/reduce_matrix.h"
#include "numeric/linear_algebra.h"
#include "numeric/program_exit.h"
#include "numeric/special_functions.h"

namespace {

// The smallest normal double: a weight sum below it has lost its precision.
constexpr double smallest_normal = 2.2250738585072014e-308;

// One importance-sampling scheme: samples x ~ N(centre, C), each accepted sample
// weighted by exp(constant − slope·x)·Π (x_i/m)^k_i/k_i!; the two log-corrections
// carry the shifts of the centre, so every scheme estimates the same integral.
struct SamplingScheme {
  DVector centre;
  DVector slope;
  double constant = 0.0;
  double shift_positive = 0.0;  // from this scheme's own shift of positive intensities
  double shift_negative = 0.0;  // from the shift of negative intensities
  double weight_sum = 0.0;
  double weight_square_sum = 0.0;
  double variance = 0.0;
  bool accepted = false;
  const char* method = "";
};

double dot(int n, DVector a, DVector b) {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += a[i] * b[i];
  return sum;
}

SamplingScheme new_scheme(int n, const char* method) {
  SamplingScheme s;
  s.centre = dvector(1, n);
  s.slope = dvector(1, n);
  s.method = method;
  return s;
}

void copy_vector(int n, DVector from, DVector to) {
  for (int i = 1; i <= n; ++i) to[i] = from[i];
}

[[noreturn]] void rescaling_failed() {
  std::printf("Error in re-scaling\n\n");
  std::printf("  Please contact author of program (Torvik - see manual),\n");
  std::printf("  since I would be interested in knowing what caused this error\n");
  std::printf("  to be displayed. Thank you in advance and I apologize for the\n");
  std::printf("  inconvenience.\n\n");
  end_program(1);
}

// Scheme "move pos intensities", built on scheme `base`: the centre of the positive
// intensities moves down by e, as far as the slopes stay non-negative.
SamplingScheme move_positive(int n, int npos, IVector positive, DMatrix P, const SamplingScheme& base) {
  SamplingScheme s = new_scheme(n, "move pos intensities");
  copy_vector(n, base.centre, s.centre);
  copy_vector(n, base.slope, s.slope);
  s.shift_negative = base.shift_negative;
  DVector g = s.slope;
  DVector mu = s.centre;

  DVector e = dvector(1, n);
  DVector v = dvector(1, n);
  calculate_extra_vector(n, npos, positive, P, g, e);
  for (int i = 1; i <= n; ++i)
    if (positive[i] && e[i] > mu[i]) e[i] = mu[i];
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int l = 1; l <= n; ++l) sum += P[i][l] * e[l];
    v[i] = sum;
  }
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
    for (int i = 1; i <= n; ++i)
      if (g[i] + 1e-10 < v[i]) rescaling_failed();
  }
  for (int i = 1; i <= n; ++i) g[i] -= v[i];
  for (int i = 1; i <= n; ++i)
    if (positive[i]) mu[i] -= e[i];
  double a = 0.0;
  for (int i = 1; i <= n; ++i) a -= (0.5 * e[i] + mu[i]) * v[i];
  s.shift_positive = a;
  s.constant = dot(n, g, mu);
  free_dvector(v, 1, n);
  free_dvector(e, 1, n);
  return s;
}

}  // namespace

void calculate_extra_vector(int n, int npos, IVector flagged, DMatrix P, DVector g, DVector e) {
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (flagged[i]) ++count;
  if (count != npos) {
    std::printf("Error in calculate_extra_vector() in sample\n\n");
    end_program(1);
  }
  DMatrix p_flagged = dmatrix(1, n, 1, n);
  DVector g_flagged = dvector(1, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) p_flagged[i][j] = P[i][j];
    g_flagged[i] = g[i];
  }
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
  free_dvector(g_flagged, 1, n);
  free_dmatrix(p_flagged, 1, n, 1, n);
}

double sample_integral(EngineRun& run, int n, DMatrix L, DVector b, IVector k, DMatrix P, double& relative_error,
                       DVector scratch1, DVector scratch2, char* method) {
  const double m = run.mean_prior;

  IVector negative = ivector(1, n);
  IVector positive = ivector(1, n);
  int npos = 0;
  bool any_negative = false;
  for (int i = 1; i <= n; ++i) {
    negative[i] = b[i] < 0.0;
    positive[i] = b[i] > 0.0;
    npos += positive[i];
    if (negative[i]) any_negative = true;
  }

  SamplingScheme schemes[3];
  int nschemes = 0;

  // Plain: centred on the observed intensities.
  SamplingScheme& plain = schemes[nschemes++] = new_scheme(n, "plain");
  for (int i = 1; i <= n; ++i) {
    plain.centre[i] = b[i];
    plain.slope[i] = 1.0 / m;
  }
  plain.constant = dot(n, plain.slope, plain.centre);

  // Negative observed intensities: the true ones are at least 0, so centre them at 0.
  if (any_negative) {
    SamplingScheme& s = schemes[nschemes++] = new_scheme(n, "move neg intensities");
    DVector u = dvector(1, n);
    for (int i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int l = 1; l <= n; ++l)
        if (negative[l]) sum += P[l][i] * b[l];
      u[i] = sum;
    }
    double shift = 0.0;
    for (int i = 1; i <= n; ++i) shift -= (1.0 - 0.5 * negative[i]) * b[i] * u[i];
    s.shift_negative = shift;
    for (int i = 1; i <= n; ++i) {
      s.slope[i] = 1.0 / m - u[i];
      s.centre[i] = negative[i] ? 0.0 : b[i];
    }
    s.constant = dot(n, s.slope, s.centre);
    free_dvector(u, 1, n);
  }

  if (npos > 0) {
    const SamplingScheme& last = schemes[nschemes - 1];
    bool slopes_non_negative = true;
    for (int i = 1; i <= n; ++i)
      if (last.slope[i] < 0.0) slopes_non_negative = false;
    if (slopes_non_negative) {
      schemes[nschemes] = move_positive(n, npos, positive, P, last);
      ++nschemes;
    }
  }

  // Sampling. Every scheme draws from the one stream, in scheme order, restarted at
  // the same seed for every block so that a run is reproducible.
  int32_t seed = -1000;
  DVector x = dvector(1, n);
  DVector eps = dvector(1, n);
  int chosen = 0;
  for (int32_t iteration = 1;; ++iteration) {
    bool finished = false;
    for (int j = 0; j < nschemes && !finished; ++j) {
      SamplingScheme& s = schemes[j];
      bool inside = true;
      for (int i = 1; i <= n; ++i) {
        eps[i] = normal_deviate(run.random, seed);
        double xi = s.centre[i];
        const DVector row = L[i];
        for (int l = 1; l <= i; ++l) xi += row[l] * eps[l];
        x[i] = xi;
        if (xi < 0.0) {
          inside = false;  // outside the region of non-negative intensities
          break;
        }
      }
      if (inside) {
        s.accepted = true;
        double exponent = 0.0;
        for (int i = 1; i <= n; ++i) exponent += s.slope[i] * x[i];
        double w = std::exp(s.constant - exponent);
        for (int i = 1; i <= n; ++i)
          if (k[i] >= 1) w = w * std::pow(x[i] / m, k[i]) / factrl(k[i]);
        s.weight_sum += w;
        s.weight_square_sum += w * w;
      }
      const bool usable = s.accepted && s.weight_sum >= smallest_normal;
      if (usable) s.variance = s.weight_square_sum / (s.weight_sum * s.weight_sum) - 1.0 / iteration;
      if (std::sqrt(s.variance) <= run.tol && iteration >= 1000 && usable) {
        chosen = j;
        finished = true;
      } else if (iteration == run.max_monte_iteration) {
        if (!s.accepted)
          s.variance = 100.0;
        else if (s.weight_sum < smallest_normal)
          s.variance = 400.0;
        if (j == nschemes - 1) {
          chosen = 0;
          for (int t = 1; t < nschemes; ++t)
            if (schemes[t].variance < schemes[chosen].variance) chosen = t;
          finished = true;
        }
      }
    }
    if (finished) {
      const SamplingScheme& s = schemes[chosen];
      relative_error = 100.0 * std::sqrt(s.variance);
      std::snprintf(method, method_text_size, "%s", s.method);
      copy_vector(n, s.centre, scratch1);
      copy_vector(n, s.slope, scratch2);
      const double result = std::log(s.weight_sum / iteration) + s.shift_positive + s.shift_negative - s.constant;
      free_dvector(eps, 1, n);
      free_dvector(x, 1, n);
      for (int j = 0; j < nschemes; ++j) {
        free_dvector(schemes[j].slope, 1, n);
        free_dvector(schemes[j].centre, 1, n);
      }
      free_ivector(positive, 1, n);
      free_ivector(negative, 1, n);
      return result;
    }
  }
}

double multi_reflection_integral(EngineRun& run, int n, DMatrix C, DVector b, IVector k, DMatrix P,
                                 double& relative_error, DVector scratch1, DVector scratch2, char* method) {
  DMatrix factor = dmatrix(1, n, 1, n);
  DVector diagonal = dvector(1, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) factor[i][j] = C[i][j];
  choldc(factor, n, diagonal);
  for (int i = 1; i <= n; ++i) factor[i][i] = diagonal[i];
  const double value = sample_integral(run, n, factor, b, k, P, relative_error, scratch1, scratch2, method);
  free_dvector(diagonal, 1, n);
  free_dmatrix(factor, 1, n, 1, n);
  return value;
}
