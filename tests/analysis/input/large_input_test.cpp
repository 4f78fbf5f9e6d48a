// A file of a million lines is read in one go, with storage that grows with what it
// holds.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data_file_fixture.h"

namespace {

using LargeInput = DataFile;

TEST_F(LargeInput, AMillionLinesAreReadWhole) {
  // Pairs of lines share a group (an exact overlap); every second group is correlated
  // with the next above the cutoff. Half a million groups in a quarter of a million
  // blocks of two.
  const int lines = 1000000;
  std::FILE* file = std::fopen("data.hkl", "w");
  ASSERT_NE(file, nullptr);
  for (int i = 1; i <= lines; ++i) {
    const int group = (i + 1) / 2;
    std::fprintf(file, "%5d%5d%5d%14.5f%14.6f %7d %6.1f %6.1f\n", i % 7, i % 11, i % 13, 10.0 + i % 17, 2.0, group,
                 group % 2 == 1 ? 60.0 : 5.0, 1.0);
  }
  std::fclose(file);
  ASSERT_EQ(get_data(params("data.hkl"), records), lines / 4);
  const BaseIntegral& last = records.base[lines / 4];
  EXPECT_EQ(last.n, 2);
  EXPECT_EQ(last.member_count[2], 1);
  EXPECT_EQ(last.member_h[2][1], lines % 7);
  EXPECT_EQ(last.covariance[1][2], 60.0 * 0.01 * 2.0 * 2.0);
}

}  // namespace
