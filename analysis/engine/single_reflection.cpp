#include "engine/single_reflection.h"

#include <cmath>

#include "numeric/analytic_functions.h"

double single_reflection_integral(double v, double b, int k, double m) {
  if (k < 1) {
    // Exponential prior: ln(½·exp(v/(2m²) − b/m)·erfc((v/m − b)/√(2v))). Far in the
    // tail erfc underflows, and its logarithm is formed directly.
    const double f = (v / (2.0 * m) - b) / m - std::log(2.0);
    const double lambda = (v / m - b) / std::sqrt(2.0 * v);
    if (lambda < 10.0) return f + std::log(erfcc(lambda));
    return f + log_erfcc(lambda);
  }
  // Gamma prior: the integral is a parabolic-cylinder function of z.
  const double pi = std::acos(-1.0);
  const double s = std::sqrt(v);
  const double z = s / m - b / s;
  const double w = log_weber_u(k + 0.5, z, 1e-6);
  return w + k * std::log(s / m) - 0.5 * std::log(2.0 * pi) - b * b / (2.0 * v);
}
