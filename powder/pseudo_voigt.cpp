#include "powder/pseudo_voigt.h"

#include <algorithm>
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

namespace {

// Whether the Gaussian part at u² = (2·offset/Γ)² can change the value. Beyond 31.6
// half widths it is below 10⁻³⁰⁰ of its height, taken as 0 rather than left to the slow
// underflow of exp. Beyond 10 half widths, where η > 1e-8, it is below 1.2e-20 of the
// Lorentzian part, and its slopes below 2e-18 of the Lorentzian's, under half a unit in
// the last place of the sums, which it would leave as they are: so it need not be
// computed there, and the value and its derivatives are the same to the bit.
bool gaussian_counts(double u2, double eta) { return u2 < 1000.0 && (u2 < 100.0 || !(eta > 1e-8)); }

}  // namespace

double pseudo_voigt(double offset, double fwhm, double eta) {
  const double u = 2.0 * offset / fwhm;
  const double gauss = gaussian_counts(u * u, eta) ? 2.0 * std::sqrt(ln2 / pi) / fwhm * std::exp(-ln2 * u * u) : 0.0;
  const double lorentz = 2.0 / (pi * fwhm) / (1.0 + u * u);
  return eta * lorentz + (1.0 - eta) * gauss;
}

PseudoVoigtDerivatives pseudo_voigt_with_derivatives(double offset, double fwhm, double eta) {
  const double u = 2.0 * offset / fwhm;  // the offset in half widths
  const double u2 = u * u;
  const double gauss = gaussian_counts(u2, eta) ? 2.0 * std::sqrt(ln2 / pi) / fwhm * std::exp(-ln2 * u2) : 0.0;
  const double denominator = 1.0 + u2;
  const double lorentz = 2.0 / (pi * fwhm) / denominator;
  PseudoVoigtDerivatives d;
  d.value = eta * lorentz + (1.0 - eta) * gauss;
  // d/d offset: the Gaussian times −2 ln2·u·(2/Γ), the Lorentzian times −2u/(1 + u²)·(2/Γ);
  // the centre moves the other way.
  const double slope_gauss = -2.0 * ln2 * u * gauss * 2.0 / fwhm;
  const double slope_lorentz = -2.0 * u / denominator * lorentz * 2.0 / fwhm;
  d.d_centre = -(eta * slope_lorentz + (1.0 - eta) * slope_gauss);
  // d/dΓ at a fixed offset: the Gaussian times (2 ln2·u² − 1)/Γ, the Lorentzian times
  // (2u²/(1 + u²) − 1)/Γ.
  d.d_fwhm = eta * lorentz * (2.0 * u2 / denominator - 1.0) / fwhm + (1.0 - eta) * gauss * (2.0 * ln2 * u2 - 1.0) / fwhm;
  d.d_eta = lorentz - gauss;
  return d;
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
