// The simulator's crystals against the standard tables: the order of each group in
// the setting gemmi's tables give it, and the systematic absences of its structure
// factors over a grid of reflections against the reflection conditions of the tables,
// written out below as plain predicates.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "crystals.h"
#include "reflections.h"

namespace {
bool even(int n) { return n % 2 == 0; }
bool divides(int m, int n) { return n % m == 0; }

// True when the tables allow h k l in the group.
struct Conditions {
  const char* group;
  std::function<bool(int, int, int)> allowed;
};

const std::vector<Conditions> reflection_conditions = {
    {"P 21/c", [](int h, int k, int l) { return !(k == 0 && !even(l)) && !(h == 0 && l == 0 && !even(k)); }},
    {"C 2/c",
     [](int h, int k, int l) { return even(h + k) && !(k == 0 && !(even(h) && even(l))); }},
    {"P 21 21 21",
     [](int h, int k, int l) {
       return !(k == 0 && l == 0 && !even(h)) && !(h == 0 && l == 0 && !even(k)) && !(h == 0 && k == 0 && !even(l));
     }},
    {"P b c a",
     [](int h, int k, int l) { return !(h == 0 && !even(k)) && !(k == 0 && !even(l)) && !(l == 0 && !even(h)); }},
    {"P n m a",
     [](int h, int k, int l) {
       return !(h == 0 && !even(k + l)) && !(l == 0 && !even(h)) && !(h == 0 && l == 0 && !even(k)) &&
              !(h == 0 && k == 0 && !even(l));
     }},
    {"C m c m", [](int h, int k, int l) { return even(h + k) && !(k == 0 && !(even(h) && even(l))); }},
    {"I 41/a",
     [](int h, int k, int l) {
       return even(h + k + l) && !(l == 0 && !(even(h) && even(k))) && !(h == 0 && k == 0 && !divides(4, l));
     }},
    // 0 k l: k = 2n, and its equivalent zone h 0 l: h = 2n.
    {"P 4/m b m", [](int h, int k, int l) { (void)l; return !(h == 0 && !even(k)) && !(k == 0 && !even(h)); }},
    {"P 63/m", [](int h, int k, int l) { return !(h == 0 && k == 0 && !even(l)); }},
    // h h -2h l: l = 2n, in three-index form h h l, h -2h l and -2h h l; 0 0 l: l = 2n.
    {"P 63/m m c",
     [](int h, int k, int l) { return !((h == k || k == -2 * h || h == -2 * k) && !even(l)); }},
    // Hexagonal axes, obverse: -h+k+l = 3n; h -h 0 l: h+l = 3n and l = 2n. The zone
    // h -h 0 l is the reflections with k = -h and its equivalents 0 k l and h 0 l.
    {"R -3 c",
     [](int h, int k, int l) {
       if (!divides(3, -h + k + l)) return false;
       bool glide_zone = (k == -h) || h == 0 || k == 0;
       return !(glide_zone && !even(l));
     }},
    {"I a -3",
     [](int h, int k, int l) {
       return even(h + k + l) && !(h == 0 && !(even(k) && even(l))) && !(k == 0 && !(even(h) && even(l))) &&
              !(l == 0 && !(even(h) && even(k)));
     }},
    // F: h+k, h+l, k+l even; 0kl: k+l = 4n; hhl: h+l = 2n; h00: h = 4n (and the
    // permutations, the point group being m-3m).
    {"F d -3 m",
     [](int h, int k, int l) {
       if (!(even(h + k) && even(h + l) && even(k + l))) return false;
       int v[3] = {h, k, l};
       for (int i = 0; i < 3; ++i) {
         int a = v[(i + 1) % 3], b = v[(i + 2) % 3];
         if (v[i] == 0 && !divides(4, a + b)) return false;
         if (a == b && !even(a + v[i])) return false;
         if (a == -b && !even(a + v[i])) return false;
       }
       return true;
     }},
};

// The number of operations of each group in its conventional cell, centring included.
struct Order {
  const char* group;
  int operations;
};
const Order orders[] = {{"P 21/c", 4},     {"C 2/c", 8},       {"P 21 21 21", 4}, {"P b c a", 8},  {"P n m a", 8},
                        {"C m c m", 16},   {"I 41/a", 16},     {"P 4/m b m", 16}, {"P 63/m", 12},  {"P 63/m m c", 24},
                        {"R -3 c", 36},    {"I a -3", 48},     {"F d -3 m", 192}};

TEST(SimulatedCrystals, EachGroupHasItsOrderInItsSetting) {
  ASSERT_EQ(std::size(orders), simulated_crystals().size());
  for (const Order& o : orders) {
    const SimulatedCrystal* crystal = find_crystal(o.group);
    ASSERT_NE(crystal, nullptr) << o.group;
    EXPECT_EQ(space_group_of(*crystal).operations().order(), o.operations) << o.group;
  }
}

TEST(SimulatedCrystals, AbsencesOverAGridMatchTheTables) {
  // Two atoms at unrelated general positions: no accidental zero of |F|² on the grid.
  const std::vector<Atom> atoms = {{{0.1137, 0.2741, 0.3519}, 5.0, 0.0}, {{0.4162, 0.0873, 0.1931}, 7.0, 0.0}};
  for (const Conditions& conditions : reflection_conditions) {
    const SimulatedCrystal* crystal = find_crystal(conditions.group);
    ASSERT_NE(crystal, nullptr) << conditions.group;
    const gemmi::SpaceGroup& group = space_group_of(*crystal);
    const std::vector<gemmi::Op> operations = group.operations().all_ops_sorted();
    const double full = std::pow(12.0 * static_cast<double>(operations.size()), 2);  // |F|² scale
    int absent = 0, allowed = 0;
    for (int h = -6; h <= 6; ++h)
      for (int k = -6; k <= 6; ++k)
        for (int l = -6; l <= 6; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          double f2 = structure_factor_squared({h, k, l}, operations, atoms, 2.0);
          if (conditions.allowed(h, k, l)) {
            ++allowed;
            EXPECT_GT(f2, 1e-9 * full) << conditions.group << ": " << h << " " << k << " " << l << " should be allowed";
          } else {
            ++absent;
            EXPECT_LT(f2, 1e-18 * full) << conditions.group << ": " << h << " " << k << " " << l << " should be absent";
          }
        }
    EXPECT_GT(absent, 0) << conditions.group;
    EXPECT_GT(allowed, 0) << conditions.group;
    // The listing gives an absent reflection |F|² = 0 exactly, and every other its sum.
    for (const Reflection& r : list_reflections(crystal->cell, group, atoms, 1.0, 3.0))
      if (!conditions.allowed(r.hkl[0], r.hkl[1], r.hkl[2])) {
        EXPECT_EQ(r.f_squared, 0.0) << conditions.group << ": " << r.hkl[0] << " " << r.hkl[1] << " " << r.hkl[2];
      } else {
        EXPECT_EQ(r.f_squared, structure_factor_squared(r.hkl, operations, atoms, r.d)) << conditions.group;
      }
  }
}

TEST(SimulatedCrystals, EveryCrystalHasItsTableOfConditionsAndIsFoundWithoutBlanks) {
  EXPECT_EQ(reflection_conditions.size(), simulated_crystals().size());
  ASSERT_NE(find_crystal("pbca"), nullptr);
  EXPECT_STREQ(find_crystal("pbca")->name, "P b c a");
  EXPECT_STREQ(find_crystal("Fd-3m")->name, "F d -3 m");
  EXPECT_EQ(find_crystal("P 1"), nullptr);
}
}  // namespace
