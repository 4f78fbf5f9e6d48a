// Plain text exports: x y [sigma] a line, with comments and blank lines; the unit of x
// as the caller says; two columns weighed by counting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "powder/pattern_file.h"
#include "powder_test_support.h"

namespace {

using powder::Abscissa;
using powder::PowderPattern;

TEST(TextPattern, ThreeColumnsKeepTheirSigmaAmongCommentsAndBlankLines) {
  // Line ends are CRLF, one line starts with and is split by tabs, and the last uses exponents;
  // four points must still come out.
  const FileWith file("export.xye",
                      "# Hand-made export\r\n"
                      "# 2theta counts esd\r\n"
                      "\r\n"
                      "10.00 100 10   # first point\r\n"
                      "\t10.02\t-3\t0\r\n"
                      "10.04 25 -1\r\n"
                      "\r\n"
                      "10.06 1e2 1.5E1\r\n");
  const PowderPattern p = powder::read_pattern_file(file.path, Abscissa::two_theta_degrees);
  EXPECT_EQ(p.format, powder::PatternFormat::plain_text);
  EXPECT_EQ(p.layout, "x y sigma");
  // Only the first comment line becomes the description, without its # or carriage return.
  EXPECT_EQ(p.description, "Hand-made export");
  EXPECT_EQ(p.bank, 1);
  EXPECT_EQ(p.x, (std::vector<double>{10.00, 10.02, 10.04, 10.06}));
  EXPECT_EQ(p.y, (std::vector<double>{100, -3, 25, 100}));
  // A given sigma is kept as written, even 0 or −1; the last point has 15, where counting would
  // give √100 = 10.
  EXPECT_EQ(p.sigma, (std::vector<double>{10, 0, -1, 15}));
}

TEST(TextPattern, TwoColumnsWeighByCountingWithAnEmptyBinAsOneCount) {
  const FileWith file("export.xy", "1000 16\n1010 0\n1020 -4\n1030 0.25\n1040 2.25");  // no final line end
  const PowderPattern p = powder::read_pattern_file(file.path, Abscissa::time_of_flight_microseconds);
  EXPECT_EQ(p.layout, "x y");
  // Nothing in the file names the unit of x, so the pattern carries the caller's.
  EXPECT_EQ(p.abscissa, Abscissa::time_of_flight_microseconds);
  EXPECT_EQ(p.x, (std::vector<double>{1000, 1010, 1020, 1030, 1040}));
  // Sigma is √y but at least 1: 16 gives 4 and 2.25 gives 1.5, while 0.25 gives 1, not 0.5, as do
  // 0 and −4.
  EXPECT_EQ(p.sigma, (std::vector<double>{4, 1, 1, 1, 1.5}));
}

}  // namespace
