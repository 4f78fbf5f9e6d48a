// The reflections a Pawley fit of a cell gives intensities to: those the centring
// allows, one of each set of equivalents of the lower Laue class of the system, in the
// member the analysis's conditions read, with its multiplicity.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pawley/cell_reflections.h"
#include "powder/input_error.h"

namespace {


using powder::UnitCell;

bool listed(const std::vector<CellReflection>& list, const Hkl& hkl) {
  return std::any_of(list.begin(), list.end(), [&](const CellReflection& r) { return r.hkl == hkl; });
}

const CellReflection& find(const std::vector<CellReflection>& list, const Hkl& hkl) {
  static const CellReflection none;
  for (const CellReflection& r : list)
    if (r.hkl == hkl) return r;
  ADD_FAILURE() << hkl[0] << " " << hkl[1] << " " << hkl[2] << " is not listed";
  return none;
}

TEST(CellReflections, EachCentringLeavesOutWhatItForbids) {
  struct Case {
    char laue, lattice;
    bool (*allowed)(const Hkl&);
  };
  const Case cases[] = {
      {'o', 'P', [](const Hkl&) { return true; }},
      {'o', 'C', [](const Hkl& h) { return (h[0] + h[1]) % 2 == 0; }},
      {'o', 'A', [](const Hkl& h) { return (h[1] + h[2]) % 2 == 0; }},
      {'o', 'I', [](const Hkl& h) { return (h[0] + h[1] + h[2]) % 2 == 0; }},
      {'o', 'F', [](const Hkl& h) { return (h[0] + h[1]) % 2 == 0 && (h[1] + h[2]) % 2 == 0; }},
      {'r', 'R', [](const Hkl& h) { return ((-h[0] + h[1] + h[2]) % 3 + 3) % 3 == 0; }},
  };
  for (const Case& c : cases) {
    const UnitCell cell = c.laue == 'r' ? UnitCell{6, 6, 14, 90, 90, 120} : UnitCell{6, 7, 8, 90, 90, 90};
    const std::vector<CellReflection> list = cell_reflections(c.laue, c.lattice, cell, 1.2, 20.0);
    ASSERT_FALSE(list.empty());
    for (const CellReflection& r : list) EXPECT_TRUE(c.allowed(r.hkl)) << c.lattice << ": " << r.hkl[0] << r.hkl[1] << r.hkl[2];
    // ... and keeps every reflection it allows: each allowed h k l of the octant is there.
    for (int h = 0; h <= 4; ++h)
      for (int k = 0; k <= 4; ++k)
        for (int l = 0; l <= 4; ++l) {
          const Hkl hkl{h, k, l};
          if (hkl == Hkl{0, 0, 0} || !c.allowed(hkl) || c.laue == 'r') continue;
          if (powder::d_spacing(cell, hkl) >= 1.2) {
            EXPECT_TRUE(listed(list, hkl)) << c.lattice;
          }
        }
  }
}

// Orthorhombic mmm: a reflection of no zero index has 8 equivalents, the member with no
// negative index is listed; sorted by descending d.
TEST(CellReflections, OrthorhombicSetsAndOrder) {
  const std::vector<CellReflection> list = cell_reflections('o', 'P', {8.482, 5.400, 6.962, 90, 90, 90}, 2.0, 10.0);
  EXPECT_EQ(find(list, {1, 1, 1}).multiplicity, 8);
  EXPECT_EQ(find(list, {1, 0, 1}).multiplicity, 4);
  EXPECT_EQ(find(list, {0, 1, 0}).multiplicity, 2);
  for (const CellReflection& r : list) EXPECT_TRUE(r.hkl[0] >= 0 && r.hkl[1] >= 0 && r.hkl[2] >= 0);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const CellReflection& a, const CellReflection& b) { return a.d > b.d; }));
  for (const CellReflection& r : list) EXPECT_FALSE(r.absent);
  EXPECT_EQ(list.front().hkl, (Hkl{1, 0, 0}));
  EXPECT_NEAR(find(list, {1, 0, 1}).d, 5.381387, 1e-6);
}

// The tetragonal and cubic cells are listed in their lower Laue class: h k l and k h l
// are two reflections (at one d), h h l one, in the form with equal indices.
TEST(CellReflections, HigherSymmetryReflectionsAreListedApart) {
  const std::vector<CellReflection> tetragonal = cell_reflections('t', 'P', {5, 5, 7, 90, 90, 90}, 1.0, 10.0);
  EXPECT_TRUE(listed(tetragonal, {2, 1, 3}));
  EXPECT_TRUE(listed(tetragonal, {1, 2, 3}));
  EXPECT_NEAR(find(tetragonal, {2, 1, 3}).d, find(tetragonal, {1, 2, 3}).d, 1e-12);
  EXPECT_EQ(find(tetragonal, {2, 1, 3}).multiplicity, 8);  // 4/m
  EXPECT_TRUE(listed(tetragonal, {1, 1, 2}));
  EXPECT_FALSE(listed(tetragonal, {1, -1, 2}));
  const std::vector<CellReflection> cubic = cell_reflections('d', 'F', {5.463, 5.463, 5.463, 90, 90, 90}, 1.0, 10.0);
  EXPECT_EQ(find(cubic, {1, 1, 1}).multiplicity, 8);
  // 2 0 0 in the form h = k the conditions on 0 0 l read.
  EXPECT_EQ(find(cubic, {0, 0, 2}).multiplicity, 6);
  // m-3 permutes the indices cyclically only: 4 2 0 and 4 0 2 are two sets.
  EXPECT_TRUE(listed(cubic, {4, 2, 0}));
  EXPECT_TRUE(listed(cubic, {4, 0, 2}));
  EXPECT_EQ(find(cubic, {4, 2, 0}).multiplicity, 12);
  EXPECT_FALSE(listed(cubic, {2, 1, 0}));
}

TEST(CellReflections, TheLatticesEachClassOffers) {
  EXPECT_EQ(offered_lattices('o'), "PABCIF");
  EXPECT_EQ(offered_lattices('b'), "PACI");
  EXPECT_EQ(offered_lattices('c'), "PABI");
  EXPECT_EQ(offered_lattices('a'), "PBCI");
  EXPECT_EQ(offered_lattices('t'), "PI");
  EXPECT_EQ(offered_lattices('r'), "PR");
  EXPECT_EQ(offered_lattices('x'), "PR");
  EXPECT_EQ(offered_lattices('h'), "P");
  EXPECT_EQ(offered_lattices('d'), "PIF");
}

TEST(CellReflections, ARangeOfTooManyReflectionsIsRefused) {
  EXPECT_THROW(cell_reflections('o', 'P', {60, 70, 80, 90, 90, 90}, 0.2, 10.0), powder::InputError);
}

}  // namespace
