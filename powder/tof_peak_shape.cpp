/*
 * Turns a d-spacing into a time of flight, a full width and a Lorentz factor. Type 2 goes from
 * tof_peak through tch_fwhm in single precision; the exponential types go through
 * tof_exponential_widths in double and are narrowed to float once the width is found. A model
 * fresh from tof_exponential_model puts peaks at 0 with Lorentz factor 0 until c1, c2, c3 and
 * sin_theta are set.
 */
#include "powder/tof_peak_shape.h"

#include <cmath>
#include <limits>

#include "powder/pseudo_voigt.h"

namespace powder {

float tof_position(float d, float c1, float c2, float c3) { return d * (c2 * d + c1) + c3; }

double tof_position(const TimeOfFlightSetup& setup, double d) {
  return setup.difc * d + setup.difa * d * d + setup.difb / d + setup.zero;
}

float tch_fwhm(float d, float g0, float g1, float g2, float l0, float l1, float l2) {
  const float d2 = d * d;
  float variance = g0 + g1 * d2 + g2 * (d2 * d2);
  // The floor also catches a variance that negative coefficients push below zero, so the root
  // stays real; at 0.1 the Gaussian width is about 0.745 µs. A NaN passes the comparison and
  // reaches the result.
  if (variance < smallest_tof_variance) variance = smallest_tof_variance;
  const float g = std::sqrt(8.0f * 0.6931472f * variance);  // Gaussian FWHM = √(8 ln 2 · σ²)
  return pseudo_voigt_fwhm(g, tof_lorentzian_fwhm(d, l0, l1, l2));
}

float tof_lorentzian_fwhm(float d, float l0, float l1, float l2) {
  const float l = l0 + l1 * d + l2 * (d * d);
  return l < 0.0f ? 0.0f : l;
}

float bank_sin_theta(float two_theta_degrees) {
  // A bank at −2θ (the other side of the beam) sees the same Bragg angle.
  return std::fabs(std::sin(two_theta_degrees * 0.017453292f * 0.5f));
}

namespace {

// At d = 2 and sin θ = 0.5 this gives 16 · 0.5 = 8.
template <class Real>
Real lorentz_of(Real d, Real sin_theta) {
  const Real d2 = d * d;
  return (d2 * d2) * sin_theta;
}

}  // namespace

float tof_lorentz_factor(float d, float sin_theta) { return lorentz_of(d, sin_theta); }

double tof_lorentz_factor(double d, double sin_theta) { return lorentz_of(d, sin_theta); }

TofPeak tof_peak(const TofPeakModel& m, float d) {
  TofPeak peak;
  peak.position = tof_position(d, m.c1, m.c2, m.c3);
  peak.fwhm = tch_fwhm(d, m.g0, m.g1, m.g2, m.l0, m.l1, m.l2);
  peak.lorentz = tof_lorentz_factor(d, m.sin_theta);
  return peak;
}

TofExponentialModel tof_exponential_model(const TofProfile& p) {
  TofExponentialModel m;
  m.alpha0 = p.alpha0, m.alpha1 = p.alpha1, m.beta0 = p.beta0, m.beta1 = p.beta1, m.beta_q = p.beta_q;
  m.sig0 = p.sig0, m.sig1 = p.sig1, m.sig2 = p.sig2, m.sig_q = p.sig_q;
  m.gam0 = p.gamma0, m.gam1 = p.gamma1, m.gam2 = p.gamma2;
  return m;
}

BackToBackPeak tof_exponential_widths(const TofExponentialModel& m, double d) {
  const double d2 = d * d;
  BackToBackPeak p;
  p.alpha = m.alpha0 + m.alpha1 / d;
  p.beta = m.beta0 + m.beta1 / (d2 * d2) + m.beta_q / d2;
  p.sigma2 = m.sig0 + m.sig1 * d2 + m.sig2 * d2 * d2 + m.sig_q * d;
  if (p.sigma2 < smallest_tof_variance) p.sigma2 = smallest_tof_variance;
  p.gamma = m.gam0 + m.gam1 * d + m.gam2 * d2;
  if (p.gamma < 0.0) p.gamma = 0.0;
  return p;
}

TofPeak tof_exponential_peak(const TofExponentialModel& m, float d) {
  TofPeak peak;
  peak.position = tof_position(d, m.c1, m.c2, m.c3);
  const BackToBackPeak p = tof_exponential_widths(m, static_cast<double>(d));
  // The finiteness tests are needed besides the signs: d = 0 can make α infinite, which is still
  // above 0, and a NaN σ² or γ slips past the clamps.
  const bool defined = p.alpha > 0.0 && p.beta > 0.0 && std::isfinite(p.alpha) && std::isfinite(p.beta) &&
                       std::isfinite(p.sigma2) && std::isfinite(p.gamma);
  // Only the width turns NaN; position and Lorentz factor are still filled in, so a caller has to
  // test fwhm itself.
  peak.fwhm = defined ? static_cast<float>(back_to_back_fwhm(p)) : std::numeric_limits<float>::quiet_NaN();
  peak.lorentz = tof_lorentz_factor(d, m.sin_theta);
  return peak;
}

}  // namespace powder
