#include "powder/pseudo_voigt_line.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double ln2 = 0.69314718055994530942;
// Heights of the unit-area Gaussian and Lorentzian of unit full width.
const double gauss_height = 2.0 * std::sqrt(ln2 / pi);
constexpr double lorentz_height = 2.0 / pi;
// Beyond 31.6 half widths the Gaussian is below 10⁻³⁰⁰ of its height: 0 then, rather
// than the slow underflow of exp.
constexpr double gauss_cutoff = 1000.0;
}  // namespace

double tch_fwhm(double g, double l) {
  const double g2 = g * g, l2 = l * l;
  const double sum = g2 * g2 * g + 2.69269 * g2 * g2 * l + 2.42843 * g2 * g * l2 + 4.47163 * g2 * l2 * l +
                     0.07842 * g * l2 * l2 + l2 * l2 * l;
  return std::pow(sum, 0.2);
}

double tch_eta(double l, double fwhm) {
  if (!(fwhm > 0.0)) return 0.0;
  const double q = l / fwhm;
  return 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
}

LineValue pseudo_voigt_line(double offset, double fwhm, double eta) {
  const double u = 2.0 * offset / fwhm;  // offset in half widths
  const double u2 = u * u;
  const double gauss = u2 < gauss_cutoff ? gauss_height / fwhm * std::exp(-ln2 * u2) : 0.0;
  const double denominator = 1.0 + u2;
  const double lorentz = lorentz_height / fwhm / denominator;
  LineValue line;
  line.value = eta * lorentz + (1.0 - eta) * gauss;
  // d/d offset: Gaussian −2 ln2·u·(2/Γ), Lorentzian −2u/(1 + u²)·(2/Γ); the centre
  // moves the other way.
  const double d_gauss = -2.0 * ln2 * u * gauss * 2.0 / fwhm;
  const double d_lorentz = -2.0 * u / denominator * lorentz * 2.0 / fwhm;
  line.d_centre = -(eta * d_lorentz + (1.0 - eta) * d_gauss);
  // d/dΓ at a fixed offset: the Gaussian times (2 ln2·u² − 1)/Γ, the Lorentzian times
  // (2u²/(1 + u²) − 1)/Γ.
  const double w_gauss = gauss * (-1.0 + 2.0 * ln2 * u2) / fwhm;
  const double w_lorentz = lorentz * (-1.0 + 2.0 * u2 / denominator) / fwhm;
  line.d_fwhm = eta * w_lorentz + (1.0 - eta) * w_gauss;
  line.d_eta = lorentz - gauss;
  return line;
}

double pseudo_voigt_value(double offset, double fwhm, double eta) {
  const double u = 2.0 * offset / fwhm;
  const double u2 = u * u;
  const double gauss = u2 < gauss_cutoff ? gauss_height / fwhm * std::exp(-ln2 * u2) : 0.0;
  return eta * lorentz_height / fwhm / (1.0 + u2) + (1.0 - eta) * gauss;
}

double pseudo_voigt_reach(double eta, double fraction) {
  const double e = std::clamp(eta, 0.0, 1.0);
  const double height = e * lorentz_height + (1.0 - e) * gauss_height;
  const double lorentz_reach = 0.5 * std::sqrt(e * lorentz_height / (fraction * height));
  const double gauss_reach = 0.5 * std::sqrt(std::log(1.0 / fraction) / ln2);
  return std::max(lorentz_reach, gauss_reach);
}

}  // namespace powder
