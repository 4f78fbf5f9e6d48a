// Numbers in double precision: Fortran's forms in GSAS files, the plain forms of text
// exports, and the ranges both refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "powder/fortran_input.h"

namespace {

TEST(DoubleNumbers, FortranFormsAtFullPrecision) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"5074.11", 5074.11},  // a float would hold 5074.1099...
      {".281732E-01", 0.0281732},
      {"-.516860E+01", -5.16860},
      {"1.0D2", 100.0},
      {"2.5-3", 0.0025},
      {"+7", 7.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.00000000001e-320", 0.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    double v = -1.0;
    ASSERT_TRUE(parse_fortran_double(c.text, v)) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
    EXPECT_EQ(std::signbit(v), std::signbit(c.expected)) << c.text;
  }
  // Too large, whatever the exponent's sign says once the digits are counted.
  const std::string huge_with_negative_exponent = "1" + std::string(400, '0') + "e-10";
  for (const std::string& bad : {std::string("1e400"), std::string("-1e309"), huge_with_negative_exponent,
                                 std::string("nan"), std::string("inf"), std::string("0x10"), std::string(""),
                                 std::string("1.0E"), std::string("1 2"), std::string("1,5")}) {
    double v = 0.0;
    EXPECT_FALSE(parse_fortran_double(bad, v)) << bad;
  }
  // Tiny, although its exponent is positive.
  double v = -1.0;
  ASSERT_TRUE(parse_fortran_double("0." + std::string(400, '0') + "1e+5", v));
  EXPECT_EQ(v, 0.0);
}

TEST(DoubleNumbers, PlainTextTakesOnlyTheExponentWithAnE) {
  double v = 0.0;
  ASSERT_TRUE(parse_plain_double("1.5E1", v));
  EXPECT_EQ(v, 15.0);
  ASSERT_TRUE(parse_plain_double("-0.25e-1", v));
  EXPECT_EQ(v, -0.025);
  for (const char* bad : {"2020-01", "1.5D3", "1.5d3", "1.5q3", "nan", "1e400", " 1"})
    EXPECT_FALSE(parse_plain_double(bad, v)) << bad;
}

TEST(DoubleNumbers, FixedFieldsAsFortranReadsThem) {
  double a = 0.0, b = 0.0;
  ASSERT_TRUE(parse_fixed_double(std::string_view("12345.671234.56").substr(0, 8), a));
  ASSERT_TRUE(parse_fixed_double(std::string_view("12345.671234.56").substr(8, 7), b));
  EXPECT_EQ(a, 12345.67);
  EXPECT_EQ(b, 1234.56);
  EXPECT_FALSE(parse_fixed_double("      ", a));
}

}  // namespace
