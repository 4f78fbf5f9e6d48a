// Which member of a set of equivalent reflections a listing gives: the forms the
// condition codes of the extinction symbols test, in every kind of Laue group.

#include "common/reflection_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Rotations = std::vector<ReciprocalRotation>;

ReciprocalRotation product(const ReciprocalRotation& a, const ReciprocalRotation& b) {
  ReciprocalRotation p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return p;
}

// The group the generators and the inversion generate: a Laue group.
Rotations laue_group(Rotations generators) {
  generators.push_back({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}});
  Rotations group = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  for (size_t i = 0; i < group.size(); ++i)
    for (const ReciprocalRotation& g : generators) {
      const ReciprocalRotation next = product(group[i], g);
      if (std::find(group.begin(), group.end(), next) == group.end()) group.push_back(next);
    }
  return group;
}

// Generators acting on a reflection as a row vector, h' = h R.
const ReciprocalRotation mirror_h = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const ReciprocalRotation mirror_k = {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const ReciprocalRotation mirror_l = {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const ReciprocalRotation cycle_hkl = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};       // h k l -> l h k
const ReciprocalRotation swap_hk = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};         // h k l -> k h l
const ReciprocalRotation fourfold = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};       // h k l -> -k h l
const ReciprocalRotation threefold = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};     // h k l -> k, -h-k, l

TEST(ReflectionListing, EachSetIsListedInTheFormTheConditionCodesTest) {
  const Rotations mmm = laue_group({mirror_h, mirror_k, mirror_l});
  const Rotations m3 = laue_group({mirror_h, mirror_k, mirror_l, cycle_hkl});
  const Rotations m3m = laue_group({mirror_h, mirror_k, mirror_l, cycle_hkl, swap_hk});
  const Rotations tetragonal = laue_group({fourfold, swap_hk});
  const Rotations trigonal = laue_group({threefold});
  ASSERT_EQ(mmm.size(), 8u);
  ASSERT_EQ(m3.size(), 24u);
  ASSERT_EQ(m3m.size(), 48u);
  ASSERT_EQ(tetragonal.size(), 16u);
  ASSERT_EQ(trigonal.size(), 6u);
  struct Case {
    const char* why;
    const Rotations* laue;
    Hkl hkl, listed;
  };
  const Case cases[] = {
      {"no negative index", &mmm, {-1, 2, -3}, {1, 2, 3}},
      {"m-3 permutes cyclically only: the largest h of 0 1 2, 2 0 1, 1 2 0", &m3, {0, 1, 2}, {2, 0, 1}},
      {"m-3m permutes freely", &m3m, {0, 1, 2}, {2, 1, 0}},
      {"h -h l is listed as h h l", &tetragonal, {2, -2, 1}, {2, 2, 1}},
      {"largest h first", &tetragonal, {-1, -3, 2}, {3, 1, 2}},
      {"h -h 0 l family: h -h l before the form with no negative index", &trigonal, {0, 1, 3}, {1, -1, 3}},
      {"hh-2hl family: h h l before all others", &trigonal, {2, -1, 1}, {1, 1, -1}},
      {"the listed member lists itself", &trigonal, {1, 1, -1}, {1, 1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(listed_member(c.hkl, *c.laue), c.listed) << c.why;
}

TEST(ReflectionListing, ListsEverySetOnceWithoutTheOrigin) {
  const Rotations mmm = laue_group({mirror_h, mirror_k, mirror_l});
  const std::vector<Hkl> expected = {{0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0},
                                             {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  EXPECT_EQ(listed_reflections(mmm, 1), expected);
}

}  // namespace
