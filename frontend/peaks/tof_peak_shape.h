#pragma once
// Time-of-flight peaks under GSAS peak shape 2: where the peak of a reflection of
// d-spacing d lies, how wide it is and its Lorentz factor, in single precision.

#include "peaks/reflection_peak.h"

// Time of flight of a reflection at d-spacing d: c2·d² + c1·d + c3 (c1 = DIFC,
// c2 = DIFA, c3 = ZERO of the instrument constants).
float tof_position(float d, float c1, float c2, float c3);

// Full width at half maximum of the pseudo-Voigt peak made of a Gaussian of variance
// g0 + g1·d² + g2·d⁴ (at least 0.1) and a Lorentzian of width l0 + l1·d + l2·d²
// (at least 0).
float tch_fwhm(float d, float g0, float g1, float g2, float l0, float l1, float l2);

// What the peaks of one histogram depend on: its instrument constants, the profile
// coefficients of peak shape 2 and its bank angle.
struct TofPeakModel {
  float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;  // DIFC, DIFA, ZERO
  float g0 = 0.0f, g1 = 0.0f, g2 = 0.0f;  // Gaussian variance (GSAS P5, P6, P7)
  float l0 = 0.0f, l1 = 0.0f, l2 = 0.0f;  // Lorentzian width (GSAS P8, P9, P10)
  float sin_theta = 0.0f;                 // sine of the Bragg angle θ of the bank
};

// sin θ of a detector bank at 2θ degrees: sin(2θ·0.017453292·0.5).
float bank_sin_theta(float two_theta_degrees);

// The peak of a reflection at d-spacing d. Its Lorentz factor is d⁴·sin θ: at a fixed
// bank angle the integrated intensity of a time-of-flight reflection grows as d⁴.
ReflectionPeak tof_peak(const TofPeakModel& model, float d);
