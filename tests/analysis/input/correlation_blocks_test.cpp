// Cutting the groups into blocks of correlated groups, the block matrices, the
// positive-definiteness test and the covariance and weight forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console_capture.h"
#include "data_file_fixture.h"
#include "input/reflection_list.h"
#include "numeric/program_stop.h"

namespace {

using CorrelationBlocks = DataFile;

TEST_F(CorrelationBlocks, ACorrelationLinksOnlyWhenAboveTheCutoff) {
  struct Case {
    const char* c1;
    int32_t nbase;
  };
  const Case cases[] = {{"40", 2}, {"40.5", 1}, {"-40.5", 1}, {"-40", 2}};
  for (const Case& c : cases) {
    release_block_records(records);
    ASSERT_EQ(load(std::string("1 0 0 5 2 1 ") + c.c1 + "\n0 1 0 5 3 2 0\n"), c.nbase) << c.c1;
  }
  const BaseIntegral& block = records.base[1];
  ASSERT_EQ(block.n, 1);
  // A correlation at the cutoff leaves the groups in separate blocks; nothing of it remains.
  EXPECT_EQ(records.base[2].covariance[1][1], 9.0);
}

TEST_F(CorrelationBlocks, OnlyTheGroupRightAfterTheBlockCanJoinIt) {
  // Group 1 is correlated with group 3 only: group 2 is not linked, so the block of
  // group 1 ends at once and the 1-3 correlation enters no matrix.
  ASSERT_EQ(load("1 0 0 5 1 1 10 90\n"
                 "0 1 0 5 1 2  0  0\n"
                 "0 0 1 5 1 3  0  0\n"),
            3);
  for (int32_t r = 1; r <= 3; ++r) EXPECT_EQ(records.base[r].n, 1);
}

TEST_F(CorrelationBlocks, AnyMemberOfTheBlockCanLinkTheNextGroup) {
  // Group 1 links 2; the block {1, 2} is then linked to 3 through c2 of group 1 although
  // groups 2 and 3 are uncorrelated. A correlation below the cutoff inside a block
  // keeps its value.
  ASSERT_EQ(load("1 0 0 5 2 1 50 45\n"
                 "0 1 0 5 3 2  0 20\n"
                 "0 0 1 5 4 3 30  0\n"
                 "0 0 2 5 5 4  0  0\n"),
            2);
  const BaseIntegral& block = records.base[1];
  ASSERT_EQ(block.n, 3);
  const double expected[3][3] = {{4.0, 50 * 0.01 * 2 * 3, 45 * 0.01 * 2 * 4},
                                 {50 * 0.01 * 2 * 3, 9.0, 0.0},
                                 {45 * 0.01 * 2 * 4, 0.0, 16.0}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(block.covariance[i][j], expected[i - 1][j - 1]) << i << j;
  // Group 3's c1 (30) points at group 4, which is beyond the cutoff test: not linked.
  EXPECT_EQ(records.base[2].n, 1);
  EXPECT_EQ(records.base[2].l[1], 2);
}

TEST_F(CorrelationBlocks, CorrelationsReachNoFurtherThanMGroups) {
  // m = 1: a block of three has no element between its first and third group.
  ASSERT_EQ(load("1 0 0 5 1 1 50\n0 1 0 5 1 2 50\n0 0 1 5 1 3 0\n"), 1);
  const BaseIntegral& block = records.base[1];
  ASSERT_EQ(block.n, 3);
  EXPECT_EQ(block.covariance[1][3], 0.0);
  EXPECT_EQ(block.covariance[3][1], 0.0);
  EXPECT_EQ(block.covariance[2][3], 0.5);
}

TEST_F(CorrelationBlocks, TheInverseAndTheLogDeterminantFollowTheCovariance) {
  ASSERT_EQ(load("1 0 0 5 2 1 50\n0 1 0 5 3 2 0\n"), 1);
  const BaseIntegral& block = records.base[1];
  const double a = 4.0, b = 9.0, c = 50 * 0.01 * 2 * 3, det = a * b - c * c;
  EXPECT_NEAR(block.inverse_covariance[1][1], b / det, 1e-14);
  EXPECT_NEAR(block.inverse_covariance[2][2], a / det, 1e-14);
  EXPECT_NEAR(block.inverse_covariance[1][2], -c / det, 1e-14);
  EXPECT_NEAR(block.inverse_covariance[2][1], -c / det, 1e-14);
  EXPECT_NEAR(block.log_det_covariance, std::log(det), 1e-14);
}

TEST_F(CorrelationBlocks, SigmaMultiplyScalesTheCovarianceByItsSquareInBothForms) {
  // Covariance form: s = 1.5 becomes 3, the variance 9.
  ASSERT_EQ(load("1 0 0 5 1.5 1 50\n0 1 0 5 1 2 0\n", "data.hkl", 2.0), 1);
  EXPECT_EQ(records.base[1].covariance[1][1], 9.0);
  EXPECT_EQ(records.base[1].covariance[1][2], 50 * 0.01 * 3.0 * 2.0);
  release_block_records(records);
  // Weight form: √W = 4 becomes 2, W = 4, so the variance is 1/4 of what the unscaled
  // weight gives (1/16), multiplied by 4.
  ASSERT_EQ(load("1 0 0 5 4 1 0\n", "data.hkl_weight", 2.0), 1);
  EXPECT_EQ(records.base[1].inverse_covariance[1][1], 4.0);
  EXPECT_DOUBLE_EQ(records.base[1].covariance[1][1], 0.25);
  EXPECT_DOUBLE_EQ(records.base[1].log_det_covariance, std::log(0.25));
}

TEST_F(CorrelationBlocks, TheWeightFormHoldsTheWeightMatrixAsTheInverse) {
  // √W = 2 and 4, weight correlation -30 percent: W = [[4, -2.4], [-2.4, 16]].
  ASSERT_EQ(load("1 0 0 5 2 1 -30\n0 1 0 6 4 2 0\n", "data.hkl_weight", 1.0, 20.0), 1);
  const BaseIntegral& block = records.base[1];
  ASSERT_EQ(block.n, 2);
  const double wa = 4.0, wb = 16.0, wc = -30 * 0.01 * 2 * 4, det = wa * wb - wc * wc;
  EXPECT_EQ(block.inverse_covariance[1][1], wa);
  EXPECT_EQ(block.inverse_covariance[1][2], wc);
  EXPECT_EQ(block.inverse_covariance[2][2], wb);
  EXPECT_NEAR(block.covariance[1][1], wb / det, 1e-15);
  EXPECT_NEAR(block.covariance[2][2], wa / det, 1e-15);
  EXPECT_NEAR(block.covariance[1][2], -wc / det, 1e-15);
  EXPECT_NEAR(block.log_det_covariance, -std::log(det), 1e-14);
  EXPECT_EQ(block.intensity[2], 6.0);
}

TEST_F(CorrelationBlocks, ABlockThatIsNotPositiveDefiniteIsDroppedSilently) {
  // Correlations of ±99 percent that no covariance can have together: the determinant
  // of the block is negative. The single group after it is kept.
  StdoutCapture capture;
  const int32_t nbase = load("1 0 0 5 1 1  99 -99\n"
                             "0 1 0 5 1 2  99   0\n"
                             "0 0 1 5 1 3   0   0\n"
                             "0 0 2 7 1 4   0   0\n");
  EXPECT_EQ(capture.text(), "");
  ASSERT_EQ(nbase, 1);
  EXPECT_EQ(records.base[1].l[1], 2);
  EXPECT_EQ(records.base[1].intensity[1], 7.0);
}

TEST_F(CorrelationBlocks, AZeroStandardDeviationIsNoPositiveDefiniteBlock) {
  ASSERT_EQ(load("1 0 0 5 0 1\n0 1 0 5 1 2\n"), 1);
  EXPECT_EQ(records.base[1].k[1], 1);
}

TEST_F(CorrelationBlocks, ALastGroupLinkedBeyondTheFileStops) {
  write_file("data.hkl", "1 0 0 5 1 1 0\n0 1 0 5 1 2 0\n0 0 1 5 1 3 41\n");
  const RunParameters p = params("data.hkl");
  EXPECT_STDOUT_STOP(get_data(p, records),
                     "\n\n***********************************************************\n\n"
                     "ERROR IN INPUT FILE:\n"
                     "  Please double check your input file, since one or more correlation\n"
                     "  matrix elements in the input data file predict correlation to\n"
                     "  reflection number 4, which is not present in the input file!\n\n"
                     "***********************************************************\n\n");
}

TEST_F(CorrelationBlocks, ABlockOfMoreThanAThousandGroupsStops) {
  auto chain = [](int groups) {
    std::string text;
    for (int g = 1; g <= groups; ++g) text += "1 0 0 5 1 " + std::to_string(g) + (g < groups ? " 50\n" : " 0\n");
    return text;
  };
  // The stop comes as the block grows past its limit, before any matrix is made.
  write_file("data.hkl", "0 0 1 5 1 0 0\n" + chain(1001));
  const RunParameters p = params("data.hkl");
  EXPECT_STDOUT_STOP(get_data(p, records),
                     "\n\n***********************************************************\n\n"
                     "ERROR IN INPUT FILE:\n"
                     "  Reflection groups 2 to 1002 of the input file are linked by\n"
                     "  correlations above the correlation cutoff into one block of more\n"
                     "  than 1000 groups, too many to integrate. Please raise correlation_cutoff.\n\n"
                     "***********************************************************\n\n");
}

// A chain of n groups, each correlated with the next by the given value (in percent).
std::string chain_of(int32_t groups, double (*correlation_after)(int32_t group)) {
  std::string text;
  for (int32_t g = 1; g <= groups; ++g) {
    char c[32];
    std::snprintf(c, sizeof c, "%.17g", g < groups ? correlation_after(g) : 0.0);
    text += "1 0 0 5 1 " + std::to_string(g) + " " + c + "\n";
  }
  return text;
}

// 50 percent between neighbours, except 45 after group 1000 and 44 after group 2000:
// at 44 a block of 2000 groups remains, at 45 the blocks are 1000, 1000 and 500.
double two_weak_links(int32_t g) { return g == 1000 ? 45.0 : g == 2000 ? 44.0 : 50.0; }

TEST_F(CorrelationBlocks, TheStopNamesTheSmallestCutoffThatKeepsEveryBlockWithinTheLimit) {
  write_file("data.hkl", chain_of(2500, two_weak_links));
  const std::string box =
      "\n\n***********************************************************\n\n"
      "ERROR IN INPUT FILE:\n"
      "  Reflection groups 1 to 1001 of the input file are linked by\n"
      "  correlations above the correlation cutoff into one block of more\n"
      "  than 1000 groups, too many to integrate. Please raise correlation_cutoff.\n\n"
      "***********************************************************\n\n";
  const std::string detail =
      "vantrel: advanced.asc, line 13: correlation_cutoff 44.5 makes a block of more than 1000 groups; the smallest "
      "correlation_cutoff that keeps every block within 1000 groups is 45: write it, or a larger value, at the start "
      "of line 13 and run vantrel again\n";
  // The box keeps its stream and its words; the advice is the line below it.
  EXPECT_STDOUT_STOP(get_data(params("data.hkl", 1.0, 44.5), records), box);
  EXPECT_STDERR_STOP(get_data(params("data.hkl", 1.0, 44.5), records), detail);
  // At the value advised every block fits; just below it one of 2000 groups remains.
  const ReflectionList list = read_reflection_list("data.hkl", scan_data_file("data.hkl"), params("data.hkl"));
  EXPECT_EQ(largest_block(list, 45.0, 2500), 1000);
  EXPECT_EQ(largest_block(list, std::nextafter(45.0, 0.0), 2500), 2000);
}

// The search over the correlations of the file against a walk through all of them
// from the smallest up, on files whose blocks change at many values.
TEST_F(CorrelationBlocks, TheCutoffFoundIsTheFirstCorrelationAtWhichEveryBlockFits) {
  const auto walk = [](const ReflectionList& list, int32_t limit) {
    std::vector<double> values;
    for (const double c : list.correlations) values.push_back(std::fabs(c));
    std::sort(values.begin(), values.end());
    for (const double v : values)
      if (largest_block(list, v, limit) <= limit) return v;
    return 0.0;
  };
  struct Case {
    const char* text;
    int32_t limit;
    double expected;
  };
  const Case cases[] = {
      // Links of 10, 30, 20 in a chain of four: blocks of at most 2 keep only the 30.
      {"1 0 0 5 1 1 10\n0 1 0 5 1 2 30\n0 0 1 5 1 3 20\n0 0 2 5 1 4 0\n", 2, 20.0},
      {"1 0 0 5 1 1 10\n0 1 0 5 1 2 30\n0 0 1 5 1 3 20\n0 0 2 5 1 4 0\n", 1, 30.0},
      {"1 0 0 5 1 1 10\n0 1 0 5 1 2 30\n0 0 1 5 1 3 20\n0 0 2 5 1 4 0\n", 4, 0.0},
      // A link that skips a group (c2 = -60, from group 1 to 3) holds group 3 in the
      // block of 1 and 2 while 1 and 2 are linked: the weak 2-3 link does not decide.
      {"1 0 0 5 1 1 50 -60\n0 1 0 5 1 2 10 0\n0 0 1 5 1 3 0 0\n", 2, 50.0},
      // ... and it extends nothing once group 2 starts a block of its own.
      {"1 0 0 5 1 1 15 -60\n0 1 0 5 1 2 25 0\n0 0 1 5 1 3 5 0\n0 0 2 5 1 4 0 0\n", 2, 15.0},
      {"1 0 0 5 1 1 15 -60\n0 1 0 5 1 2 25 0\n0 0 1 5 1 3 5 0\n0 0 2 5 1 4 0 0\n", 3, 5.0},
  };
  for (const Case& c : cases) {
    write_file("data.hkl", c.text);
    const RunParameters p = params("data.hkl");
    const ReflectionList list = read_reflection_list("data.hkl", scan_data_file("data.hkl"), p);
    EXPECT_EQ(smallest_sufficient_cutoff(list, c.limit), c.expected) << c.text << c.limit;
    EXPECT_EQ(smallest_sufficient_cutoff(list, c.limit), walk(list, c.limit)) << c.text << c.limit;
  }
  // Many distinct values, for the bisection: a chain whose link after group g is g
  // percent modulo 97, with blocks limited to 5.
  write_file("data.hkl", chain_of(400, [](int32_t g) { return static_cast<double>((g * 37) % 97) + 0.25; }));
  const ReflectionList list = read_reflection_list("data.hkl", scan_data_file("data.hkl"), params("data.hkl"));
  for (const int32_t limit : {1, 2, 5, 17, 400}) {
    const double found = smallest_sufficient_cutoff(list, limit);
    EXPECT_EQ(found, walk(list, limit)) << limit;
    EXPECT_LE(largest_block(list, found, limit), limit) << limit;
  }
}

TEST_F(CorrelationBlocks, AStandardDeviationWhoseSquareOverflowsStops) {
  const std::string message =
      "\n\n***********************************************************\n\n"
      "ERROR IN INPUT FILE:\n"
      "  Field 5 of reflection 0 2 0, scaled by sigma_multiply,\n"
      "  is too large: its square is beyond the range of numbers\n\n"
      "***********************************************************\n\n";
  write_file("data.hkl", "1 0 0 5 1 1\n0 2 0 5 2e154 2\n");
  EXPECT_STDOUT_STOP(get_data(params("data.hkl"), records), message);
  // The scaling can overflow too: a weight scaled by 1/0.
  write_file("data.hkl_weight", "0 2 0 5 1 1\n");
  EXPECT_STDOUT_STOP(get_data(params("data.hkl_weight", 0.0), records), message);
  // 1e154 squared is still a number.
  ASSERT_EQ(load("1 0 0 5 1e154 1\n"), 1);
  EXPECT_EQ(records.base[1].covariance[1][1], 1e154 * 1e154);
}

TEST_F(CorrelationBlocks, TheSymbolRecordAndCacheEntryMatchTheirBlock) {
  ASSERT_EQ(load("1 0 0 5 1 1 50\n0 1 0 5 1 2 0\n0 1 0 5 1 2 0\n"), 1);
  const SymbolIntegral& symbol = records.symbol[1];
  IntegralCacheEntry& entry = records.cache[1];
  EXPECT_EQ(symbol.member_columns, 1);
  EXPECT_EQ(entry.n, 2);
  EXPECT_EQ(entry.stored, 0);
  // Room for one pattern of every symbol of the largest class.
  for (int32_t i = 1; i <= cache_capacity; ++i) {
    entry.keys[i][1] = i;
    entry.keys[i][2] = -i;
    entry.values[i] = i;
  }
  EXPECT_EQ(entry.keys[cache_capacity][2], -cache_capacity);
}

}  // namespace
