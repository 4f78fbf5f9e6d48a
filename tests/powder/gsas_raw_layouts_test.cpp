// The GSAS raw layouts on small hand-made files whose every value is known: the
// abscissae of CONST, RALF and TIME_MAP bins, and the values and standard deviations
// of the STD (with and without counters), ESD, ALT, FXY and FXYE records.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "powder/gsas_raw_file.h"
#include "powder/pattern_file.h"
#include "powder_test_support.h"

namespace {

using powder::Abscissa;
using powder::PowderPattern;

// Names the unit the caller wants for x. Under two_theta the abscissae of these files are
// centidegrees and come back as degrees, so CONST 1000 2.5 gives 10.0, 10.025; under
// time_of_flight CONST 5000 10 stays 5000, 5010 in microseconds.
constexpr Abscissa two_theta = Abscissa::two_theta_degrees;
constexpr Abscissa time_of_flight = Abscissa::time_of_flight_microseconds;

// Goes through a real file because read_pattern_file takes a path; the content, not the name,
// picks the reader. The FileWith object has to live until the read returns. The bank defaults to
// 1, so files with a single bank 1 can leave it out.
PowderPattern read_raw(const std::string& content, Abscissa abscissa, int bank = 1) {
  const FileWith file("hand_made.raw", content);
  return powder::read_pattern_file(file.path, abscissa, bank);
}

// Compares the three columns point by point. Counts are expected exactly, since they are decimals
// read straight from the text, while x and sigma pass through a division or a square root and get
// a small tolerance.
void expect_points(const PowderPattern& p, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& sigma) {
  // The sizes must agree before the loop indexes the vectors. A failed ASSERT leaves only this
  // helper, so the calling test goes on to its next line.
  ASSERT_EQ(p.x.size(), x.size());
  ASSERT_EQ(p.y.size(), x.size());
  ASSERT_EQ(p.sigma.size(), x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    // The tolerance scales with x: 1e-11 at 10 degrees, 5e-9 at 5000 µs. An expected x of 0 would
    // therefore demand exact equality.
    EXPECT_NEAR(p.x[i], x[i], 1e-12 * std::fabs(x[i])) << "x of point " << i + 1;
    EXPECT_EQ(p.y[i], y[i]) << "y of point " << i + 1;
    EXPECT_NEAR(p.sigma[i], sigma[i], 1e-12) << "sigma of point " << i + 1;
  }
}

TEST(GsasRawStd, CountsWithoutCountersWeighAsTheirSquareRootAndAnEmptyBinAsOneCount) {
  // Twelve points at ten fields of eight columns take two records, the second holding only the
  // last two points. The header's 12 and 2 say the same.
  const PowderPattern p = read_raw(
      "Hand-made STD pattern\n"
      "BANK 1 12 2 CONST 1000 2.5 0 0 STD\n"
      "     100       0      25       1     400      16       9       4      36      49\n"
      "      64      81\n",
      two_theta);
  EXPECT_EQ(p.format, powder::PatternFormat::gsas_raw);
  EXPECT_EQ(p.layout, "CONST STD");
  EXPECT_EQ(p.description, "Hand-made STD pattern");
  std::vector<double> x;
  // The start plus i steps, not a running sum, so rounding does not build up: the last point is
  // (1000 + 27.5) / 100 = 10.275.
  for (int i = 0; i < 12; ++i) x.push_back((1000.0 + 2.5 * i) / 100.0);  // centidegrees to degrees
  // The count of 0 must come back with sigma 1. A sigma of √0 = 0 would make the point carry no
  // weight, although an empty bin is a measurement.
  expect_points(p, x, {100, 0, 25, 1, 400, 16, 9, 4, 36, 49, 64, 81}, {10, 1, 5, 1, 20, 4, 3, 2, 6, 7, 8, 9});
}

TEST(GsasRawStd, TheCountIsTheMeanOverItsCountersSoItsErrorShrinksWithTheirNumber) {
  // 100 on 4 counters stands for 400 counts: σ = √400 / 4 = 5, not √100 = 10. An empty
  // bin of 2 counters weighs as one count: √1 / 2. A blank counter field is one counter.
  const PowderPattern p = read_raw(
      "Counters\n"
      "BANK 1 4 1 CONST 1000 5 0 0\n"
      " 4   100 2     010    25      49\n",
      two_theta);
  EXPECT_EQ(p.layout, "CONST STD");  // no layout named: STD
  expect_points(p, {10.0, 10.05, 10.1, 10.15}, {100, 0, 25, 49}, {5.0, 0.5, std::sqrt(250.0) / 10.0, 7.0});
}

TEST(GsasRawEsd, ListedSigmasAreKeptAndThoseNotAboveZeroCarryNoWeight) {
  // An ESD record holds five pairs of value and sigma in eight-column fields, so the sixth point
  // stands alone on the second record.
  const PowderPattern p = read_raw(
      "ESD\n"
      "BANK 1 6 2 CONST 5000 10 0 0 ESD\n"
      "   100.0    10.0    -5.5     2.5    12.0     0.0    30.0    -1.0     7.0     2.0\n"
      "    42.0     6.5\n",
      time_of_flight);
  // The listed sigmas 0 and -1 are returned as they stand, not replaced by a square root, so a
  // user of the pattern has to ask carries_weight before dividing by sigma. Negative intensities
  // such as -5.5 are kept too.
  expect_points(p, {5000, 5010, 5020, 5030, 5040, 5050}, {100, -5.5, 12, 30, 7, 42}, {10, 2.5, 0, -1, 2, 6.5});
  EXPECT_TRUE(powder::carries_weight(p.sigma[0]));
  EXPECT_FALSE(powder::carries_weight(p.sigma[2]));
  EXPECT_FALSE(powder::carries_weight(p.sigma[3]));
  // A NaN compares false with everything, so the rule has to be "above zero" and not "unless at or
  // below zero", which would let a NaN carry weight.
  EXPECT_FALSE(powder::carries_weight(std::nan("")));
}

TEST(GsasRawAlt, FieldsOfEightSevenAndFiveColumnsEvenWhenTheyRunTogether) {
  // A point takes 8 + 7 + 5 = 20 columns and a record holds four. The second point is "12345.67",
  // "1234.56", "12.34" with no blank between, so only the column positions can separate its
  // numbers.
  const PowderPattern p = read_raw(
      "ALT\n"
      "BANK 1 5 2 CONST 1000 2.5 0 0 ALT\n"
      "  1000.0  123.4  1.212345.671234.5612.3412500.00    0.5  0.013000.00   -2.0  1.0\n"
      "14000.00   10.0  3.0\n",
      two_theta);
  // The x values come from the records, not from the header: the step of 2.5 would put the second
  // point at 10.025, while its field 12345.67 gives 123.4567.
  expect_points(p, {10.0, 123.4567, 125.0, 130.0, 140.0}, {123.4, 1234.56, 0.5, -2.0, 10.0},
                {1.2, 12.34, 0.0, 1.0, 3.0});
}

TEST(GsasRawAlt, RalfTimesAreListedInThirtySecondsOfAMicrosecond) {
  // Only the times are divided by 32: 320000 / 32 = 10000 µs and 320320 / 32 = 10010 µs. The
  // values and sigmas pass unscaled.
  const PowderPattern p = read_raw(
      "RALF\n"
      "BANK 1 2 1 RALF 320000 320 320000 0.001 ALT\n"
      "  320000   10.0  1.0  320320   20.0  2.0\n",
      time_of_flight);
  EXPECT_EQ(p.layout, "RALF ALT");
  expect_points(p, {10000.0, 10010.0}, {10.0, 20.0}, {1.0, 2.0});
}

TEST(GsasRawFxy, OnePointARecordWithTheAbscissaInCentidegreesOrMicroseconds) {
  // These records are split at blanks, not at columns, and the last sigma has a Fortran D
  // exponent: 0.25D0 is 0.25. The sigma of -1 is kept as listed, as in an ESD file.
  const PowderPattern with_sigma = read_raw(
      "FXYE\n"
      "BANK 1 3 3 CONST 1000 1 0 0 FXYE\n"
      "1000.0 10.5 0.5\n"
      "1001.0 11.0 -1\n"
      "1002.0 0 0.25D0\n",
      two_theta);
  expect_points(with_sigma, {10.0, 10.01, 10.02}, {10.5, 11.0, 0.0}, {0.5, -1.0, 0.25});
  const PowderPattern counted = read_raw(
      "FXY\n"
      "BANK 1 3 3 CONST 2000 5 0 0 FXY\n"
      "2000 0\n"
      "2005 9\n"
      "2010 0.25\n",
      time_of_flight);
  // Without a sigma column the square root of the value is used, but not below 1: 9 gives 3, while
  // 0.25 gives 1 and not 0.5, which would weigh more than a whole count.
  expect_points(counted, {2000, 2005, 2010}, {0, 9, 0.25}, {1, 3, 1});
}

// Two time maps: map 1 before the banks, map 2 between the header of bank 2 and its
// points. Map 1's channels 1-3 are 10 ticks wide from 2000, channels 4-7 20 ticks wide
// from 2030 with the end at 2100, which cuts channel 7 to [2090, 2100); the tick is
// 50 ns. Map 2 has three channels of 10 ticks of 100 ns from 1000.
const char* const time_mapped =
    "Hand-made time-of-flight pattern\n"
    "TIME_MAP1       7       1 TIME_MAP      50\n"
    "       1    2000      10       4    2030      20    2100\n"
    "BANK 1 7 1 TIME_MAP 1 STD\n"
    "       5       6       7       8       9      10      11\n"
    "BANK 2 3 1 TIME_MAP 2 STD\n"
    "TIME_MAP 2 4 1 TIME_MAP 100\n"
    "       1    1000      10    1030\n"
    "      16      25      36\n";

TEST(GsasRawTimeMap, EachChannelStandsAtTheCentreOfItsBin) {
  // The cut last channel is the delicate one. Taken at its full width of 20 ticks it would stand
  // at 2100 ticks, or 105 µs; halfway between 2090 and 2100 it stands at 104.75 µs.
  const PowderPattern p = read_raw(time_mapped, time_of_flight, 1);
  EXPECT_EQ(p.layout, "TIME_MAP STD");
  // Centres in ticks 2005, 2015, 2025, 2040, 2060, 2080, 2095, times 0.05 µs.
  expect_points(
      p, {100.25, 100.75, 101.25, 102.0, 103.0, 104.0, 104.75}, {5, 6, 7, 8, 9, 10, 11},
      {std::sqrt(5.0), std::sqrt(6.0), std::sqrt(7.0), std::sqrt(8.0), 3.0, std::sqrt(10.0), std::sqrt(11.0)});
}

TEST(GsasRawTimeMap, AMapMayFollowTheBankHeaderAndIsChosenByItsNumber) {
  // The reader has to step over the two map lines before it takes counts, or 1, 1000 and 10 would
  // pass for the three points. The centres are 1005, 1015 and 1025 ticks of 0.1 µs; the 50 ns tick
  // of map 1 would halve them.
  const PowderPattern p = read_raw(time_mapped, time_of_flight, 2);
  EXPECT_EQ(p.bank, 2);
  expect_points(p, {100.5, 101.5, 102.5}, {16, 25, 36}, {4, 5, 6});
}

TEST(GsasRawBanks, TheBankChosenByNumberAndTheOthersPassedOver) {
  const std::string two_banks =
      "Two banks\n"
      "BANK 1 2 1 CONST 1000 5 0 0 STD\n"
      "      16      25\n"
      "BANK 3 3 1 CONST 2000 10 0 0 STD\n"
      "       1       4       9\n";
  EXPECT_EQ(read_raw(two_banks, two_theta).y, (std::vector<double>{16, 25}));
  // Bank 3 is the second bank of the file, so this fails if banks are counted by position.
  const PowderPattern third = read_raw(two_banks, two_theta, 3);
  EXPECT_EQ(third.bank, 3);
  expect_points(third, {20.0, 20.1, 20.2}, {1, 4, 9}, {1, 2, 3});
  const FileWith file("two_banks.raw", two_banks);
  // Asking for 2 must stop even though a second bank exists, and the message lists the numbers
  // that can be asked for. The file is made here, not in read_raw, because the message begins with
  // its path.
  const std::string message = input_error_of([&] { powder::read_pattern_file(file.path, two_theta, 2); });
  EXPECT_EQ(message, file.path + ": found the banks 1, 3; expected bank 2");
}

TEST(GsasRawBanks, RecordsAfterTheAnnouncedPointsArePassedOver) {
  // PBSO4.CWN writes its last record twice; the filler zeros of PBSO4.XRA's last
  // record lie beyond its 6001 points.
  const PowderPattern p = read_raw(
      "Trailing records\n"
      "BANK 1 3 1 CONST 1000 5 0 0 STD\n"
      "       1       4       9       0       0\n"
      "       1       4       9\n",
      two_theta);
  // The header's count of 3 ends the reading, both inside the first record and before the repeated
  // one. Taking whatever follows would give eight points.
  EXPECT_EQ(p.y, (std::vector<double>{1, 4, 9}));
}

TEST(PatternFormat, TheContentChoosesTheReaderWhateverTheName) {
  struct Case {
    const char* name;
    const char* content;
    powder::PatternFormat format;
  };
  using powder::PatternFormat;
  // Comments, blank lines, a title and an instrument file line may stand before the BANK or
  // TIME_MAP line that marks a GSAS file. A line of numbers before it settles for plain text, as
  // in the row where "10.0 5" precedes BANK; an empty file is plain text as well.
  const Case cases[] = {
      {"a.xye", "Title\nBANK 1 1 1 CONST 1000 5 0 0 FXYE\n1000 1 1\n", PatternFormat::gsas_raw},
      {"a.dat", "Title\r\nInstrument parameter file:X.PRM\r\nBANK 1 1 1 CONST 1000 5\r\n       1\r\n",
       PatternFormat::gsas_raw},
      {"a.gsa", "# comment\n\nTitle\nTIME_MAP1 4 1 TIME_MAP 50\n", PatternFormat::gsas_raw},
      {"a.raw", "BANK 1 1 1 CONST 1000 5\n", PatternFormat::gsas_raw},  // then refused: no title
      {"a.gsa", "# x y\n10.0 5\n10.1 6\n", PatternFormat::plain_text},
      {"a.xy", "Title\n10.0 5\nBANK 1 1 1 CONST 1000 5\n", PatternFormat::plain_text},
      {"a.xye", "", PatternFormat::plain_text},
  };
  for (const Case& c : cases) {
    const FileWith file(c.name, c.content);
    // Only the format is asked for, so the contents need not be complete: the TIME_MAP row has
    // neither a bank nor points.
    EXPECT_EQ(powder::pattern_format_of(file.path), c.format) << c.content;
  }
}

}  // namespace
