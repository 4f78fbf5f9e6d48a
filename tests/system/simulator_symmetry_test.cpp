// The simulator's space groups against the standard tables: the order of each group,
// and its systematic absences over a grid of reflections against the reflection
// conditions of the tables, written out below as plain predicates.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "reflections.h"
#include "space_groups.h"
#include "symmetry.h"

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

TEST(SpaceGroupCatalogue, EachGroupClosesToItsOrderAndHoldsTheIdentityOnce) {
  for (const SpaceGroupEntry& entry : space_group_catalogue()) {
    std::vector<SymmetryOperator> group = expand_space_group(entry);
    EXPECT_EQ(static_cast<int>(group.size()), entry.order) << entry.name;
    int identities = 0;
    for (const SymmetryOperator& op : group) identities += op == identity_operator();
    EXPECT_EQ(identities, 1) << entry.name;
  }
}

TEST(SpaceGroupCatalogue, EveryGeneratorParses) {
  for (const SpaceGroupEntry& entry : space_group_catalogue())
    for (const char* triplet : entry.generators) {
      SymmetryOperator op;
      EXPECT_TRUE(parse_triplet(triplet, op)) << entry.name << ": " << triplet;
    }
}

TEST(SpaceGroupCatalogue, AbsencesOverAGridMatchTheTables) {
  // Two atoms at unrelated general positions: no accidental zero of |F|² on the grid.
  const std::vector<Atom> atoms = {{{0.1137, 0.2741, 0.3519}, 5.0, 0.0}, {{0.4162, 0.0873, 0.1931}, 7.0, 0.0}};
  for (const Conditions& conditions : reflection_conditions) {
    const SpaceGroupEntry* entry = find_space_group(conditions.group);
    ASSERT_NE(entry, nullptr) << conditions.group;
    std::vector<SymmetryOperator> group = expand_space_group(*entry);
    const double full = std::pow(12.0 * static_cast<double>(group.size()), 2);  // |F|² scale
    int absent = 0, allowed = 0;
    for (int h = -6; h <= 6; ++h)
      for (int k = -6; k <= 6; ++k)
        for (int l = -6; l <= 6; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          double f2 = structure_factor_squared({h, k, l}, group, atoms, 2.0);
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
  }
}

TEST(SpaceGroupCatalogue, EveryGroupHasItsTableOfConditionsAndIsFoundWithoutBlanks) {
  EXPECT_EQ(reflection_conditions.size(), space_group_catalogue().size());
  ASSERT_NE(find_space_group("pbca"), nullptr);
  EXPECT_STREQ(find_space_group("pbca")->name, "P b c a");
  EXPECT_STREQ(find_space_group("Fd-3m")->name, "F d -3 m");
  EXPECT_EQ(find_space_group("P 1"), nullptr);
}

TEST(TripletParser, ReadsShiftsModuloOneAndRejectsJunk) {
  SymmetryOperator op;
  ASSERT_TRUE(parse_triplet("-y+3/4, x+1/4, z-1/4", op));
  EXPECT_EQ(op.rotation[0], (std::array<int, 3>{0, -1, 0}));
  EXPECT_EQ(op.rotation[1], (std::array<int, 3>{1, 0, 0}));
  EXPECT_EQ(op.translation, (std::array<int, 3>{9, 3, 9}));  // twelfths; -1/4 wraps to 3/4
  ASSERT_TRUE(parse_triplet("x-y,x,z+1/6", op));
  EXPECT_EQ(op.rotation[0], (std::array<int, 3>{1, -1, 0}));
  EXPECT_EQ(op.translation[2], 2);
  for (const char* junk : {"x,y", "x,y,z,x", "x,y,q", "x,y,z+1/5", "x,y,z+1/0", "x y,z,y", "x,,z", ""})
    EXPECT_FALSE(parse_triplet(junk, op)) << junk;
}

TEST(TripletParser, CompositionOfAFourFoldScrewGivesTheTwoFoldScrew) {
  SymmetryOperator four, two;
  ASSERT_TRUE(parse_triplet("-y+3/4,x+1/4,z+1/4", four));
  ASSERT_TRUE(parse_triplet("-x+1/2,-y,z+1/2", two));
  EXPECT_TRUE(compose(four, four) == two);
}
}  // namespace
