// Groups of reflections whose peaks coincide, and the weight matrix between groups.

#include <gtest/gtest.h>

#include <vector>

#include "extract/reflection_groups.h"
#include "front_end_test_support.h"

namespace {

std::vector<int32_t> group_sizes(const ReflectionGroups& groups) {
  std::vector<int32_t> sizes;
  for (int32_t g = 1; g <= groups.group_count; ++g) sizes.push_back(groups.member_count[g]);
  return sizes;
}

TEST(CoincidentGroups, RunsOfPeaksAtOnePositionWithOneWidth) {
  // Widths of 2: the tolerance is 2e-4 in position and in width.
  struct Case {
    const char* what;
    std::vector<PeakSpec> peaks;
    std::vector<int32_t> sizes;
  };
  const Case cases[] = {
      {"an equal pair, then a peak on its own", {{10, 2}, {10, 2}, {13, 2}}, {2, 1}},
      {"positions within the tolerance", {{10, 2}, {10.0001f, 2}}, {2}},
      {"close but resolvable: separate", {{10, 2}, {10.001f, 2}}, {1, 1}},
      {"widths within the tolerance", {{10, 2}, {10, 2.0001f}}, {2}},
      {"one position, other widths: other profiles", {{10, 2}, {10, 2.01f}}, {1, 1}},
      {"a peak on its own, a triple, a pair", {{9, 2}, {10, 2}, {10, 2}, {10, 2}, {11, 2}, {11, 2}}, {1, 3, 2}},
      // Each peak lies within the tolerance of the one before, the third not of the first.
      {"members are compared with the first", {{10, 2}, {10.00015f, 2}, {10.0003f, 2}}, {2, 1}},
      {"widths of zero never coincide", {{10, 0}, {10, 0}}, {1, 1}},
      {"no reflection", {}, {}},
  };
  for (const Case& c : cases) {
    const ReflectionGroups groups = coincident_groups(kept_reflections(c.peaks, 0));
    EXPECT_EQ(group_sizes(groups), c.sizes) << c.what;
    // The groups tile the reflections in order.
    int32_t next = 1;
    for (int32_t g = 1; g <= groups.group_count; ++g) {
      EXPECT_EQ(groups.first_member[g], next) << c.what << ", group " << g;
      next += groups.member_count[g];
    }
    EXPECT_EQ(next, static_cast<int32_t>(c.peaks.size()) + 1) << c.what;
  }
}

TEST(GroupRepresentatives, BandReachesTheFollowingGroupsHoweverManyReflectionsTheyHold) {
  // Two pairs, then two peaks on their own, and a band of 2 reflections: group 1 and
  // group 3 lie 3 reflections apart (from the second member of the first pair), beyond
  // the band of the reflections, yet their peaks overlap.
  const std::vector<PeakSpec> peaks = {{20, 1.5f}, {20, 1.5f}, {21, 1.5f}, {21, 1.5f}, {22, 1.5f}, {22.8f, 1.5f}};
  const DataContainer data = rising_variance_histogram();
  ReflectionContainer r = kept_reflections(peaks, 2);
  cal_profiles(r, data, ProfileModel::gaussian);
  cal_weight_band(r, data);
  const ReflectionGroups groups = coincident_groups(r);
  ASSERT_EQ(group_sizes(groups), (std::vector<int32_t>{2, 2, 1, 1}));

  const ReflectionContainer rep = group_representatives(r, groups, data);
  ASSERT_EQ(rep.kept_count, 4);
  ASSERT_EQ(rep.max_neighbours, 2);
  for (int32_t g = 1; g <= 4; ++g) {
    const int32_t i = groups.first_member[g];
    EXPECT_EQ(rep.h[g], r.h[i]);
    EXPECT_EQ(rep.position[g], r.position[i]);
    for (int32_t m = 0; m <= 2; ++m) {
      const double band = rep.weight_band[g][m + 1];
      if (g + m > 4) {
        EXPECT_EQ(band, 0.0) << g << " " << m;
        continue;
      }
      const int32_t j = groups.first_member[g + m];
      const double expected = reference_weight(data, r.position[i], r.fwhm[i], r.position[j], r.fwhm[j]);
      EXPECT_NEAR(band, expected, 1e-12 * expected) << "group " << g << " with group " << g + m;
    }
  }
  // The coupling the band of the reflections could not hold is a real one.
  EXPECT_GT(rep.weight_band[1][3], 0.02 * rep.weight_band[1][1]);

  // A group of one keeps the values of its reflection to the last bit: the diagonals,
  // and the coupling of the two reflections on their own (5 and 6).
  for (int32_t g = 1; g <= 4; ++g) EXPECT_EQ(rep.weight_band[g][1], r.weight_band[groups.first_member[g]][1]);
  EXPECT_EQ(rep.weight_band[3][2], r.weight_band[5][2]);
}

}  // namespace
