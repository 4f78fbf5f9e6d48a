// The names of the files the GSAS programs work on.

#include <gtest/gtest.h>

#include "gsas/gsas_programs.h"

namespace {

TEST(HistogramFile, SuffixHasOneOrTwoDigits) {
  EXPECT_EQ(histogram_file_suffix(3), ".P03");
  EXPECT_EQ(histogram_file_suffix(9), ".P09");
  EXPECT_EQ(histogram_file_suffix(10), ".P10");
  EXPECT_EQ(histogram_file_suffix(12), ".P12");
  EXPECT_EQ(histogram_file_suffix(100), ".P**");
}

}  // namespace
