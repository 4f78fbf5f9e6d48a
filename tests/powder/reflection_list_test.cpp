// The reflections of a cell for a space group: spacings of the crystal systems, the
// multiplicities and listed members that gemmi's tables give, the absences, one entry
// per set in range with exact overlaps kept apart, and what the listing refuses.

#include "powder/reflection_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "powder_test_support.h"

namespace {

using powder::ListedReflection;
using powder::UnitCell;

const gemmi::SpaceGroup& group(const char* name) { return powder::space_group_named(name); }

// The listed reflection of the set of h k l, from a narrow range about its spacing.
ListedReflection listed_set_of(const char* name, const Hkl& hkl) {
  const UnitCell cell{7.0, 8.0, 9.0, 90, 90, 90};
  const UnitCell hexagonal{7.0, 7.0, 9.0, 90, 90, 120}, cubic{7.0, 7.0, 7.0, 90, 90, 90},
      tetragonal{7.0, 7.0, 9.0, 90, 90, 90}, monoclinic{7.0, 8.0, 9.0, 90, 104.0, 90};
  const gemmi::SpaceGroup& g = group(name);
  const gemmi::CrystalSystem system = g.crystal_system();
  const UnitCell& c = system == gemmi::CrystalSystem::Cubic          ? cubic
                      : system == gemmi::CrystalSystem::Tetragonal   ? tetragonal
                      : system == gemmi::CrystalSystem::Monoclinic   ? monoclinic
                      : system == gemmi::CrystalSystem::Orthorhombic ? cell
                                                                     : hexagonal;
  const Hkl member = listed_member(hkl, powder::laue_rotations(g));
  const double d = powder::d_spacing(c, member);
  for (const ListedReflection& r : powder::list_reflections(c, g, d * (1 - 1e-9), d * (1 + 1e-9)))
    if (r.hkl == member) return r;
  ADD_FAILURE() << name << ": " << hkl[0] << " " << hkl[1] << " " << hkl[2] << " not listed";
  return {};
}

TEST(UnitCell, SpacingsOfTheCrystalSystems) {
  const UnitCell cubic{5.0, 5.0, 5.0, 90, 90, 90};
  EXPECT_NEAR(powder::d_spacing(cubic, {1, 2, 3}), 5.0 / std::sqrt(14.0), 1e-12);
  const UnitCell hexagonal{4.0, 4.0, 7.0, 90, 90, 120};
  // 1/d² = 4/3 (h² + hk + k²)/a² + l²/c²
  EXPECT_NEAR(powder::d_spacing(hexagonal, {1, 2, 1}), 1.0 / std::sqrt(4.0 / 3.0 * 7.0 / 16.0 + 1.0 / 49.0), 1e-12);
  // bit for bit: an exact overlap
  EXPECT_EQ(powder::d_spacing(hexagonal, {1, 2, 1}), powder::d_spacing(hexagonal, {2, 1, 1}));
  const UnitCell monoclinic{7.0, 9.0, 8.0, 90, 104.0, 90};
  const double beta = 104.0 * 3.14159265358979323846 / 180.0, s = std::sin(beta);
  double inv_d2 = (1.0 / 49.0 + 4.0 * s * s / 81.0 + 9.0 / 64.0 - 2.0 * 3.0 * std::cos(beta) / 56.0) / (s * s);
  EXPECT_NEAR(powder::d_spacing(monoclinic, {1, 2, 3}), 1.0 / std::sqrt(inv_d2), 1e-12);
  // β > 90°: 1 0 1 is the shorter
  EXPECT_LT(powder::d_spacing(monoclinic, {1, 0, 1}), powder::d_spacing(monoclinic, {1, 0, -1}));
  EXPECT_NEAR(powder::cell_volume(monoclinic), 7.0 * 9.0 * 8.0 * s, 1e-9);
  EXPECT_FALSE(powder::cell_volume({5.0, 5.0, 5.0, 90, 90, 180}) > 0.0);
}

TEST(ReflectionList, MultiplicitiesOfTheLaueClasses) {
  struct Case {
    const char* group;
    Hkl hkl;
    int multiplicity;
  };
  const Case cases[] = {
      {"F d -3 m:2", {1, 0, 0}, 6}, {"F d -3 m:2", {1, 1, 0}, 12}, {"F d -3 m:2", {1, 1, 1}, 8},
      {"F d -3 m:2", {2, 1, 0}, 24}, {"F d -3 m:2", {3, 2, 1}, 48}, {"I a -3", {2, 1, 0}, 12},
      {"I a -3", {3, 2, 1}, 24},    {"I 41/a:2", {1, 2, 3}, 8},     {"I 41/a:2", {0, 0, 4}, 2},
      {"P 63/m", {1, 2, 3}, 12},    {"P 63/m", {1, 0, 0}, 6},       {"R -3 c:H", {1, 2, 3}, 12},
      {"R -3 c:H", {1, 1, 0}, 6},   {"P b c a", {1, 2, 3}, 8},      {"P b c a", {0, 2, 3}, 4},
      {"P 21/c", {1, 2, 3}, 4},     {"P 21/c", {1, 0, 3}, 2},       {"P 21 21 21", {0, 0, 2}, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(listed_set_of(c.group, c.hkl).multiplicity, c.multiplicity)
        << c.group << " " << c.hkl[0] << c.hkl[1] << c.hkl[2];
}

TEST(ReflectionList, ListedMembersTakeTheFormsTheConditionCodesTest) {
  struct Case {
    const char* group;
    Hkl hkl, expected;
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
    const Hkl listed = listed_member(c.hkl, powder::laue_rotations(group(c.group)));
    EXPECT_EQ(listed, c.expected) << c.group << ": " << listed[0] << " " << listed[1] << " " << listed[2];
  }
}

TEST(ReflectionList, OneEntryPerSetInRangeWithItsAbsencesAndExactOverlapsKeptApart) {
  const UnitCell cell{7.312, 7.312, 11.547, 90, 90, 90};
  const gemmi::SpaceGroup& i41a = group("I 41/a:2");
  const std::vector<ListedReflection> list = powder::list_reflections(cell, i41a, 1.2, 2.4);
  ASSERT_FALSE(list.empty());
  std::map<Hkl, int> seen;
  int total_multiplicity = 0, absent = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const ListedReflection& r = list[i];
    EXPECT_GE(r.d, 1.2);
    EXPECT_LE(r.d, 2.4);
    if (i > 0) {
      EXPECT_TRUE(list[i - 1].d > r.d || (list[i - 1].d == r.d && list[i - 1].hkl > r.hkl));
    }
    EXPECT_EQ(listed_member(r.hkl, powder::laue_rotations(i41a)), r.hkl);
    EXPECT_EQ(++seen[r.hkl], 1);
    total_multiplicity += r.multiplicity;
    // I 41/a: h + k + l = 2n; hk0: h, k = 2n; 00l: l = 4n (and the equivalent zones).
    const int h = r.hkl[0], k = r.hkl[1], l = r.hkl[2];
    const bool allowed = (h + k + l) % 2 == 0 && !(l == 0 && (h % 2 != 0 || k % 2 != 0)) &&
                         !(h == 0 && k == 0 && l % 4 != 0);
    EXPECT_EQ(r.absent, !allowed) << h << " " << k << " " << l;
    absent += r.absent;
  }
  EXPECT_GT(absent, 0);
  // Every h k l in the range is counted once over the multiplicities.
  int brute = 0;
  for (int h = -20; h <= 20; ++h)
    for (int k = -20; k <= 20; ++k)
      for (int l = -20; l <= 20; ++l) {
        double d = (h || k || l) ? powder::d_spacing(cell, {h, k, l}) : 0.0;
        brute += d >= 1.2 && d <= 2.4;
      }
  EXPECT_EQ(total_multiplicity, brute);
  // h k l and k h l are different sets in 4/m: both listed, at one d.
  bool pair_found = false;
  for (const ListedReflection& r : list)
    if (r.hkl[0] != r.hkl[1] && r.hkl[1] > 0 && seen.count({r.hkl[1], r.hkl[0], r.hkl[2]})) {
      pair_found = true;
      EXPECT_EQ(r.d, powder::d_spacing(cell, {r.hkl[1], r.hkl[0], r.hkl[2]}));
    }
  EXPECT_TRUE(pair_found);
}

TEST(ReflectionList, ACentredExtinctionFreeGroupMarksTheCentringAbsences) {
  // C m m m declares absent exactly the reflections of odd h + k.
  const UnitCell cell{6.1, 7.3, 8.2, 90, 90, 90};
  int absent = 0;
  for (const ListedReflection& r : powder::list_reflections(cell, group("C m m m"), 1.5, 4.0)) {
    EXPECT_EQ(r.absent, (r.hkl[0] + r.hkl[1]) % 2 != 0) << r.hkl[0] << " " << r.hkl[1] << " " << r.hkl[2];
    absent += r.absent;
  }
  EXPECT_GT(absent, 5);
}

TEST(ReflectionList, WhatItCannotListIsRefusedSayingWhatToCheck) {
  const UnitCell cell{6.0, 7.0, 8.0, 90, 90, 90};
  const gemmi::SpaceGroup& p = group("P m m m");
  struct Case {
    const char* what;
    UnitCell cell;
    double d_min, d_max;
    const char* message;
  };
  const Case cases[] = {
      {"a flat cell", {6.0, 7.0, 8.0, 90, 90, 180}, 1.0, 2.0, "a cell of no volume"},
      {"an edge of 0", {0.0, 7.0, 8.0, 90, 90, 90}, 1.0, 2.0, "a cell of no volume"},
      {"a reversed range", cell, 2.0, 1.0, "the d-range 2 to 1"},
      {"a range from 0", cell, 0.0, 1.0, "0 < d-min <= d-max"},
      {"no number", cell, std::nan(""), 1.0, "0 < d-min <= d-max"},
      {"too many indices", {900.0, 7.0, 8.0, 90, 90, 90}, 0.5, 2.0, "a cell edge of 900"},
  };
  for (const Case& c : cases)
    EXPECT_NE(input_error_of([&] { powder::list_reflections(c.cell, p, c.d_min, c.d_max); }).find(c.message),
              std::string::npos)
        << c.what;
  EXPECT_TRUE(powder::list_reflections(cell, p, 20.0, 30.0).empty());  // a range with no reflection
  EXPECT_NE(input_error_of([] { powder::space_group_named("P q r s"); }).find("\"P q r s\""), std::string::npos);
  EXPECT_STREQ(powder::space_group_named("Pnma").hm, "P n m a");
}

}  // namespace
