// Reflection lists of the simulator: d-spacings, multiplicities, the representative of
// each equivalence class (the forms the extinction-symbol codes test), and the exact
// overlaps of the Laue classes where h k l and k h l are not equivalent.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "reflections.h"
#include "space_groups.h"

namespace {
std::vector<std::array<std::array<int, 3>, 3>> laue_of(const char* name) {
  const SpaceGroupEntry* entry = find_space_group(name);
  EXPECT_NE(entry, nullptr) << name;
  return laue_rotations(expand_space_group(*entry));
}

TEST(ReflectionGeometry, DSpacingsOfTheCrystalSystems) {
  UnitCell cubic{5.0, 5.0, 5.0, 90, 90, 90};
  EXPECT_NEAR(d_spacing(cubic, {1, 2, 3}), 5.0 / std::sqrt(14.0), 1e-12);
  UnitCell hexagonal{4.0, 4.0, 7.0, 90, 90, 120};
  // 1/d² = 4/3 (h² + hk + k²)/a² + l²/c²
  EXPECT_NEAR(d_spacing(hexagonal, {1, 2, 1}), 1.0 / std::sqrt(4.0 / 3.0 * 7.0 / 16.0 + 1.0 / 49.0), 1e-12);
  EXPECT_EQ(d_spacing(hexagonal, {1, 2, 1}), d_spacing(hexagonal, {2, 1, 1}));  // bit for bit: an exact overlap
  UnitCell monoclinic{7.0, 9.0, 8.0, 90, 104.0, 90};
  const double beta = 104.0 * 3.14159265358979323846 / 180.0, s = std::sin(beta);
  double inv_d2 = (1.0 / 49.0 + 4.0 * s * s / 81.0 + 9.0 / 64.0 - 2.0 * 3.0 * std::cos(beta) / 56.0) / (s * s);
  EXPECT_NEAR(d_spacing(monoclinic, {1, 2, 3}), 1.0 / std::sqrt(inv_d2), 1e-12);
  EXPECT_LT(d_spacing(monoclinic, {1, 0, 1}), d_spacing(monoclinic, {1, 0, -1}));  // β > 90°: 1 0 1 is the shorter
}

TEST(ReflectionGeometry, MultiplicitiesOfTheLaueClasses) {
  struct Case {
    const char* group;
    Miller hkl;
    int multiplicity;
  };
  const Case cases[] = {
      {"F d -3 m", {1, 0, 0}, 6},  {"F d -3 m", {1, 1, 0}, 12}, {"F d -3 m", {1, 1, 1}, 8},
      {"F d -3 m", {2, 1, 0}, 24}, {"F d -3 m", {3, 2, 1}, 48}, {"I a -3", {2, 1, 0}, 12},
      {"I a -3", {3, 2, 1}, 24},   {"I 41/a", {1, 2, 3}, 8},    {"I 41/a", {0, 0, 4}, 2},
      {"P 63/m", {1, 2, 3}, 12},   {"P 63/m", {1, 0, 0}, 6},    {"R -3 c", {1, 2, 3}, 12},
      {"R -3 c", {1, 1, 0}, 6},    {"P b c a", {1, 2, 3}, 8},   {"P b c a", {0, 2, 3}, 4},
      {"P 21/c", {1, 2, 3}, 4},    {"P 21/c", {1, 0, 3}, 2},    {"P 21 21 21", {0, 0, 2}, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(multiplicity(c.hkl, laue_of(c.group)), c.multiplicity) << c.group << " " << c.hkl[0] << c.hkl[1] << c.hkl[2];
}

TEST(ReflectionGeometry, RepresentativesTakeTheFormsTheConditionCodesTest) {
  struct Case {
    const char* group;
    Miller hkl, expected;
  };
  const Case cases[] = {
      {"P b c a", {-1, 2, -3}, {1, 2, 3}},
      {"P 21/c", {-1, -2, 3}, {1, 2, -3}},  // h0l and h0-l stay apart in 2/m
      {"I 41/a", {0, 1, 2}, {1, 0, 2}},     // the zone 0kl is listed as h0l
      {"I 41/a", {-2, -1, 3}, {2, 1, 3}},
      {"R -3 c", {0, 1, 2}, {1, -1, 2}},    // the class of h -h 0 l is listed with k = -h
      {"R -3 c", {1, -2, 3}, {1, 1, 3}},    // and that of h h -2h l with k = h
      {"P 63/m", {0, 0, -5}, {0, 0, 5}},
      {"F d -3 m", {0, -2, 4}, {4, 2, 0}},
      {"F d -3 m", {3, 1, 1}, {1, 1, 3}},   // h h l form first
  };
  for (const Case& c : cases) {
    Miller rep = representative(c.hkl, laue_of(c.group));
    EXPECT_EQ(rep, c.expected) << c.group << ": " << rep[0] << " " << rep[1] << " " << rep[2];
  }
}

TEST(ReflectionList, OneEntryPerClassInRangeWithExactOverlapsKeptApart) {
  const SpaceGroupEntry* entry = find_space_group("I 41/a");
  std::vector<SymmetryOperator> group = expand_space_group(*entry);
  std::vector<Atom> atoms = {{{0.13, 0.27, 0.41}, 5.0, 0.5}};
  std::vector<Reflection> list = list_reflections(entry->cell, group, atoms, 1.2, 2.4);
  ASSERT_FALSE(list.empty());
  std::map<Miller, int> seen;
  auto laue = laue_rotations(group);
  int total_multiplicity = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Reflection& r = list[i];
    EXPECT_GE(r.d, 1.2);
    EXPECT_LE(r.d, 2.4);
    if (i > 0) {
      EXPECT_GE(list[i - 1].d, r.d);
    }
    EXPECT_EQ(representative(r.hkl, laue), r.hkl);
    EXPECT_EQ(++seen[r.hkl], 1);
    total_multiplicity += r.multiplicity;
  }
  // Every h k l in the range is counted once over the multiplicities.
  int brute = 0;
  for (int h = -20; h <= 20; ++h)
    for (int k = -20; k <= 20; ++k)
      for (int l = -20; l <= 20; ++l) {
        double d = (h || k || l) ? d_spacing(entry->cell, {h, k, l}) : 0.0;
        brute += d >= 1.2 && d <= 2.4;
      }
  EXPECT_EQ(total_multiplicity, brute);
  // h k l and k h l are different classes in 4/m: both listed, at one d.
  bool pair_found = false;
  for (const Reflection& r : list)
    if (r.hkl[0] != r.hkl[1] && r.hkl[1] > 0 && seen.count({r.hkl[1], r.hkl[0], r.hkl[2]})) {
      pair_found = true;
      EXPECT_EQ(r.d, d_spacing(entry->cell, {r.hkl[1], r.hkl[0], r.hkl[2]}));
    }
  EXPECT_TRUE(pair_found);
}
}  // namespace
