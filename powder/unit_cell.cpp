#include "powder/unit_cell.h"

#include <cmath>

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;

// Cosine and sine of an angle in degrees, exact at the right angles and at 120°, so
// that reflections the metric makes equal in d come out bit for bit equal.
double cos_degrees(double angle) {
  if (angle == 90.0) return 0.0;
  if (angle == 120.0) return -0.5;
  return std::cos(angle * pi / 180.0);
}

double sin_degrees(double angle) {
  if (angle == 90.0) return 1.0;
  return std::sin(angle * pi / 180.0);
}

}  // namespace

double d_spacing(const UnitCell& cell, const Hkl& hkl) {
  double ca = cos_degrees(cell.alpha), cb = cos_degrees(cell.beta), cg = cos_degrees(cell.gamma);
  double sa = sin_degrees(cell.alpha), sb = sin_degrees(cell.beta), sg = sin_degrees(cell.gamma);
  double volume_factor = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  double h = hkl[0], k = hkl[1], l = hkl[2];
  // The reciprocal metric written out: 1/d² = h·G*·h.
  double s11 = cell.b * cell.b * cell.c * cell.c * sa * sa;
  double s22 = cell.a * cell.a * cell.c * cell.c * sb * sb;
  double s33 = cell.a * cell.a * cell.b * cell.b * sg * sg;
  double s12 = cell.a * cell.b * cell.c * cell.c * (ca * cb - cg);
  double s23 = cell.a * cell.a * cell.b * cell.c * (cb * cg - ca);
  double s13 = cell.a * cell.b * cell.b * cell.c * (cg * ca - cb);
  double v2 = cell.a * cell.a * cell.b * cell.b * cell.c * cell.c * volume_factor;
  double inv_d2 = (s11 * h * h + s22 * k * k + s33 * l * l + 2.0 * s12 * h * k + 2.0 * s23 * k * l +
                   2.0 * s13 * h * l) / v2;
  return 1.0 / std::sqrt(inv_d2);
}

double cell_volume(const UnitCell& cell) {
  double ca = cos_degrees(cell.alpha), cb = cos_degrees(cell.beta), cg = cos_degrees(cell.gamma);
  return cell.a * cell.b * cell.c * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
}

}  // namespace powder
