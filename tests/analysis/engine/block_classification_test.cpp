// The classification of a block's reflections under an extinction symbol: which
// groups stay present, and what represents each of them.

#include "engine/block_classification.h"

#include <gtest/gtest.h>

#include <vector>

#include "block_fixture.h"

namespace {

// Blocks of the given groups; their covariance and intensities play no part here.
class Classification : public testing::Test {
 protected:
  // The unit covariance only has to be invertible, because append_block inverts it. The first
  // block appended to fresh records is addressed as index 1.
  void append(const std::vector<GroupIndices>& groups) {
    const size_t n = groups.size();
    std::vector<double> unit_covariance(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) unit_covariance[i * n + i] = 1.0;
    append_block(records, unit_covariance, std::vector<double>(n, 1.0), groups);
  }
  BlockRecords records;
};

const char* const p21 = "____h___";  // P 21 - - : h00 with h odd absent

TEST_F(Classification, WithoutConditionsEveryGroupIsPresentAsItStands) {
  // 1 0 0 and 3 0 0 are both h00 with h odd, so they survive here only because the symbol sets no
  // condition. allowed_count includes the representative and further_allowed does not: 2 against 1
  // for this group.
  append({{1, 0, 0, {{3, 0, 0}}}, {0, 1, 1, {}}});
  classify_base_integral("________", records.base[1], records.symbol[1]);
  const SymbolIntegral& s = records.symbol[1];
  EXPECT_EQ(s.any_absent, 0);
  EXPECT_EQ(s.n_present, 2);
  EXPECT_EQ(s.allowed_count[1], 2);
  EXPECT_EQ(s.allowed_count[2], 1);
  EXPECT_EQ(s.h[1], 1);
  EXPECT_EQ(s.member_h[1][1], 3);
  EXPECT_EQ(s.further_allowed[1], 1);
  EXPECT_EQ(s.k[2], 1);
  EXPECT_EQ(s.further_allowed[2], 0);
}

TEST_F(Classification, AGroupWhoseFirstReflectionIsAbsentIsRepresentedByItsNextAllowedOne) {
  append({{1, 0, 0, {{0, 1, 1}, {0, 2, 0}}}});
  classify_base_integral(p21, records.base[1], records.symbol[1]);
  const SymbolIntegral& s = records.symbol[1];
  // The group itself stays present; losing one member is enough to set any_absent.
  EXPECT_EQ(s.any_absent, 1);
  EXPECT_EQ(s.n_present, 1);
  EXPECT_EQ(s.allowed_count[1], 2);
  EXPECT_EQ(s.h[1], 0);
  EXPECT_EQ(s.k[1], 1);
  EXPECT_EQ(s.l[1], 1);
  // 0 1 1 has moved up to represent the group, so 0 2 0 shifts from the second further place to
  // the first.
  EXPECT_EQ(s.further_allowed[1], 1);
  EXPECT_EQ(s.member_h[1][1], 0);
  EXPECT_EQ(s.member_k[1][1], 2);
  EXPECT_EQ(s.member_l[1][1], 0);
}

TEST_F(Classification, PresentGroupsArePackedAndAbsentOnesCountZero) {
  append({{1, 0, 0, {}},                      // absent as a whole
          {0, 1, 1, {{3, 0, 0}, {0, 0, 2}}},  // one further member absent
          {2, 0, 0, {}},
          {5, 0, 0, {{-1, 0, 0}}}});          // absent as a whole
  classify_base_integral(p21, records.base[1], records.symbol[1]);
  const SymbolIntegral& s = records.symbol[1];
  EXPECT_EQ(s.any_absent, 1);
  ASSERT_EQ(s.n_present, 2);
  // allowed_count keeps the original group numbers 1 to 4, with 0 marking a group that is wholly
  // absent.
  EXPECT_EQ(s.allowed_count[1], 0);
  EXPECT_EQ(s.allowed_count[2], 2);
  EXPECT_EQ(s.allowed_count[3], 1);
  EXPECT_EQ(s.allowed_count[4], 0);
  // The indices and further_allowed follow the packed order instead: place 1 holds original group
  // 2 and place 2 holds group 3. Within place 1, dropping 3 0 0 moves 0 0 2 into the first further
  // place.
  EXPECT_EQ(s.k[1], 1);
  EXPECT_EQ(s.further_allowed[1], 1);
  EXPECT_EQ(s.member_l[1][1], 2);
  EXPECT_EQ(s.h[2], 2);
  EXPECT_EQ(s.further_allowed[2], 0);
}

TEST_F(Classification, EachSymbolStartsAfresh) {
  append({{1, 0, 0, {}}, {0, 1, 1, {}}});
  classify_base_integral(p21, records.base[1], records.symbol[1]);
  ASSERT_EQ(records.symbol[1].any_absent, 1);
  // The same record is reused without clearing. The first call left 0 1 1 in place 1, so h[1]
  // being 1 again shows that 1 0 0 was written back.
  classify_base_integral("________", records.base[1], records.symbol[1]);
  const SymbolIntegral& s = records.symbol[1];
  EXPECT_EQ(s.any_absent, 0);
  EXPECT_EQ(s.n_present, 2);
  EXPECT_EQ(s.allowed_count[1], 1);
  EXPECT_EQ(s.h[1], 1);
}

}  // namespace
