#include "numeric/normal_distribution.h"

#include <cmath>
#include <limits>

namespace {

constexpr double sqrt_half = 0.707106781186547524400844362104849039;    // 1/√2
constexpr double log_sqrt_two_pi = 0.918938533204672741780329736405617640;  // ½·ln 2π
constexpr double log_half = -0.693147180559945309417232121458176568;     // ln ½
constexpr double infinity = std::numeric_limits<double>::infinity();

// Below this x the asymptotic series takes over from erfc.
constexpr double far_tail = -20.0;

// S(x) − 1 for Φ(x) = φ(x)/|x|·S(x), x <= −20: the first ten terms of
// −1/x² + 3/x⁴ − 15/x⁶ + …, the terms (−1)^j·(2j − 1)!!/x^(2j). At x = −20 the next
// term is 3.3e-19, and the terms fall faster further out.
double mills_series_tail(double x) {
  const double t = 1.0 / (x * x);
  double term = 1.0;
  double sum = 0.0;
  for (int j = 1; j <= 10; ++j) {
    term = -term * (2 * j - 1) * t;
    sum += term;
  }
  return sum;
}

// Acklam's rational approximations of Φ⁻¹, relative error 1.15e-9: the lower tail
// (p < 0.02425) in q = √(−2·ln p), and the central region in p − ½.
constexpr double acklam_lower = 0.02425;
// Below this ln p the tail start comes from the asymptotic form of Φ.
constexpr double far_below = -1e10;

double acklam_tail(double minus_two_log_p) {
  const double q = std::sqrt(minus_two_log_p);
  const double num =
      ((((-7.784894002430293e-03 * q - 3.223964580411365e-01) * q - 2.400758277161838e+00) * q -
        2.549732539343734e+00) * q + 4.374664141464968e+00) * q + 2.938163982698783e+00;
  const double den =
      (((7.784695709041462e-03 * q + 3.224671290700398e-01) * q + 2.445134137142996e+00) * q +
       3.754408661907416e+00) * q + 1.0;
  return num / den;
}

double acklam_central(double p) {
  const double q = p - 0.5;
  const double r = q * q;
  const double num =
      (((((-3.969683028665376e+01 * r + 2.209460984245205e+02) * r - 2.759285104469687e+02) * r +
         1.383577518672690e+02) * r - 3.066479806614716e+01) * r + 2.506628277459239e+00) * q;
  const double den =
      ((((-5.447609879822406e+01 * r + 1.615858368580409e+02) * r - 1.556989798598866e+02) * r +
        6.680131188771972e+01) * r - 1.328068155288572e+01) * r + 1.0;
  return num / den;
}

// ln Φ(x) and λ(x) = φ(x)/Φ(x) from one evaluation of erfc.
struct LogCdf {
  double value;
  double hazard;
};

LogCdf log_cdf_and_hazard(double x) {
  if (x < far_tail) {
    const double tail = mills_series_tail(x);
    return {((-0.5 * x * x - std::log(-x)) - log_sqrt_two_pi) + std::log1p(tail), -x / (1.0 + tail)};
  }
  // Down to x = −20 neither φ nor Φ underflows.
  const double density = std::exp(log_normal_density(x));
  if (x < 0.0) {
    const double cdf = 0.5 * std::erfc(-x * sqrt_half);
    return {std::log(cdf), density / cdf};
  }
  const double upper = 0.5 * std::erfc(x * sqrt_half);
  return {std::log1p(-upper), density / (1.0 - upper)};
}

// x with ln Φ(x) = log_p for log_p <= ln ½ (x <= 0): Newton's method on ln Φ, which is
// concave, from Acklam's start. A step leaves an error of about c·step², c = |ln Φ''|
// /(2·ln Φ') <= ½ (near 1/(2|x|) in the tail); once a step is below 1e-8·max(1, |x|),
// what is left is below the rounding of ln Φ. From Acklam's start that is the first
// step.
double lower_quantile_of_log(double log_p) {
  if (log_p == -infinity) return -infinity;
  double x;
  if (log_p < far_below) {
    // Acklam's polynomials would overflow; Φ(x) ≈ φ(x)/|x| gives
    // x² ≈ −2·ln p − ln(−2·ln p) − ln 2π, to a relative 1e-10 here.
    const double minus_two_log_p = -2.0 * log_p;
    x = -std::sqrt(minus_two_log_p - std::log(minus_two_log_p) - 2.0 * log_sqrt_two_pi);
  } else if (log_p < std::log(acklam_lower)) {
    x = acklam_tail(-2.0 * log_p);
  } else {
    x = acklam_central(std::exp(log_p));
  }
  for (int step = 0; step < 100; ++step) {
    const LogCdf f = log_cdf_and_hazard(x);
    const double change = (f.value - log_p) / f.hazard;
    x -= change;
    if (!(std::fabs(change) > 1e-8 * std::fmax(1.0, std::fabs(x)))) break;
  }
  return x;
}

// Below this p the quantile is sought through ln p: Φ and φ of the answer (x < −37)
// would leave the normal doubles.
constexpr double smallest_direct_p = 1e-300;

// x with Φ(x) = p for smallest_direct_p <= p <= ½: Newton's method on Φ itself from
// Acklam's start, which needs erfc and exp but no logarithm. The error after a step
// is about |x|/2·step², so a step below 1e-8 leaves less than the rounding of Φ: one
// step from Acklam's start for |x| < 9, two further out.
double lower_quantile(double p) {
  double x = p < acklam_lower ? acklam_tail(-2.0 * std::log(p)) : acklam_central(p);
  for (int step = 0; step < 100; ++step) {
    const double change = (0.5 * std::erfc(-x * sqrt_half) - p) / std::exp(log_normal_density(x));
    x -= change;
    if (!(std::fabs(change) > 1e-8)) break;
  }
  return x;
}

}  // namespace

double log_normal_density(double x) { return -0.5 * x * x - log_sqrt_two_pi; }

double log_normal_cdf(double x) {
  if (x < far_tail) return ((-0.5 * x * x - std::log(-x)) - log_sqrt_two_pi) + std::log1p(mills_series_tail(x));
  if (x < 0.0) return std::log(0.5 * std::erfc(-x * sqrt_half));
  return std::log1p(-0.5 * std::erfc(x * sqrt_half));
}

double normal_hazard(double x) { return log_cdf_and_hazard(x).hazard; }

double normal_hazard_derivative(double x) {
  if (x < far_tail) {
    // λ = −x/S, so x + λ = x·(S − 1)/S.
    const double tail = mills_series_tail(x);
    const double s = 1.0 + tail;
    return (x / s) * (x * tail / s);
  }
  const double hazard = normal_hazard(x);
  return -hazard * (x + hazard);
}

NormalTails normal_tails(double x) {
  const double outer = 0.5 * std::erfc(std::fabs(x) * sqrt_half);
  if (x < 0.0) return {outer, 1.0 - outer};
  return {1.0 - outer, outer};
}

double normal_quantile(double p) {
  if (!(p > 0.0)) return p == 0.0 || p < 0.0 ? -infinity : p;
  if (p >= 1.0) return infinity;
  // 1 − p is exact for p >= ½.
  const double lower = p <= 0.5 ? p : 1.0 - p;
  const double x = lower >= smallest_direct_p ? lower_quantile(lower) : lower_quantile_of_log(std::log(lower));
  return p <= 0.5 ? x : -x;
}

double normal_quantile_of_log(double log_p) {
  if (log_p <= log_half) return lower_quantile_of_log(log_p);
  if (log_p >= 0.0) return infinity;
  if (log_p != log_p) return log_p;
  return -lower_quantile_of_log(std::log(-std::expm1(log_p)));
}

double truncated_normal_mean(double a) { return normal_hazard(-a); }
