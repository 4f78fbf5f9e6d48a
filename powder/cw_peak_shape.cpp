/*
 * Turns a d-spacing into line positions, widths and an intensity factor. cw_peak takes the Bragg
 * angle of each wavelength, adds one common displacement, and evaluates widths and Lorentz factor
 * at half the displaced first position. A spacing without a Bragg angle gives NaN, which carries
 * through to the first position and the Gaussian and Lorentzian widths instead of raising an
 * error.
 */
#include "powder/cw_peak_shape.h"

#include <cmath>
#include <limits>

#include "powder/pseudo_voigt.h"

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radian = 180.0 / pi;  // degrees per radian

// The zero point and the sample-shift and transparency terms at Bragg angle bragg
// (radians), in degrees.
double sample_terms(double bragg, double zero, double shft, double trns) {
  return zero / 100.0 - shft * std::cos(bragg) / 100.0 + trns * std::sin(2.0 * bragg) / 100.0;
}

// asin(λ/2d), or NaN where there is none.
double bragg_angle(double lambda, double d) {
  const double sine = lambda / (2.0 * d);
  // Written as negations so that a NaN spacing is caught too. A sine of exactly 1 is refused as
  // well, since 1/cos θ diverges there.
  if (!(d > 0.0) || !(sine > 0.0) || !(sine < 1.0)) return std::numeric_limits<double>::quiet_NaN();
  return std::asin(sine);
}

}  // namespace

double cw_two_theta(double lambda, double d, double zero, double shft, double trns) {
  const double bragg = bragg_angle(lambda, d);
  return 2.0 * bragg * radian + sample_terms(bragg, zero, shft, trns);
}

double lorentz_polarisation(Radiation radiation, const ConstantWavelengthSetup& setup, double theta) {
  const double s = std::sin(theta), c = std::cos(theta);
  const double lorentz = 1.0 / (s * s * c);
  // Neutrons leave before the switch, so their polarisation form is not looked at.
  if (radiation != Radiation::cw_xray) return lorentz;
  const double cos2 = std::cos(2.0 * theta);
  const double p = setup.polarisation;
  switch (setup.polarisation_form) {
    case 0:
      return lorentz * (p + (1.0 - p) * cos2 * cos2);
    case 1:
      return lorentz * (1.0 + p * cos2 * cos2) / (1.0 + p);
    case 4:
      return lorentz * (p + (1.0 - p) * cos2 * cos2) * std::sin(2.0 * theta);
    default:
      return 1.0;
  }
}

CwPeak cw_peak(Radiation radiation, const ConstantWavelengthSetup& setup, const CwProfile& profile, double d) {
  CwPeak peak;
  const double bragg1 = bragg_angle(setup.lambda1, d);
  const double shift = sample_terms(bragg1, setup.zero, profile.shft, profile.trns);
  peak.two_theta1 = 2.0 * bragg1 * radian + shift;
  if (setup.lambda2 > 0.0) {
    const double bragg2 = bragg_angle(setup.lambda2, d);
    // Otherwise two_theta2 and ratio2 keep their 0, which is how users of the peak see that there
    // is no second line.
    if (std::isfinite(bragg2) && std::isfinite(peak.two_theta1)) {
      peak.two_theta2 = 2.0 * bragg2 * radian + shift;
      peak.ratio2 = setup.lambda2_ratio;
    }
  }
  // Taken from the displaced position, so it differs slightly from bragg1.
  const double theta = 0.5 * peak.two_theta1 / radian;
  const double t = std::tan(theta), c = std::cos(theta);
  double variance = profile.gu * t * t + profile.gv * t + profile.gw + profile.gp / (c * c);
  // The polynomial can dip below 0: GU 1, GV −4, GW 2 and GP 0 at t = 1 give −1, whose square root
  // would be NaN.
  if (variance < 0.0) variance = 0.0;
  double gamma = profile.lx / c + profile.ly * t + profile.lz;
  if (gamma < 0.0) gamma = 0.0;
  peak.fwhm_gauss = std::sqrt(8.0 * std::log(2.0) * variance);
  peak.fwhm_lorentz = gamma;
  peak.fwhm = pseudo_voigt_fwhm(peak.fwhm_gauss, peak.fwhm_lorentz);
  peak.lorentz = lorentz_polarisation(radiation, setup, theta);
  return peak;
}

}  // namespace powder
