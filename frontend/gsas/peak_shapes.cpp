/*
 * Computes the position and the width of a time-of-flight peak from its d-spacing and
 * coefficients, keeping no state between calls.
 */
#include "gsas/peak_shapes.h"

#include <cmath>

float tof_position(float d, float c1, float c2, float c3) { return d * (c2 * d + c1) + c3; }

float tch_fwhm(float d, float g0, float g1, float g2, float l0, float l1, float l2) {
  const float d2 = d * d;
  float variance = g0 + g1 * d2 + g2 * (d2 * d2);
  // The floor keeps the width above 0: a variance of 0.1 gives g = √0.5545 ≈ 0.745, which is also
  // the result when l is 0.
  if (variance < 0.1f) variance = 0.1f;
  const float g = std::sqrt(8.0f * 0.6931472f * variance);  // Gaussian FWHM = √(8 ln 2 · σ²)
  float l = l0 + l1 * d + l2 * d2;
  if (l < 0.0f) l = 0.0f;

  const float g2w = g * g, g3w = g2w * g, g4w = g3w * g, g5w = g4w * g;
  const float l2w = l * l, l3w = l2w * l, l4w = l3w * l, l5w = l4w * l;
  const float s = g5w + 2.69269f * g4w * l + 2.42843f * g3w * l2w + 4.47163f * g2w * l3w + 0.07842f * g * l4w + l5w;
  return std::pow(s, 0.2f);
}
