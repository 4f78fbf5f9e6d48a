// Bad pattern files: each stops with one InputError that names the file, the line, what
// was found there and what was expected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "powder/pattern_file.h"
#include "powder_test_support.h"

namespace {

using powder::Abscissa;

// The case table needs both kinds, because the same number can be valid for one and refused for
// the other: -5 lies within the -180 to 180 degrees allowed for an angle, but is an error as a
// time of flight.
constexpr Abscissa cw = Abscissa::two_theta_degrees;
constexpr Abscissa tof = Abscissa::time_of_flight_microseconds;

// One row of the table: the inputs of a single read, then what its error message has to contain.
// The rows are aggregates, so the order of the fields here is the order of the values in each row.
struct BadPattern {
  // Labels the case and also becomes its test name through test_name_of, so two rows must not
  // share a label: gtest refuses duplicate parameter names.
  const char* what;
  // A std::string rather than a C string, because one case holds a NUL byte in mid-line and passes
  // an explicit length to keep what follows it.
  std::string content;
  Abscissa abscissa;
  // The bank asked for, not the one in the content. It is 1 except in the case that asks a plain
  // text file, which holds a single bank, for bank 2.
  int bank;
  // The bare colon is for errors that belong to the file as a whole, such as an empty file or one
  // with no BANK line.
  std::string where;                 // ", line N" or ":" right after the file name
  // Each piece is searched for on its own, so the wording between pieces may change without
  // breaking a case.
  std::vector<std::string> message;  // pieces the message holds
};

const std::string title = "Title\n";
// Announces 12 points in 2 records, two more than the record below supplies, so a file that stops
// or starts a new header after that record is short. The start is in hundredths of a degree for an
// angle pattern: 1000 is 10 degrees.
const std::string std_bank = "BANK 1 12 2 CONST 1000 2.5 0 0 STD\n";
// Ten fields of eight columns. As STD counts, each field is two columns for the number of counters
// and six for the count, so point 2 has its count in columns 11-16. The same line also serves as a
// time-map record of ten values. With a start of 17500 and a step of 100 its seventh point falls
// at 175 + 6 = 181 degrees, the first beyond 180.
const std::string ten = "       1       2       3       4       5       6       7       8       9      10\n";

// clang-format off
const BadPattern bad_patterns[] = {
    {"empty", "", cw, 1, ":", {"found no points", "expected lines of x y or x y sigma"}},
    {"title only", "Title\nBANK", cw, 1, ", line 2", {"a bank header"}},
    {"bank header of words", "Title\nBANK is a word here\n", cw, 1, ", line 2", {"\"is\" as the bank number"}},
    {"no bank", "Title\nTIME_MAP1 4 1 TIME_MAP 50\n       1    1000      10    1030\n", tof, 1, ":",
     {"found no BANK line", "a GSAS raw file with at least one bank"}},
    {"no title", "BANK 1 1 1 CONST 1000 5\n       1\n", cw, 1, ", line 1", {"expected a title line"}},
    {"a trillion points", title + "BANK 1 1000000000000 100000000000 CONST 1000 5\n" + ten, cw, 1, ", line 2",
     {"\"1000000000000\" as the point count", "from 1 to 10000000"}},
    {"ten million points announced, ten given", title + "BANK 1 10000000 1000000 CONST 1000 0.001\n" + ten, cw, 1,
     ", line 3", {"the end of the file after 10 of the 10000000 points of bank 1 (BANK line 2)"}},
    {"fewer points than announced", title + std_bank + ten + "BANK 2 1 1 CONST 1000 5\n", cw, 1, ", line 4",
     {"a new header after 10 of the 12 points of bank 1"}},
    {"junk in a count", title + std_bank + "       1   12a56\n", cw, 1, ", line 3",
     {"\"12a56\" in columns 11-16", "the count of point 2 of the 12 of bank 1"}},
    {"blank count", title + std_bank + "       1        \n", cw, 1, ", line 3",
     {"a blank field in columns 11-16", "the count of point 2"}},
    {"negative count", title + std_bank + "       1      -4\n", cw, 1, ", line 3",
     {"the count -4 of point 2", "a count of zero or more"}},
    {"counters not a number", title + std_bank + "       1 x     4\n", cw, 1, ", line 3",
     {"\"x\" in columns 9-10", "the number of counters"}},
    {"count beyond the range", title + std_bank + "  9e99\n", cw, 1, ", line 3", {"the value 9e+99"}},
    {"a number beyond double", title + "BANK 1 2 2 CONST 1000 5 0 0 FXYE\n1000 1e400 1\n", cw, 1, ", line 3",
     {"abscissa, value and standard deviation of point 1"}},
    {"abscissae going back", title + "BANK 1 2 2 CONST 1000 5 0 0 FXYE\n1000 1 1\n999 1 1\n", cw, 1, ", line 4",
     {"the abscissa 9.99 after 10", "abscissae that ascend"}},
    {"abscissa repeated", "# x y\n10 1\n10 2\n", cw, 1, ", line 3", {"the abscissa 10 after 10"}},
    {"NaN abscissa", "10 1\nnan 2\n", cw, 1, ", line 2", {"\"nan\" in column 1", "expected a number"}},
    {"2θ beyond 180", title + "BANK 1 8 1 CONST 17500 100 0 0 STD\n" + ten, cw, 1, ", line 3",
     {"2θ = 181 degrees", "an angle from -180 to 180 degrees"}},
    {"negative time of flight", "-5 1\n", tof, 1, ", line 1", {"a time of flight of -5 µs"}},
    {"time map for a 2θ pattern", title + "BANK 1 1 1 TIME_MAP 1 STD\n", cw, 1, ", line 2",
     {"TIME_MAP bins, which are times of flight", "the instrument is constant-wavelength"}},
    {"unknown bins", title + "BANK 1 1 1 LOG6 1 2 3 4 STD\n", tof, 1, ", line 2",
     {"the bin type \"LOG6\"", "CONST, RALF or TIME_MAP"}},
    {"unknown layout", title + "BANK 1 1 1 CONST 1000 5 0 0 XYZ\n", cw, 1, ", line 2",
     {"the layout \"XYZ\"", "STD, ESD, ALT, FXY or FXYE"}},
    {"step zero", title + "BANK 1 1 1 CONST 1000 0 0 0\n", cw, 1, ", line 2",
     {"the step 0", "a CONST step above zero"}},
    {"RALF with counts", title + "BANK 1 1 1 RALF 320000 320 320000 0.001 STD\n", tof, 1, ", line 2",
     {"RALF bins with the STD layout"}},
    {"time map with its own abscissae", title + "BANK 1 1 1 TIME_MAP 1 FXYE\n", tof, 1, ", line 2",
     {"TIME_MAP bins with the FXYE layout"}},
    {"no time map", title + "BANK 1 1 1 TIME_MAP 3 STD\n       1\n", tof, 1, ", line 2",
     {"TIME_MAP 3 with no time map before the bank's points"}},
    {"none of two maps named",
     title + "TIME_MAP1 4 1 TIME_MAP 50\n       1    1000      10    1030\n"
             "TIME_MAP2 4 1 TIME_MAP 50\n       1    1000      10    1030\n"
             "BANK 1 1 1 TIME_MAP 3 STD\n       1\n",
     tof, 1, ", line 6", {"TIME_MAP 3 with the time maps 1, 2"}},
    {"map shorter than the bank",
     title + "TIME_MAP1 4 1 TIME_MAP 50\n       1    1000      10    1030\n"
             "BANK 1 4 1 TIME_MAP 1 STD\n       1       2       3       4\n",
     tof, 1, ", line 4", {"4 points with the time map of line 2, which defines 3 channels"}},
    {"map not starting at channel 1", title + "TIME_MAP1 4 1 TIME_MAP 50\n       2    1000      10    1030\n", tof,
     1, ", line 2", {"range 1 starting at channel 2 in the time map"}},
    {"map of width 0", title + "TIME_MAP1 4 1 TIME_MAP 50\n       1    1000       0    1030\n", tof, 1, ", line 2",
     {"range 1 of width 0"}},
    {"map with a value too many", title + "TIME_MAP1 5 1 TIME_MAP 50\n", tof, 1, ", line 2",
     {"5 map values", "4, 7, 10"}},
    {"map record cut short", title + "TIME_MAP1 7 1 TIME_MAP 50\n       1    1000      10\n", tof, 1, ", line 3",
     {"a blank field in columns 25-32 of a time-map record", "value 4 of the map"}},
    {"map records missing", title + "TIME_MAP1 13 2 TIME_MAP 50\n" + ten, tof, 1, ", line 3",
     {"the end of the file after 10 of the 13 values of the time map of line 2"}},
    {"map going back in time",
     title + "TIME_MAP1 7 1 TIME_MAP 50\n       1    1000      10       3    1010      10    1100\n",
     tof, 1, ", line 2", {"range 2 starting at 1010 ticks, before the 1020"}},
    {"decimal comma", "10,025 179\n", cw, 1, ", line 1", {"a comma", "a decimal comma is not read"}},
    {"four columns", "10 1 1 1\n", cw, 1, ", line 1", {"4 columns in \"10 1 1 1\"", "x y or x y sigma"}},
    {"columns changing", "10 1\n11 1 1\n", cw, 1, ", line 2", {"3 columns", "2 columns, as on the first line"}},
    {"a date is no number", "10 2020-01\n", cw, 1, ", line 1", {"\"2020-01\" in column 2"}},
    {"second bank of a text file", "10 1\n", cw, 2, ":", {"found a plain text pattern, which holds one bank"}},
    {"NUL bytes", std::string("10 1\n11\0 2\n", 10), cw, 1, ", line 2", {"a NUL byte in column 3", "looks binary"}},
    {"a line without end", std::string(70000, '7'), cw, 1, ", line 1", {"a line longer than 65536 characters"}},
};
// clang-format on

class BadPatternFile : public testing::TestWithParam<BadPattern> {};

// Runs once for each row. The checks are EXPECTs, so a wrong message shows all its mismatches in
// one run.
TEST_P(BadPatternFile, StopsWithOneMessageNamingFileLineFoundAndExpected) {
  const BadPattern& c = GetParam();
  const FileWith file("bad.pattern", c.content);
  const std::string message = input_error_of([&] { powder::read_pattern_file(file.path, c.abscissa, c.bank); });
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: the message has to open with the path as it was passed in, followed directly by the line
  // or the colon.
  EXPECT_EQ(message.rfind(file.path + c.where, 0), 0u) << message;
  // This and the next check hold every message to the same two-part form, even where a row lists
  // pieces from only one part.
  EXPECT_NE(message.find("found "), std::string::npos) << message;
  EXPECT_NE(message.find("; expected "), std::string::npos) << message;
  for (const std::string& piece : c.message) EXPECT_NE(message.find(piece), std::string::npos) << message;
}

// The last argument names each case after its label instead of its index, so a failure can be
// recognised and filtered by name. gtest takes only letters, digits and underscores there, hence
// the conversion.
INSTANTIATE_TEST_SUITE_P(Cases, BadPatternFile, testing::ValuesIn(bad_patterns),
                         [](const testing::TestParamInfo<BadPattern>& info) { return test_name_of(info.param.what); });

// A plain TEST beside the parameterised one: those cases run under the prefix Cases/, so the two
// suites stay distinct. These inputs have no content to put in a table row, and their messages are
// compared whole.
TEST(BadPatternFile, AMissingFileAndADirectoryAreNamed) {
  const TemporaryDirectory directory;
  // Only the path is formed; the file is not written, so opening it fails with the system's own
  // text, which the expected message quotes in parentheses.
  const std::string missing = directory.file("no_such.xye");
  EXPECT_EQ(input_error_of([&] { powder::read_pattern_file(missing, cw); }),
            missing + ": found no file that can be opened (No such file or directory); expected a readable file");
  // Opening a directory for reading can succeed on Linux, so it needs a message of its own, apart
  // from that of a failed open.
  EXPECT_EQ(input_error_of([&] { powder::read_pattern_file(directory.path.string(), cw); }),
            directory.path.string() + ": found a directory; expected a file to read");
}

}  // namespace
