/*
 * Builds each power by multiplication, then takes the fifth root: widths 1 and 1 give s ≈ 11.67,
 * hence about 1.63.
 */
#include "peaks/pseudo_voigt.h"

#include <cmath>

float pseudo_voigt_fwhm(float g, float l) {
  const float g2 = g * g, g3 = g2 * g, g4 = g3 * g, g5 = g4 * g;
  const float l2 = l * l, l3 = l2 * l, l4 = l3 * l, l5 = l4 * l;
  const float s = g5 + 2.69269f * g4 * l + 2.42843f * g3 * l2 + 4.47163f * g2 * l3 + 0.07842f * g * l4 + l5;
  return std::pow(s, 0.2f);
}
