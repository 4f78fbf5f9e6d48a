/*
 * Turns a d-spacing and one histogram's constants into a peak: tof_peak takes position and width
 * from the helpers and works out the Lorentz factor itself.
 */
#include "peaks/tof_peak_shape.h"

#include <cmath>

#include "peaks/pseudo_voigt.h"

float tof_position(float d, float c1, float c2, float c3) { return d * (c2 * d + c1) + c3; }

float tch_fwhm(float d, float g0, float g1, float g2, float l0, float l1, float l2) {
  const float d2 = d * d;
  float variance = g0 + g1 * d2 + g2 * (d2 * d2);
  // The floor keeps the root real where the polynomial dips below zero, and the Gaussian at least
  // √(5.545·0.1) ≈ 0.74 wide.
  if (variance < 0.1f) variance = 0.1f;
  const float g = std::sqrt(8.0f * 0.6931472f * variance);  // Gaussian FWHM = √(8 ln 2 · σ²)
  float l = l0 + l1 * d + l2 * d2;
  if (l < 0.0f) l = 0.0f;
  return pseudo_voigt_fwhm(g, l);
}

float bank_sin_theta(float two_theta_degrees) { return std::sin(two_theta_degrees * 0.017453292f * 0.5f); }

ReflectionPeak tof_peak(const TofPeakModel& m, float d) {
  ReflectionPeak peak;
  peak.position = tof_position(d, m.c1, m.c2, m.c3);
  peak.fwhm = tch_fwhm(d, m.g0, m.g1, m.g2, m.l0, m.l1, m.l2);
  const float d2 = d * d;
  peak.lorentz = (d2 * d2) * m.sin_theta;
  return peak;
}
