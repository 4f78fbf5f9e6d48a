// Reading numbers the way GSAS writes them: free format and fixed fields.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "powder/fortran_input.h"

namespace {

// What a sequence of integer reads from one record yields: the value, or "-" for no
// value, or "bad".
std::vector<std::string> integer_reads(const std::string& text, int reads) {
  FreeFormatCursor cursor = free_format_cursor(text);
  std::vector<std::string> seen;
  for (int i = 0; i < reads; ++i) {
    int32_t value = -999;
    const FreeRead r = read_free_int(cursor, value);
    seen.push_back(r == FreeRead::value ? std::to_string(value) : r == FreeRead::no_value ? "-" : "bad");
  }
  return seen;
}

TEST(FreeFormatInput, SeparatorsNullValuesAndSlash) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"  12   3", {"12", "3", "-"}},
      {"12,3", {"12", "3", "-"}},
      {"12 , 3", {"12", "3", "-"}},
      {"5,,6", {"5", "-", "6"}},       // two commas: a null value between
      {" ,7", {"-", "7", "-"}},        // a leading comma: a null value first
      {"1 / 2", {"1", "-", "-"}},      // a slash ends the list
      {"\t4\t5", {"4", "5", "-"}},
      {"", {"-", "-", "-"}},
      {"2 18 .00500 0NNNY", {"2", "18", "bad"}},  // values after those wanted are never looked at
      {"1.5", {"bad", "-", "-"}},
      {"3*1", {"bad", "-", "-"}},      // repeat counts are refused, not misread
      {"12abc 4", {"bad", "4", "-"}},
  };
  for (const Case& c : cases) EXPECT_EQ(integer_reads(c.text, 3), c.expected) << '"' << c.text << '"';
}

TEST(FreeFormatInput, NoValueLeavesTheVariableAlone) {
  FreeFormatCursor cursor = free_format_cursor(",");
  int32_t histogram = 2;
  EXPECT_EQ(read_free_int(cursor, histogram), FreeRead::no_value);
  EXPECT_EQ(histogram, 2);
  float real = 7.5f;
  FreeFormatCursor junk = free_format_cursor("x");
  EXPECT_EQ(read_free_real(junk, real), FreeRead::bad);
  EXPECT_EQ(real, 7.5f);
}

TEST(FortranNumbers, IntegersInRangeOnly) {
  int32_t v = 0;
  EXPECT_TRUE(parse_fortran_int("+17", v));
  EXPECT_EQ(v, 17);
  EXPECT_TRUE(parse_fortran_int("-2147483648", v));
  EXPECT_EQ(v, std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(parse_fortran_int("2147483647", v));
  EXPECT_EQ(v, std::numeric_limits<int32_t>::max());
  for (const char* bad : {"2147483648", "-2147483649", "99999999999999999999", "", "-", "1e3", "0x10", " 1"})
    EXPECT_FALSE(parse_fortran_int(bad, v)) << bad;
}

TEST(FortranNumbers, RealsAsFortranWritesThem) {
  struct Case {
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {".16526", 0.16526f},
      {"-.516860E+01", -5.16860f},
      {"0.122031E+01", 1.22031f},
      {"318.895", 318.895f},
      {"5.", 5.0f},
      {"+2", 2.0f},
      {"1.0D2", 100.0f},
      {"1.5d-3", 0.0015f},
      {"2.5-3", 0.0025f},  // the exponent introduced by its sign alone
      {"1.5E+5", 150000.0f},
      {"1e-50", 0.0f},     // too small for a float: zero, as on a formatted read
      {"-1e-50", -0.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
  };
  for (const Case& c : cases) {
    float v = -1.0f;
    EXPECT_TRUE(parse_fortran_real(c.text, v)) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
    EXPECT_EQ(std::signbit(v), std::signbit(c.expected)) << c.text;
  }
  for (const char* bad : {"", ".", "-", "e5", "1.0E", "1.0E+", "1..0", "1.0.0", "nan", "inf", "Infinity", "0x1p3",
                          "1e39", "-1e39", "1e400", "1,0", "12abc", "1 2"}) {
    float v = 0.0f;
    EXPECT_FALSE(parse_fortran_real(bad, v)) << bad;
  }
}

TEST(FortranNumbers, FixedFieldsThatRunTogether) {
  // Two 7-character fields of a form-factor card.
  const std::string card = " 3.539210.2825";
  float a = 0.0f, b = 0.0f;
  ASSERT_TRUE(parse_fixed_real(std::string_view(card).substr(0, 7), a));
  ASSERT_TRUE(parse_fixed_real(std::string_view(card).substr(7, 7), b));
  EXPECT_EQ(a, 3.5392f);
  EXPECT_EQ(b, 10.2825f);
  float whole = 0.0f;
  ASSERT_TRUE(parse_fixed_real("     12", whole));
  EXPECT_EQ(whole, 12.0f);  // no decimal point: a whole number
  float v = 0.0f;
  EXPECT_FALSE(parse_fixed_real("       ", v));
  EXPECT_FALSE(parse_fixed_real(" 1 2   ", v));
  EXPECT_FALSE(parse_fixed_real(" RHF   ", v));
}

}  // namespace
