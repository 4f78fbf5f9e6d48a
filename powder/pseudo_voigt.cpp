#include "powder/pseudo_voigt.h"

#include <cmath>

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;
const double ln2 = std::log(2.0);

// The polynomial G⁵ + 2.69269 G⁴L + 2.42843 G³L² + 4.47163 G²L³ + 0.07842 GL⁴ + L⁵ and
// its fifth root, with the coefficients and the exponent 0.2 in the given precision.
template <class Real>
Real fifth_root_polynomial(Real g, Real l, const Real (&c)[4], Real fifth) {
  const Real g2 = g * g, g3 = g2 * g, g4 = g3 * g, g5 = g4 * g;
  const Real l2 = l * l, l3 = l2 * l, l4 = l3 * l, l5 = l4 * l;
  const Real s = g5 + c[0] * g4 * l + c[1] * g3 * l2 + c[2] * g2 * l3 + c[3] * g * l4 + l5;
  return std::pow(s, fifth);
}

constexpr float single_coefficients[4] = {2.69269f, 2.42843f, 4.47163f, 0.07842f};
constexpr double double_coefficients[4] = {2.69269, 2.42843, 4.47163, 0.07842};

}  // namespace

float pseudo_voigt_fwhm(float g, float l) { return fifth_root_polynomial(g, l, single_coefficients, 0.2f); }

double pseudo_voigt_fwhm(double g, double l) { return fifth_root_polynomial(g, l, double_coefficients, 0.2); }

double pseudo_voigt_eta(double l, double fwhm) {
  if (!(fwhm > 0.0)) return 0.0;
  const double q = l / fwhm;
  return 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
}

double pseudo_voigt(double offset, double fwhm, double eta) {
  const double u = 2.0 * offset / fwhm;
  // Beyond 31.6 half widths the Gaussian is below 10⁻³⁰⁰ of its height: taken as 0
  // rather than left to the slow underflow of exp.
  const double gauss = u * u < 1000.0 ? 2.0 * std::sqrt(ln2 / pi) / fwhm * std::exp(-ln2 * u * u) : 0.0;
  const double lorentz = 2.0 / (pi * fwhm) / (1.0 + u * u);
  return eta * lorentz + (1.0 - eta) * gauss;
}

double pseudo_voigt_reach(double fwhm, double eta, double fraction) {
  // The pseudo-Voigt falls monotonically on either side of its centre: step out by
  // doubling until it is below the level, then bisect.
  const double level = fraction * pseudo_voigt(0.0, fwhm, eta);
  double inside = 0.0, outside = fwhm;
  while (pseudo_voigt(outside, fwhm, eta) > level) {
    inside = outside;
    outside *= 2.0;
  }
  while (outside - inside > 1e-9 * fwhm) {
    const double middle = 0.5 * (inside + outside);
    if (pseudo_voigt(middle, fwhm, eta) > level)
      inside = middle;
    else
      outside = middle;
  }
  return outside;
}

}  // namespace powder
