/*
 * Lists the reflections of a crystal within a d-range and computes their squared structure
 * factors. list_reflections scans a box of indices, reduces each hit to the representative of its
 * symmetry class, keeps one entry per class and sorts them by d. The classes come from the
 * rotations built by laue_rotations, which orbit applies to a reflection; representative and
 * multiplicity both rest on that orbit. The functions keep no state between calls.
 */
#include "reflections.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
constexpr double pi = 3.14159265358979323846;
using Rotation = std::array<std::array<int, 3>, 3>;

// Multiplies the row vector h by the matrix, not the matrix by a column. With rows (0 −1 0), (1 0
// 0), (0 0 1), the reflection 1 2 3 becomes 2 −1 3; using the transpose would give another image.
Miller apply(const Miller& h, const Rotation& r) {
  Miller out{};
  for (int j = 0; j < 3; ++j) out[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
  return out;
}

// Collects the distinct images only: rotations that leave hkl unchanged repeat a member, which is
// why special reflections get a smaller multiplicity.
std::vector<Miller> orbit(const Miller& hkl, const std::vector<Rotation>& laue) {
  std::vector<Miller> members;
  for (const Rotation& r : laue) {
    Miller m = apply(hkl, r);
    if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
  }
  return members;
}

// Ordering key of the representative: larger is preferred.
std::array<int, 6> preference(const Miller& m) {
  // The keys compare from left to right, so the flags outrank the indices. In a cubic class
  // holding 1 0 0 and 0 0 1, the latter wins, because its h = k = 0 counts as diagonal.
  bool diagonal = m[0] == m[1];
  bool antidiagonal = m[0] == -m[1] && m[0] > 0;
  bool no_negative = m[0] >= 0 && m[1] >= 0 && m[2] >= 0;
  return {diagonal, antidiagonal, no_negative, m[0], m[1], m[2]};
}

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

// Each s term is an element of the reciprocal metric times the squared volume, which the division
// by v2 takes out again. For a cubic cell with a = 4 and reflection 2 0 0: 256·4/4096 = 0.25, so d
// = 2. The reflection 0 0 0 has no finite spacing.
double d_spacing(const UnitCell& cell, const Miller& hkl) {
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

// Adding each negative makes the set centrosymmetric even where the group is not. Operators that
// differ only in translation share a rotation, which is kept once; a duplicate would only cost
// time in orbit.
std::vector<Rotation> laue_rotations(const std::vector<SymmetryOperator>& group) {
  std::vector<Rotation> rotations;
  for (const SymmetryOperator& op : group) {
    Rotation r = op.rotation, minus{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) minus[i][j] = -r[i][j];
    for (const Rotation& candidate : {r, minus})
      if (std::find(rotations.begin(), rotations.end(), candidate) == rotations.end()) rotations.push_back(candidate);
  }
  return rotations;
}

// The key includes the indices, so two members never tie, and every member of a class leads to the
// same choice. list_reflections relies on this to recognise a class it has met. The list of
// rotations must not be empty.
Miller representative(const Miller& hkl, const std::vector<Rotation>& laue) {
  std::vector<Miller> members = orbit(hkl, laue);
  return *std::max_element(members.begin(), members.end(),
                           [](const Miller& a, const Miller& b) { return preference(a) < preference(b); });
}

int multiplicity(const Miller& hkl, const std::vector<Rotation>& laue) {
  return static_cast<int>(orbit(hkl, laue).size());
}

double scattering_amplitude(const Atom& atom, double d) {
  const std::array<double, 9>& f = atom.form_factor;
  if (f == std::array<double, 9>{}) return atom.scattering_length;
  const double s2 = 1.0 / (4.0 * d * d);
  return f[0] * std::exp(-f[1] * s2) + f[2] * std::exp(-f[3] * s2) + f[4] * std::exp(-f[5] * s2) +
         f[6] * std::exp(-f[7] * s2) + f[8];
}

// Sums the scattered waves of all atoms and all their images, then squares the modulus. Each
// operator adds a full image even where images coincide, so an atom on a special position counts
// more than once. For absent reflections the waves cancel, up to rounding.
double structure_factor_squared(const Miller& hkl, const std::vector<SymmetryOperator>& group,
                                const std::vector<Atom>& atoms, double d) {
  double re = 0.0, im = 0.0;
  for (const Atom& atom : atoms) {
    double amplitude = scattering_amplitude(atom, d) * std::exp(-atom.b_iso / (4.0 * d * d));
    for (const SymmetryOperator& op : group) {
      // Phase of the image r' = R·r + t: 2π h·r'. The integer part of h·t is dropped
      // before the cosine so that large indices lose no precision.
      double phase = 0.0;
      int shift = 0;
      for (int i = 0; i < 3; ++i) {
        double coordinate = 0.0;
        for (int j = 0; j < 3; ++j) coordinate += op.rotation[i][j] * atom.position[j];
        phase += hkl[i] * coordinate;
        shift += hkl[i] * op.translation[i];
      }
      // The sum is kept in whole units of 1/translation_denominator, so the remainder is exact. It
      // may be negative, which does no harm under the periodic cosine and sine.
      shift %= translation_denominator;
      phase += static_cast<double>(shift) / translation_denominator;
      re += amplitude * std::cos(2.0 * pi * phase);
      im += amplitude * std::sin(2.0 * pi * phase);
    }
  }
  return re * re + im * im;
}

std::vector<Reflection> list_reflections(const UnitCell& cell, const std::vector<SymmetryOperator>& group,
                                         const std::vector<Atom>& atoms, double dmin, double dmax) {
  std::vector<Rotation> laue = laue_rotations(group);
  // An index cannot exceed its cell edge divided by d, whatever the angles, so this box holds
  // every reflection down to dmin, which must be positive. A longest edge of 10 and dmin of 1.5
  // give 7 + 1 = 8.
  int hmax = static_cast<int>(std::ceil(std::max({cell.a, cell.b, cell.c}) / dmin)) + 1;
  std::set<Miller> seen;
  std::vector<Reflection> list;
  for (int h = -hmax; h <= hmax; ++h)
    for (int k = -hmax; k <= hmax; ++k)
      for (int l = -hmax; l <= hmax; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        double d = d_spacing(cell, {h, k, l});
        if (d < dmin || d > dmax) continue;
        Miller rep = representative({h, k, l}, laue);
        // The first member met enters the class; later ones are skipped here, before the costly
        // structure factor.
        if (!seen.insert(rep).second) continue;
        Reflection r;
        r.hkl = rep;
        r.multiplicity = multiplicity(rep, laue);
        // Recomputed from the representative, so that the stored d does not depend on which member
        // the scan met first.
        r.d = d_spacing(cell, rep);
        r.f_squared = structure_factor_squared(rep, group, atoms, r.d);
        list.push_back(r);
      }
  std::sort(list.begin(), list.end(), [](const Reflection& a, const Reflection& b) {
    // Exact comparison keeps the ordering consistent for std::sort; a tolerance here could break
    // it.
    if (a.d != b.d) return a.d > b.d;
    return a.hkl > b.hkl;
  });
  return list;
}
