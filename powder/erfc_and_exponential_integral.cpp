#include "powder/erfc_and_exponential_integral.h"

#include <cmath>

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double euler_gamma = 0.57721566490153286061;

}  // namespace

double scaled_erfc(double x) {
  // erfc keeps its relative accuracy far into its tail, down to about 1e-300 at
  // x = 26 (e^(x²) then carries the rounding of x², about 1e-13); beyond 25 five terms of
  // the asymptotic series of erfcx are exact to 1e-12.
  if (x < 25.0) return std::exp(x * x) * std::erfc(x);
  const double r = 1.0 / (2.0 * x * x);
  return 1.0 / (x * std::sqrt(pi)) * (1.0 - r * (1.0 - 3.0 * r * (1.0 - 5.0 * r * (1.0 - 7.0 * r))));
}

std::complex<double> scaled_exponential_integral(std::complex<double> z) {
  const double size = std::abs(z);
  const bool near_negative_axis = z.real() < -2.0 * std::fabs(z.imag());
  if (size <= 5.0 || (near_negative_axis && size < 40.0)) {
    // E1(z) = −γ − ln z − Σ (−z)^k/(k·k!). Near the negative real axis the sum is far
    // larger than its terms' cancellation costs, as E1 grows like e^|z| there.
    std::complex<double> term = 1.0;
    std::complex<double> sum = 0.0;
    for (int k = 1; k < 500; ++k) {
      term *= -z / static_cast<double>(k);
      const std::complex<double> part = term / static_cast<double>(k);
      sum += part;
      if (std::abs(part) <= 1e-17 * std::abs(sum)) break;
    }
    return std::exp(z) * (-euler_gamma - std::log(z) - sum);
  }
  // e^z E1(z) = 1/(z + 1 − 1²/(z + 3 − 2²/(z + 5 − ...))), by the modified Lentz method.
  const double tiny = 1e-300;
  std::complex<double> b = z + 1.0;
  std::complex<double> c = 1.0 / tiny;
  std::complex<double> d = 1.0 / b;
  std::complex<double> h = d;
  for (int j = 1; j < 5000; ++j) {
    const double a = -static_cast<double>(j) * static_cast<double>(j);
    b += 2.0;
    d = a * d + b;
    if (std::abs(d) < tiny) d = tiny;
    c = b + a / c;
    if (std::abs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const std::complex<double> delta = c * d;
    h *= delta;
    if (std::abs(delta - 1.0) < 1e-16) break;
  }
  return h;
}

}  // namespace powder
