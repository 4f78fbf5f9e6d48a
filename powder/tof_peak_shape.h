#pragma once
// Time-of-flight peaks of GSAS profile types 1 to 5: where the peak of a reflection of
// d-spacing d lies, how wide it is and its Lorentz factor, in microseconds. Type 2
// keeps the established model, computed in single precision as it always has been
// (the pseudo-Voigt width of its σ² and γ terms); types 1, 3, 4 and 5 are back-to-back
// exponentials convolved with a Gaussian or a pseudo-Voigt (powder/back_to_back_exponential.h),
// whose full width is found numerically in double precision.

#include "powder/back_to_back_exponential.h"
#include "powder/instrument_file.h"

namespace powder {

// Time of flight of a reflection at d-spacing d: c2·d² + c1·d + c3 (c1 = DIFC,
// c2 = DIFA, c3 = ZERO of the instrument constants), in single precision.
float tof_position(float d, float c1, float c2, float c3);

// The same in double precision with the terms of the instrument record:
// DIFC·d + DIFA·d² + DIFB/d + ZERO µs, for d > 0.
double tof_position(const TimeOfFlightSetup& setup, double d);

// Full width at half maximum of the pseudo-Voigt peak made of a Gaussian of variance
// g0 + g1·d² + g2·d⁴ (at least 0.1) and a Lorentzian of width l0 + l1·d + l2·d²
// (at least 0).
float tch_fwhm(float d, float g0, float g1, float g2, float l0, float l1, float l2);

// The Lorentzian width l0 + l1·d + l2·d² (at least 0) that tch_fwhm combines, in the
// same single precision.
float tof_lorentzian_fwhm(float d, float l0, float l1, float l2);

// A Gaussian variance below this counts as this, in µs²: a peak is never narrower
// than the sampling of the time channels makes sensible.
constexpr float smallest_tof_variance = 0.1f;

// sin θ of a detector bank at 2θ degrees: |sin(2θ·0.017453292·0.5)|, since GSAS gives
// the banks on the two sides of the beam the angles +2θ and −2θ.
float bank_sin_theta(float two_theta_degrees);

// The Lorentz factor d⁴·sin θ: at a fixed bank angle the integrated intensity of a
// time-of-flight reflection grows as d⁴. In single and in double precision.
float tof_lorentz_factor(float d, float sin_theta);
double tof_lorentz_factor(double d, double sin_theta);

// One reflection's peak: its position and full width in µs and its Lorentz factor.
struct TofPeak {
  float position = 0.0f;
  float fwhm = 0.0f;
  float lorentz = 0.0f;
};

// What the peaks of one histogram of type 2 depend on: its instrument constants, the
// profile coefficients and its bank angle.
struct TofPeakModel {
  float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;  // DIFC, DIFA, ZERO
  float g0 = 0.0f, g1 = 0.0f, g2 = 0.0f;  // Gaussian variance (GSAS P5, P6, P7)
  float l0 = 0.0f, l1 = 0.0f, l2 = 0.0f;  // Lorentzian width (GSAS P8, P9, P10)
  float sin_theta = 0.0f;                 // sine of the Bragg angle θ of the bank
};

// The peak of a reflection at d-spacing d.
TofPeak tof_peak(const TofPeakModel& model, float d);

// The isotropic terms of types 1, 3, 4 and 5 by their meaning, whatever their place
// in the type's list (a type without a term leaves it 0):
//   α = alpha0 + alpha1/d (type 1: alp-0, alp-1; types 3 to 5: alp as alpha1),
//   β = beta0 + beta1/d⁴ + beta_q/d², σ² = sig0 + sig1·d² + sig2·d⁴ + sig_q·d (at least
//   smallest_tof_variance), γ = gam0 + gam1·d + gam2·d² (at least 0); beta_q and sig_q
//   come only from .instprm files.
struct TofExponentialModel {
  float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;  // DIFC, DIFA, ZERO
  double alpha0 = 0.0, alpha1 = 0.0;
  double beta0 = 0.0, beta1 = 0.0, beta_q = 0.0;
  double sig0 = 0.0, sig1 = 0.0, sig2 = 0.0, sig_q = 0.0;
  double gam0 = 0.0, gam1 = 0.0, gam2 = 0.0;
  float sin_theta = 0.0f;
};

// The width terms α, β, σ² and γ of a profile record, one for one; the instrument
// constants and sin θ stay 0 for the caller, who knows the bank.
TofExponentialModel tof_exponential_model(const TofProfile& profile);

// The rates and widths of the peak at d-spacing d.
BackToBackPeak tof_exponential_widths(const TofExponentialModel& model, double d);

// The peak of a reflection at d-spacing d, its width that of the whole profile. Where
// α or β is not a positive number the width is not a number either.
TofPeak tof_exponential_peak(const TofExponentialModel& model, float d);

}  // namespace powder
