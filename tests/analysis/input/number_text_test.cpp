// Which words are numbers of the input files.

#include "input/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Some rejected words are ones that strtod would accept, wholly (nan, inf, 0x1p3) or up to the
// first foreign character (12abc, 1.2.3). An implementation built on strtod would need its own
// check of the notation and of the end of the word to pass these rows.
TEST(NumberText, RealsAreWholeWordsOfDecimalNotation) {
  struct Case {
    std::string word;
    NumberText status;
    // Compared only in rows with a valid status; the 0 in the other rows is a filler, so the table
    // does not fix what parse_real leaves in its output after a failure.
    double value;
  };
  const Case cases[] = {
      {"1", NumberText::valid, 1.0},
      {"-2.5", NumberText::valid, -2.5},
      {"+.5", NumberText::valid, 0.5},
      {"5.", NumberText::valid, 5.0},
      {"1e3", NumberText::valid, 1000.0},
      {"1E-3", NumberText::valid, 0.001},
      {"-1.5e+2", NumberText::valid, -150.0},
      {"0.1", NumberText::valid, 0.1},
      {"1e-400", NumberText::valid, 0.0},  // rounds to zero like any decimal too small for a double
      {"1e400", NumberText::out_of_range, 0},
      {"-1e400", NumberText::out_of_range, 0},
      {"", NumberText::not_a_number, 0},
      {".", NumberText::not_a_number, 0},
      {"-", NumberText::not_a_number, 0},
      {"e5", NumberText::not_a_number, 0},
      {"1e", NumberText::not_a_number, 0},
      {"1e+", NumberText::not_a_number, 0},
      {"--1", NumberText::not_a_number, 0},
      {"1.2.3", NumberText::not_a_number, 0},
      {"nan", NumberText::not_a_number, 0},
      {"NAN", NumberText::not_a_number, 0},
      {"inf", NumberText::not_a_number, 0},
      {"-Infinity", NumberText::not_a_number, 0},
      {"0x1p3", NumberText::not_a_number, 0},
      {"1d3", NumberText::not_a_number, 0},
      {"1,5", NumberText::not_a_number, 0},
      {"12abc", NumberText::not_a_number, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a valid status returned without storing a number fails the comparison
    // below.
    double value = -99.0;
    EXPECT_EQ(parse_real(c.word, value), c.status) << c.word;
    if (c.status == NumberText::valid) {
      EXPECT_EQ(value, c.value) << c.word;
    }
  }
}

TEST(NumberText, RealsRoundToTheNearestDouble) {
  double value = 0.0;
  ASSERT_EQ(parse_real("0.30000000000000004", value), NumberText::valid);
  // In doubles 0.1 + 0.2 lies one step above the double nearest to 0.3, so a result wrong in its
  // last bit fails this exact comparison.
  EXPECT_EQ(value, 0.1 + 0.2);
  ASSERT_EQ(parse_real("2.2250738585072014e-308", value), NumberText::valid);
  EXPECT_EQ(value, 2.2250738585072014e-308);
  // A word is read as a whole even when it is longer than any buffer of digits.
  std::string long_word(402, '0');
  long_word[0] = '1';
  // The word is now a 1, 400 zeros and e-400, that is 10^400 · 10^-400 = 1. The digits alone
  // overflow a double and the exponent alone underflows to 0, so converting the two parts
  // separately in double cannot give 1.
  long_word.replace(401, 1, "e-400");
  ASSERT_EQ(parse_real(long_word, value), NumberText::valid);
  EXPECT_EQ(value, 1.0);
}

TEST(NumberText, IntegersAreSignedDigitsWithinThirtyTwoBits) {
  struct Case {
    std::string word;
    NumberText status;
    int32_t value;
  };
  // The range is judged by value, not by digit count: 23 characters with leading zeros still give
  // 12. The negative side reaches one further than the positive, so 2147483648 is valid only with
  // a minus sign.
  const Case cases[] = {
      {"0", NumberText::valid, 0},
      {"-0", NumberText::valid, 0},
      {"+7", NumberText::valid, 7},
      {"-12", NumberText::valid, -12},
      {"00000000000000000000012", NumberText::valid, 12},
      {"2147483647", NumberText::valid, INT32_MAX},
      {"-2147483648", NumberText::valid, INT32_MIN},
      {"2147483648", NumberText::out_of_range, 0},
      {"-2147483649", NumberText::out_of_range, 0},
      {"99999999999999999999999", NumberText::out_of_range, 0},
      {"", NumberText::not_a_number, 0},
      {"+", NumberText::not_a_number, 0},
      {"1.0", NumberText::not_a_number, 0},
      {"1e3", NumberText::not_a_number, 0},
      {"0x10", NumberText::not_a_number, 0},
      {"3-", NumberText::not_a_number, 0},
  };
  for (const Case& c : cases) {
    int32_t value = -99;
    EXPECT_EQ(parse_int32(c.word, value), c.status) << c.word;
    if (c.status == NumberText::valid) {
      EXPECT_EQ(value, c.value) << c.word;
    }
  }
}

}  // namespace
