// testout.hkl and testout.bragg: the dataset as the GSAS interface delivered it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "extract/diagnostic_dumps.h"
#include "front_end_test_support.h"

namespace {

using DiagnosticDumps = ScratchDirectory;

TEST_F(DiagnosticDumps, ReflectionDumpListsTheWholeTableCountingDown) {
  // The second reflection lies outside any data range (position 0): it is listed too.
  // A negative value needs an eleventh character and gets it; rounding may carry into
  // the exponent.
  const ReflectionTable table = reflection_table({{5000.5f, 12.25f, 1234.5f, 0.75f, 1, -2, 13},
                                                  {0.0f, 0.0f, 7.0f, 0.0f, -10, 0, 999},
                                                  {99999.9f, 1.0e-4f, -2.5f, -0.0f, 0, 0, -1}});
  write_reflection_dump(table);
  EXPECT_EQ(read_file("testout.hkl"),
            " 3\n"
            "    3  1  -2  13 .12345E+04 .50005E+04 .12250E+02 .75000E+00\n"
            "    2-10   0 999 .70000E+01 .00000E+00 .00000E+00 .00000E+00\n"
            "    1  0   0  -1 -.25000E+01 .10000E+06 .10000E-03 -.00000E+00\n");
}

TEST_F(DiagnosticDumps, HistogramDumpKeepsTheDeliveredOrderAndValues) {
  HistogramPoints points;
  points.point_count = 3;
  points.point_x = one_based<OneBased, float>({3000.5f, 2000.25f, 1000.0f});
  points.point_y = one_based<OneBased, float>({7.0f, 0.0f, -1.5e-7f});
  write_histogram_dump(points);
  const std::vector<std::string> lines = read_lines("testout.bragg");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], " 3");
  for (int32_t j = 1; j <= 3; ++j) {
    const std::vector<std::string> f = split_fields(lines[static_cast<size_t>(j)]);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NE(f[0].find('.'), std::string::npos);
    EXPECT_EQ(std::strtof(f[0].c_str(), nullptr), points.point_x[j]);
    EXPECT_EQ(std::strtof(f[1].c_str(), nullptr), points.point_y[j]);
  }
}

TEST_F(DiagnosticDumps, EmptyDatasetGivesCountLinesOnly) {
  write_reflection_dump(ReflectionTable{});
  write_histogram_dump(HistogramPoints{});
  EXPECT_EQ(read_file("testout.hkl"), " 0\n");
  EXPECT_EQ(read_file("testout.bragg"), " 0\n");
}

}  // namespace
