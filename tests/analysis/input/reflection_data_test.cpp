// Reading a reflection-intensity file: fields, groups of exactly overlapping
// reflections, correlations, the end of the data, and every message of a bad file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console_capture.h"
#include "data_file_fixture.h"
#include "input/reflection_list.h"
#include "numeric/program_stop.h"
#include "parameter_file_texts.h"

namespace {

const std::string box_top = "\n\n***********************************************************\n\nERROR IN INPUT FILE:\n";
const std::string box_bottom = "***********************************************************\n\n";

// The body must end in its own line feed: box_bottom begins directly with the asterisks, and
// box_top already closes the heading line.
std::string box(const std::string& body) { return box_top + body + box_bottom; }

std::string field_count_box(int line) {
  return box("  Line " + std::to_string(line) +
             " of input file does not contain the same number of\n  input data as the line above\n\n");
}

// Fields count from 1. In the cases below, fields 1, 3 and 6 take the integer wording and fields
// 4, 5 and 7 the real-number wording.
std::string bad_field_box(int field, int line, bool integer) {
  return box("  Field " + std::to_string(field) + " of line " + std::to_string(line) + " of input file is not " +
             (integer ? "a 32-bit integer" : "a finite real number") + "\n\n");
}

// Unlike the other messages about the contents of the file, this one stands outside the box, so it
// is compared without box().
const std::string invalid_format =
    "The input format of data.hkl is invalid\n"
    "Please see manual.doc explaining the required format of the input file\n";

using ReflectionData = DataFile;

// Six fields leave no correlation column, so nothing can link neighbouring groups and three lines
// give three base integrals. The lines also mix blanks, tabs and exponent notation, which must all
// read alike.
TEST_F(ReflectionData, SixFieldsGiveOneBaseIntegralPerGroup) {
  ASSERT_EQ(load("  1  0  0   10.5  2.0  1\n"
                 "\t0\t-2\t3\t7.25\t0.5\t2\n"
                 "0 0 4 100 1e1 3\n"),
            3);
  const int32_t h[] = {1, 0, 0}, k[] = {0, -2, 0}, l[] = {0, 3, 4};
  const double intensity[] = {10.5, 7.25, 100.0}, s[] = {2.0, 0.5, 10.0};
  // The records count from 1 and the expected arrays from 0, hence r - 1 throughout.
  for (int32_t r = 1; r <= 3; ++r) {
    const BaseIntegral& base = records.base[r];
    ASSERT_EQ(base.n, 1);
    EXPECT_EQ(base.h[1], h[r - 1]);
    EXPECT_EQ(base.k[1], k[r - 1]);
    EXPECT_EQ(base.l[1], l[r - 1]);
    // member_count holds the further members of a group, not its first reflection, so a group of
    // one line has 0.
    EXPECT_EQ(base.member_count[1], 0);
    EXPECT_EQ(base.intensity[1], intensity[r - 1]);
    // The sigma of the file is stored squared: 2.0 gives 4.0, 0.5 gives 0.25 and 1e1 gives 100.
    // The square is compared exactly, while its reciprocal and logarithm may differ by a few last
    // bits.
    EXPECT_EQ(base.covariance[1][1], s[r - 1] * s[r - 1]);
    EXPECT_DOUBLE_EQ(base.inverse_covariance[1][1], 1.0 / (s[r - 1] * s[r - 1]));
    EXPECT_DOUBLE_EQ(base.log_det_covariance, std::log(s[r - 1] * s[r - 1]));
    EXPECT_EQ(records.cache[r].stored, 0);
    EXPECT_EQ(records.cache[r].n, 1);
  }
  EXPECT_EQ(records.symbol.size(), 3);
  EXPECT_EQ(records.cache.size(), 3);
}

TEST_F(ReflectionData, EqualConsecutiveGroupNumbersFormOneGroup) {
  // Line 2 continues group 7: it adds its indices only, and its correlations replace
  // those of line 1 (which would have linked group 8).
  ASSERT_EQ(load("1 0 0 10 2 7  90\n"
                 "0 1 0 99 9 7  10\n"
                 "0 0 1  5 1 8   0\n"
                 "2 0 0  6 1 7   0\n"),  // 7 again, but not next to the first 7: a group of its own
            3);
  // The 10 percent that remains in force is too little to link groups 7 and 8, whereas 50 percent
  // links neighbours in the tests below. The result is therefore three base integrals for the runs
  // 7, 8 and 7.
  const BaseIntegral& first = records.base[1];
  ASSERT_EQ(first.n, 1);
  EXPECT_EQ(first.h[1], 1);
  EXPECT_EQ(first.intensity[1], 10.0);
  EXPECT_EQ(first.covariance[1][1], 4.0);
  ASSERT_EQ(first.member_count[1], 1);
  EXPECT_GE(first.member_columns, 1);
  EXPECT_EQ(first.member_h[1][1], 0);
  EXPECT_EQ(first.member_k[1][1], 1);
  EXPECT_EQ(first.member_l[1][1], 0);
  EXPECT_EQ(records.base[3].h[1], 2);
}

TEST_F(ReflectionData, TheFirstLineStartsAGroupWhateverItsNumber) {
  ASSERT_EQ(load("1 0 0 1 1 0\n0 1 0 1 1 0\n0 0 1 1 1 5\n"), 2);
  EXPECT_EQ(records.base[1].member_count[1], 1);
}

TEST_F(ReflectionData, TheLargestGroupMayComeLast) {
  ASSERT_EQ(load("1 0 0 1 1 1 0\n"
                 "0 1 0 1 1 2 50\n"
                 "0 0 1 1 1 3 0\n"
                 "0 0 2 1 1 3 0\n"
                 "0 0 3 1 1 3 0\n"),
            2);
  // The width is set for each base integral: the first has no further members and keeps 0 columns
  // although the second needs 2.
  EXPECT_EQ(records.base[1].member_columns, 0);
  const BaseIntegral& block = records.base[2];
  ASSERT_EQ(block.n, 2);
  EXPECT_EQ(block.member_count[1], 0);
  ASSERT_EQ(block.member_count[2], 2);
  EXPECT_EQ(block.member_columns, 2);
  EXPECT_EQ(block.member_l[2][1], 2);
  EXPECT_EQ(block.member_l[2][2], 3);
  EXPECT_EQ(records.symbol[2].member_columns, 2);
  // The scan alone gives the sizes: 5 lines less 2 continuations are 3 groups. largest_run counts
  // continuations only, so the three lines of group 3 make a run of 2.
  const DataFileScan scan = scan_data_file("data.hkl");
  EXPECT_EQ(scan.lines, 5);
  EXPECT_EQ(scan.continuations, 2);
  EXPECT_EQ(scan.largest_run, 2);
  EXPECT_EQ(scan.m, 1);
  EXPECT_EQ(scan.ngroups(), 3);
}

TEST_F(ReflectionData, CorrelationsAreClampedAtNinetyNinePercent) {
  struct Case {
    const char* value;
    double held;
  };
  // Rounding slightly past 100 is tolerated and clamped, as 100.0001 shows. A value just past 99,
  // such as 99.001, stands unchanged, while 99.5 becomes 99.
  const Case cases[] = {{"99.5", 99.0}, {"-100.00005", -99.0}, {"100.0001", 99.0}, {"99.001", 99.001},
                        {"-99.0005", -99.0005}};
  for (const Case& c : cases) {
    // Each load is preceded by a release of the previous records. The first pass releases before
    // this test has loaded anything, so the call must also work then.
    release_block_records(records);
    ASSERT_EQ(load(std::string("1 0 0 5 2 1 ") + c.value + "\n0 1 0 5 3 2 0\n"), 1) << c.value;
    // With sigmas 2 and 3, a held value of 99 gives 99 * 0.01 * 2 * 3 = 5.94. The comparison is
    // exact, so a different order of the factors in the reader could fail it in the last bit.
    EXPECT_EQ(records.base[1].covariance[1][2], c.held * 0.01 * 2.0 * 3.0) << c.value;
    EXPECT_EQ(records.base[1].covariance[2][1], c.held * 0.01 * 2.0 * 3.0) << c.value;
  }
}

TEST_F(ReflectionData, DataEndAtTheFirstLineWithoutFields) {
  // After the end of the data nothing is read, not even a line that would be wrong.
  for (const char* end : {"\n", "   \t \n", "\t\n", "\r\n"}) {
    release_block_records(records);
    ASSERT_EQ(load(std::string("1 0 0 5 1 1\n0 1 0 5 1 2\n") + end + "this is no data line\n"), 2)
        << testing::PrintToString(end);
  }
}

TEST_F(ReflectionData, LineEndsOfEitherKindAndAMissingLastOne) {
  const std::string text = "1 0 0 5 1 1 50\n0 1 0 6 1 2 0\n0 0 1 7 1 3 0";
  ASSERT_EQ(load(text), 2);
  EXPECT_EQ(records.base[2].intensity[1], 7.0);
  release_block_records(records);
  ASSERT_EQ(load(with_dos_line_ends(text)), 2);
  EXPECT_EQ(records.base[2].intensity[1], 7.0);
  EXPECT_EQ(records.base[1].n, 2);
}

// There are far more correlation columns than groups to correlate with; the surplus zeros must be
// read and counted without linking anything.
TEST_F(ReflectionData, LinesOfAnyLengthAreReadWhole) {
  // 1500 correlation values and wide padding: far beyond 5000 characters a line.
  const int m = 1500;
  std::string text;
  for (int line = 1; line <= 3; ++line) {
    text += "1 0 " + std::to_string(line) + std::string(3000, ' ') + "5 1 " + std::to_string(line);
    for (int j = 1; j <= m; ++j) text += j == 1 && line == 1 ? " 60.0" : " 0.0";
    text += "\n";
  }
  ASSERT_GT(text.find('\n'), size_t{7000});
  ASSERT_EQ(load(text), 2);
  EXPECT_EQ(records.base[1].n, 2);
  EXPECT_EQ(records.base[1].covariance[1][2], 60.0 * 0.01);
  EXPECT_EQ(records.base[2].l[1], 3);
}

TEST_F(ReflectionData, ASingleGroupCannotKeepANegativeIntensity) {
  ASSERT_EQ(load("1 0 0 -5 1 1 0\n0 1 0 -3 1 2 50\n0 0 1 -4 1 3 0\n"), 2);
  EXPECT_EQ(records.base[1].intensity[1], 0.0);
  // Inside a block the observed value stands.
  EXPECT_EQ(records.base[2].intensity[1], -3.0);
  EXPECT_EQ(records.base[2].intensity[2], -4.0);
}

TEST_F(ReflectionData, AMissingFileIsReportedOnStandardError) {
  const RunParameters p = params("nothere.hkl");
  EXPECT_STDERR_STOP(get_data(p, records),
                     "Couldn't open file \"nothere.hkl\" in mode \"r\".\n"
                     "vantrel: nothere.hkl: No such file or directory. Start vantrel in the folder that holds "
                     "parameter_input.asc, advanced.asc and the data file named on line 6 of parameter_input.asc "
                     "(vantrel_gsas writes all three)\n");
}

// A file of no bytes has its own message; a file whose first line is merely blank gets the
// invalid-format message, as the next test shows.
TEST_F(ReflectionData, AnEmptyFileHasNoFirstLine) {
  write_file("data.hkl", "");
  const RunParameters p = params("data.hkl");
  EXPECT_STDOUT_STOP(get_data(p, records), "\nError reading first line of data.hkl\n");
}

TEST_F(ReflectionData, TheFirstLineMustBeginWithIndicesIntensitySigmaAndGroup) {
  const RunParameters p = params("data.hkl");
  for (const char* first : {"1 2 3 4.0 5.0", "h k l 1 1 1", "1.5 0 0 1 1 1", "1 0 0 1 1 1.0", "", "  \t ",
                            "1 0 0 nan 1 1 0", "1 0 0 1 inf 1", "1 0 0 1 1e999 1", "4294967296 0 0 1 1 1"}) {
    // The second line is valid, so the stop can come only from the first. The value 4294967296 is
    // 2 to the power 32 and would become 0 if it were cut to 32 bits instead of refused.
    write_file("data.hkl", std::string(first) + "\n1 0 0 1 1 2\n");
    EXPECT_STDOUT_STOP(get_data(p, records), invalid_format) << first;
  }
}

TEST_F(ReflectionData, EveryLineMustHaveTheFieldsOfTheFirst) {
  const RunParameters p = params("data.hkl");
  // A file cut off in the middle of its last line.
  write_file("data.hkl", "1 0 0 1 1 1 0\n0 1 0 1 1 2 0\n0 0 1 1.5");
  EXPECT_STDOUT_STOP(get_data(p, records), field_count_box(3));
  write_file("data.hkl", "1 0 0 1 1 1 0\n0 1 0 1 1 2 0\n0 0 1 1 1 3 0 0\n");
  EXPECT_STDOUT_STOP(get_data(p, records), field_count_box(3));
  write_file("data.hkl", "1 0 0 1 1 1 0\n0 1 0 1 1 2\n");
  EXPECT_STDOUT_STOP(get_data(p, records), field_count_box(2));
}

TEST_F(ReflectionData, EveryFieldMustBeANumberOfItsKind) {
  const RunParameters p = params("data.hkl");
  struct Case {
    const char* line;
    int field;
    bool integer;
  };
  const Case cases[] = {
      {"0 1 0 1e400 1 2 0", 4, false},  {"0 1 0 1 -1e400 2 0", 5, false}, {"0 1 0 1 1 2 nan", 7, false},
      {"0 1 0 1 1 2 -inf", 7, false},   {"0 1 x 1 1 2 0", 3, true},       {"0 1 0 1 1 2.0 0", 6, true},
      {"99999999999 1 0 1 1 2 0", 1, true}, {"0 1 0 1 1 2 0x1A", 7, false}, {"0 1 0 1,5 1 2 0", 4, false},
  };
  for (const Case& c : cases) {
    write_file("data.hkl", std::string("1 0 0 1 1 1 0\n") + c.line + "\n");
    EXPECT_STDOUT_STOP(get_data(p, records), bad_field_box(c.field, 2, c.integer)) << c.line;
  }
  // The format check of the first line covers its six leading fields only; a bad seventh is
  // reported like a bad field on any other line.
  write_file("data.hkl", "1 0 0 1 1 1 junk\n");
  EXPECT_STDOUT_STOP(get_data(p, records), bad_field_box(7, 1, false));
}

TEST_F(ReflectionData, ACorrelationBeyondAHundredPercentIsNonsense) {
  const RunParameters p = params("data.hkl");
  // The full stop follows the line feed, so it is printed at the start of the closing line of
  // asterisks.
  const std::string message = box(
      "  Correlation element for reflection 3 -1 2\n"
      "  is larger than 100 percent, which is clearly nonsense\n.");
  // The reflection named is the first of its group, even when a further member's line
  // carries the value.
  for (const char* value : {"101", "-100.0002", "100.00011"}) {
    write_file("data.hkl", std::string("3 -1 2 1 1 1 0\n0 1 0 1 1 1 ") + value + "\n0 0 1 1 1 2 0\n");
    EXPECT_STDOUT_STOP(get_data(p, records), message) << value;
  }
}

TEST_F(ReflectionData, TheSecondPassMustFindTheGroupsOfTheFirst) {
  write_file("data.hkl", "1 0 0 1 1 1\n0 1 0 1 1 2\n");
  DataFileScan scan = scan_data_file("data.hkl");
  ASSERT_EQ(scan.ngroups(), 2);
  // With no continuations, three lines make ngroups() 3, while the second pass still finds two
  // groups in the unchanged file. That mismatch has to stop the program.
  scan.lines = 3;  // as if the file had lost a line between the passes
  const RunParameters p = params("data.hkl");
  EXPECT_STDOUT_STOP(read_reflection_list("data.hkl", scan, p),
                     "Error in reading data.hkl into the structor data[0] in get_data\n");
}

}  // namespace
