#include "evidence_references.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace {

using Real = long double;

// Gauss–Kronrod 7/15 nodes and weights on [−1, 1] (the QUADPACK table).
constexpr Real kronrod_nodes[8] = {0.991455371120812639206854697526329L, 0.949107912342758524526189684047851L,
                                   0.864864423359769072789712788640926L, 0.741531185599394439863864773280788L,
                                   0.586087235467691130294144845693013L, 0.405845151377397166906606412076961L,
                                   0.207784955007898467600689403773245L, 0.0L};
constexpr Real kronrod_weights[8] = {0.022935322010529224963732008058970L, 0.063092092629978553290700663189204L,
                                     0.104790010322250183839876322541518L, 0.140653259715525918745189590510238L,
                                     0.169004726639267902826583426598550L, 0.190350578064785409913256402421014L,
                                     0.204432940075298892414161999234649L, 0.209482141084727828012999174891714L};
constexpr Real gauss_weights[4] = {0.129484966168869693270611432679082L, 0.279705391489276667901467771423780L,
                                   0.381830050505118944950369775488975L, 0.417959183673469387755102040816327L};

struct Piece {
  Real a, b, value, error;
  bool operator<(const Piece& other) const { return error < other.error; }
};

Piece gauss_kronrod(const std::function<Real(Real)>& f, Real a, Real b) {
  const Real centre = 0.5L * (a + b), half = 0.5L * (b - a);
  const Real f0 = f(centre);
  Real kronrod = kronrod_weights[7] * f0, gauss = gauss_weights[3] * f0;
  for (int i = 0; i < 7; ++i) {
    const Real pair = f(centre - half * kronrod_nodes[i]) + f(centre + half * kronrod_nodes[i]);
    kronrod += kronrod_weights[i] * pair;
    if (i % 2 == 1) gauss += gauss_weights[i / 2] * pair;
  }
  return {a, b, kronrod * half, std::fabs((kronrod - gauss) * half)};
}

// A first partition of [lo, hi]: `fine` pieces over centre ± 40·width, growing
// geometrically away from it, and halving towards lo.
std::vector<Real> first_partition(Real lo, Real hi, Real centre, Real width, int fine) {
  const Real a = std::clamp(centre - 40.0L * width, lo, hi), b = std::clamp(centre + 40.0L * width, lo, hi);
  std::vector<Real> points = {lo};
  if (a > lo)
    for (int j = 40; j >= 1; --j) points.push_back(lo + (a - lo) * std::ldexp(1.0L, -j));
  for (int j = 0; j <= fine; ++j) points.push_back(a + (b - a) * j / fine);
  for (Real step = 40.0L * width; points.back() < hi; step *= 2.0L) points.push_back(std::min(hi, b + step));
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

// ln ∫_lo^hi exp(log_f(x)) dx by adaptive Gauss–Kronrod quadrature (7 and 15 points):
// the integrand is scaled by the largest value seen on the first partition around the
// hinted centre and width (see first_partition), and the interval of largest error
// |K15 − G7| is halved until the errors sum to less than rel_tol of the integral.
Real log_integral_hinted(const std::function<Real(Real)>& log_f, Real lo, Real hi, Real centre, Real width,
                         Real rel_tol, int fine) {
  const std::vector<Real> points = first_partition(lo, hi, centre, width, fine);
  Real peak = -INFINITY;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    peak = std::fmax(peak, log_f(points[i]));
    peak = std::fmax(peak, log_f(0.5L * (points[i] + points[i + 1])));
  }
  peak = std::fmax(peak, log_f(points.back()));
  if (!(peak > -INFINITY)) return peak;
  const auto f = [&](Real x) { return std::exp(log_f(x) - peak); };
  std::priority_queue<Piece> pieces;
  Real value = 0.0L, error = 0.0L;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Piece p = gauss_kronrod(f, points[i], points[i + 1]);
    value += p.value;
    error += p.error;
    pieces.push(p);
  }
  for (int split = 0; split < 100000 && error > rel_tol * value; ++split) {
    const Piece worst = pieces.top();
    pieces.pop();
    const Real middle = 0.5L * (worst.a + worst.b);
    const Piece left = gauss_kronrod(f, worst.a, middle), right = gauss_kronrod(f, middle, worst.b);
    value += left.value + right.value - worst.value;
    error += left.error + right.error - worst.error;
    pieces.push(left);
    pieces.push(right);
  }
  // The sum again, from the pieces, free of the running corrections.
  value = 0.0L;
  while (!pieces.empty()) {
    value += pieces.top().value;
    pieces.pop();
  }
  return peak + std::log(value);
}

// ln Φ(z): erfc down to −40, the asymptotic series of Mills' ratio below.
Real log_phi_cdf(Real z) {
  if (z > -40.0L) return std::log(0.5L * std::erfc(-z / std::sqrt(2.0L)));
  const Real t = 1.0L / (z * z);
  Real term = 1.0L, sum = 1.0L;
  for (int j = 1; j < 30; ++j) {
    term *= -(2 * j - 1) * t;
    sum += term;
  }
  return -0.5L * z * z - std::log(-z) - 0.5L * std::log(2.0L * std::acos(-1.0L)) + std::log(sum);
}

Real log_normal_pdf(Real x, Real mean, Real variance) {
  return -0.5L * (x - mean) * (x - mean) / variance - 0.5L * std::log(2.0L * std::acos(-1.0L) * variance);
}

Real log_prior_factor(Real x, int k, Real m) {
  Real v = -x / m;
  if (k > 0) v += k * std::log(x / m) - std::lgamma(k + 1.0L);
  return v;
}

// The mode of (I/m)^k·exp(−I/m)·N(I; c, v) over I >= 0, the root of
// k/I − 1/m − (I − c)/v = 0, with the spread of the posterior around it.
struct Mode {
  Real at, width;
};

Mode group_mode(Real c, Real v, int k, Real m) {
  const Real shifted = c - v / m;
  const Real at = k > 0 ? 0.5L * (shifted + std::sqrt(shifted * shifted + 4.0L * k * v)) : std::fmax(shifted, 0.0L);
  // Curvature at the mode: 1/v + k/I²; at the edge (k = 0, shifted < 0) the decay
  // length v/|shifted| instead.
  Real width = std::sqrt(v);
  if (k > 0) width = 1.0L / std::sqrt(1.0L / v + k / (at * at));
  if (k == 0 && shifted < 0.0L) width = std::fmin(width, v / -shifted);
  return {at, width};
}

Real range_end(Real c, Real v, int k, Real m) {
  return std::fmax(c, 0.0L) + 60.0L * std::sqrt(v) + 80.0L * m * (k + 1);
}

// ln of the integral of one group: ∫_0^∞ (I/m)^k/k!·exp(−I/m)·N(c; I, v) dI. For k = 0 in
// closed form, exp(v/(2m²) − c/m)·Φ((c − v/m)/√v); for k >= 1 by adaptive quadrature.
Real log_group_integral(Real c, Real v, int k, Real m) {
  if (k == 0) return v / (2.0L * m * m) - c / m + log_phi_cdf((c - v / m) / std::sqrt(v));
  const Mode mode = group_mode(c, v, k, m);
  return log_integral_hinted([&](Real x) { return x > 0.0L ? log_prior_factor(x, k, m) + log_normal_pdf(c, x, v) : -INFINITY; },
                             0.0L, range_end(c, v, k, m), mode.at, mode.width, 1e-14L, 8);
}

}  // namespace

long double one_factor_log_mnz(const std::vector<double>& d, const std::vector<double>& w,
                               const std::vector<double>& b, const std::vector<int>& k, double m) {
  const size_t n = b.size();
  const auto log_integrand = [&](Real W) {
    Real sum = -0.5L * W * W - 0.5L * std::log(2.0L * std::acos(-1.0L));
    for (size_t i = 0; i < n; ++i) sum += log_group_integral(b[i] - w[i] * (Real)W, d[i], k[i], m);
    return sum;
  };
  // The integrand is log-concave in W: its peak bracketed by steps doubling away from
  // 0 (observations far below zero can put it far out), then found by golden section;
  // its width from the curvature there (at most 1, the width of φ).
  const Real at_zero = log_integrand(0.0L);
  const Real direction = log_integrand(1.0L) > at_zero ? 1.0L : -1.0L;
  Real before = -direction, middle = 0.0L, middle_value = at_zero, lo = 0.0L, hi = 0.0L;
  for (Real step = 1.0L;; step *= 2.0L) {
    const Real next = direction * step, value = log_integrand(next);
    if (value < middle_value) {
      lo = std::fmin(before, next);
      hi = std::fmax(before, next);
      break;
    }
    before = middle;
    middle = next;
    middle_value = value;
  }
  const Real golden = (std::sqrt(5.0L) - 1.0L) / 2.0L;
  for (int step = 0; step < 80; ++step) {
    const Real x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
    if (log_integrand(x1) < log_integrand(x2))
      lo = x1;
    else
      hi = x2;
  }
  const Real peak = 0.5L * (lo + hi), h = 1e-3L;
  const Real curvature = -(log_integrand(peak + h) - 2.0L * log_integrand(peak) + log_integrand(peak - h)) / (h * h);
  const Real width = 1.0L / std::sqrt(std::fmax(curvature, 1.0L));
  return log_integral_hinted(log_integrand, peak - 60.0L * width - 1.0L, peak + 60.0L * width + 1.0L, peak, width,
                             1e-13L, 16);
}

long double two_group_log_mnz(const std::vector<double>& C, const std::vector<double>& b, const std::vector<int>& k,
                              double m) {
  const Real c11 = C[0], c12 = C[1], c22 = C[3];
  const Real conditional_variance = c22 - c12 * c12 / c11;
  // Over I_2 given I_1: (I_2/m)^k2·e^(−I_2/m)·N(I_2; conditional mean, variance), and
  // the marginal N(b_1; I_1, c11) of the rest.
  const auto inner = [&](Real i1) {
    const Real mean = b[1] + c12 / c11 * (i1 - b[0]);
    // N(I_2; mean, v) = N(mean; I_2, v): the one-group integral of the conditional.
    return log_group_integral(mean, conditional_variance, k[1], m) + log_normal_pdf(b[0], i1, c11);
  };
  const auto outer = [&](Real i1) {
    return (k[0] > 0 && !(i1 > 0.0L)) ? -INFINITY : log_prior_factor(i1, k[0], m) + inner(i1);
  };
  // Centre the outer partition on the peak of the outer integrand, found on a grid.
  const Real end = range_end(b[0], c11, k[0], m);
  Real best = 0.0L, best_value = -INFINITY;
  for (int j = 0; j <= 100; ++j) {
    const Real x = end * j / 100.0L;
    const Real v = outer(x);
    if (v > best_value) {
      best_value = v;
      best = x;
    }
  }
  const Mode guess = group_mode(b[0], c11, k[0], m);
  return log_integral_hinted(outer, 0.0L, end, best, std::fmin(guess.width, end / 100.0L), 1e-11L, 16);
}
