// Writing numbers the way the front end's console and side files expect them: the
// Fortran edit descriptors and the free-format lines, whose reals read back exactly.

#include <gtest/gtest.h>

#include <string>

#include "powder/fortran_input.h"
#include "support/fortran_output.h"

namespace {

TEST(FortranOutput, ExponentNotation) {
  struct Case {
    float value;
    int width, digits;
    const char* expected;
  };
  const Case cases[] = {
      {2.0f, 12, 6, "0.200000E+01"},
      {-2.0f, 12, 6, "-.200000E+01"},
      {0.0f, 12, 6, "0.000000E+00"},
      {1.22031f, 12, 6, "0.122031E+01"},
      {15.3751f, 12, 6, "0.153751E+02"},
      {1.0e-10f, 12, 6, "0.100000E-09"},
      {9.9999996f, 12, 6, "0.100000E+02"},  // rounding carries into the exponent
      {0.5f, 14, 6, "  0.500000E+00"},
      {-1.5f, 10, 6, "**********"},
  };
  for (const Case& c : cases) EXPECT_EQ(exponent_notation(c.value, c.width, c.digits), c.expected) << c.value;
}

TEST(FortranOutput, FixedPointAndIntegerFields) {
  EXPECT_EQ(fixed_point_notation(31.0617f, 8, 4), " 31.0617");
  EXPECT_EQ(fixed_point_notation(0.6902f, 8, 4), "  0.6902");
  EXPECT_EQ(fixed_point_notation(-5.161f, 8, 4), " -5.1610");
  EXPECT_EQ(fixed_point_notation(-99.5f, 8, 4), "-99.5000");
  EXPECT_EQ(fixed_point_notation(-0.5f, 7, 4), "-0.5000");
  EXPECT_EQ(fixed_point_notation(-0.5f, 6, 4), "-.5000");  // the leading zero gives way
  EXPECT_EQ(fixed_point_notation(1000.0f, 8, 4), "********");
  EXPECT_EQ(integer_notation(3, 1), "3");
  EXPECT_EQ(integer_notation(12, 1), "*");
  EXPECT_EQ(integer_notation(-1, 1), "*");
  EXPECT_EQ(integer_notation(7, 3), "  7");
}

TEST(FortranOutput, FreeFormatLines) {
  EXPECT_EQ(free_format_line("Number of points in Bragg profile", 6000), " Number of points in Bragg profile 6000");
  EXPECT_EQ(free_format_line(6000, " points used"), " 6000 points used");
  EXPECT_EQ(free_format_line("GSAS peakshape ", 5), " GSAS peakshape 5");
  EXPECT_EQ(free_format_line(5000.0f, 0.1f, 1e20f, -2.5e-7f), " 5000.0 0.1 1.0e+20 -2.5e-07");
  EXPECT_EQ(free_format_line(0), " 0");
  // Reals come back exactly from their text.
  for (float v : {0.1f, 2999.58f, 1.0f / 3.0f, 3.4028235e38f, 1e-30f}) {
    float back = 0.0f;
    ASSERT_TRUE(parse_fortran_real(free_format_real(v), back)) << free_format_real(v);
    EXPECT_EQ(back, v);
  }
}

}  // namespace
