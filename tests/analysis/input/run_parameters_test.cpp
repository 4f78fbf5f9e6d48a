// Reading parameter_input.asc and advanced.asc.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "console_capture.h"
#include "input/run_parameters.h"
#include "numeric/program_stop.h"
#include "parameter_file_texts.h"
#include "scratch_directory.h"
#include "test_files.h"

namespace {

// Sound values for the four lines that are read from advanced.asc. A test replaces the one it is
// about and keeps the others, so that a stop can come only from the replaced line.
const std::string line8 = "  5.0000        (rescale errors, for explanation see +)";
const std::string line13 = "40              (correlation-cutoff value, for explanation see *)";
const std::string line14 = "500000          (max Monte Carlo iterations, for explanation see **)";
const std::string line15 = "2               (tolerance, for explanation see **)";

// This box goes to standard output without a detail line, unlike the messages about single values,
// which go to standard error with one.
const std::string extension_box =
    "\n\n***********************************************************\n\n"
    "ERROR IN PARAMETER_INPUT.ASC FILE:\n"
    "  The input powder data file must have either the extension\n"
    "  .hkl or .hkl_weight.\n"
    "***********************************************************\n\n";

// The message with the line "vantrel: " + detail below it: a regular expression for a
// death test, the message and the literal parts of the detail matched exactly.
std::string message_and_detail(const std::string& message, const std::string& detail_pattern) {
  // The pattern from exactly() ends in its anchor. That last character is cut off so that the
  // detail line can follow, and the anchor is put back at the very end.
  const std::string literal = exactly(message);
  return literal.substr(0, literal.size() - 1) + "vantrel: " + detail_pattern + "\n$";
}

// Drops the anchors at both ends, so that the escaped text can stand in the middle of a longer
// pattern or be joined to one.
std::string literal(const std::string& text) {
  const std::string pattern = exactly(text);
  return pattern.substr(1, pattern.size() - 2);
}

// Expands without a closing semicolon, so that a caller can stream the failing case into it with
// <<.
#define EXPECT_STOP_WITH_DETAIL(statement, message, detail_pattern) \
  EXPECT_STDERR_STOP_MATCHING(statement, message_and_detail(message, detail_pattern))

// read_run_parameters() takes no path, so each test first has to write both files under their
// fixed names. A test that omits one does so to provoke the stop.
class RunParameterFiles : public ScratchDirectory {
 protected:
  void write_parameter_input(const std::string& name_line, const std::string& letter_line = "o") {
    write_file("parameter_input.asc", parameter_input_text(name_line, letter_line));
  }
  void write_advanced(const std::string& a = line8, const std::string& b = line13, const std::string& c = line14,
                      const std::string& d = line15) {
    write_file("advanced.asc", advanced_text(a, b, c, d));
  }
};

TEST_F(RunParameterFiles, ReadsTheFilesTheFrontEndWrites) {
  write_parameter_input("somename.hkl_weight", "h");
  write_advanced();
  const RunParameters p = read_run_parameters();
  EXPECT_EQ(p.data_file_name, "somename.hkl_weight");
  EXPECT_EQ(p.data_file_kind, DataFileKind::weight_form);
  EXPECT_EQ(p.laue_class, 'h');
  EXPECT_EQ(p.sigma_multiply, 5.0);
  EXPECT_EQ(p.correlation_cutoff, 40.0);
  EXPECT_EQ(p.max_monte_iteration, 500000);
  EXPECT_EQ(p.tol, 2.0 * 0.01);  // held as a fraction
}

// One value of advanced.asc and what the reader makes of it: the value read, or the
// message of the stop.
struct ValueCase {
  int line;  // 8 sigma_multiply, 13 correlation_cutoff, 14 max_monte_iteration, 15 TOL
  std::string text;
  // Ignored when message is set; those cases carry 0 as a filler.
  double value;         // read as it stands in the file (TOL in percent)
  std::string message;  // empty when the value is read
};

// Returns every value as a double, so that one comparison serves all four lines. A 32-bit
// iteration limit converts without loss.
double value_on_line(const RunParameters& p, int line) {
  switch (line) {
    case 8: return p.sigma_multiply;
    case 13: return p.correlation_cutoff;
    case 14: return p.max_monte_iteration;
    default: return p.tol;
  }
}

// What the record holds for a value read from the line: TOL is held as a fraction.
double held(double value, int line) { return line == 15 ? value * 0.01 : value; }

// These are the messages for text that is no usable number. A number that is too large gets a
// different ending, with a colon and the reason in place of the full stop.
const std::string sigma_unread = "Couldn't read sigma_multiply.\n";
const std::string cutoff_unread = "Couldn't read correlation_cutoff.\n";
const std::string iterations_unread = "Couldn't read max_monte_iteration.\n";
const std::string tol_unread = "Couldn't read TOL.\n";

// What follows the number decides whether it counts. A comma before a blank is explanation, but
// before a digit it is a decimal or grouping mark: "40, the default" reads as 40 and "1,5" is
// refused. Likewise "2days" reads as 2, while "1.5d0" looks like an exponent and is refused.
TEST_F(RunParameterFiles, AValueIsTheNumberAtTheStartOfItsLine) {
  write_parameter_input("data.hkl");
  const ValueCase cases[] = {
      // The explanation behind a number is ignored, however it begins.
      {8, "1.5e0", 1.5, ""},
      {13, "  40 and further words", 40, ""},
      {13, "40abc and further words", 40, ""},
      {13, "40%", 40, ""},
      {13, "40, the default", 40, ""},
      {13, "40.5.1", 40.5, ""},
      {8, "  .5", 0.5, ""},
      {8, "5.", 5, ""},
      {8, "-0", -0.0, ""},
      {8, "+3", 3, ""},
      {8, "\t2.5E+1\r", 25, ""},
      {8, "1e-400 rounds to zero", 0, ""},
      {15, "2 percent", 2, ""},
      {15, "+.5 percent", 0.5, ""},
      {8, "2x the errors", 2, ""},
      {8, "2 d0", 2, ""},
      {8, "2days", 2, ""},
      {14, "500000.7   (iterations)", 500000, ""},
      {14, "500000.", 500000, ""},
      {14, "+7 iterations", 7, ""},
      {14, "2147483647", INT32_MAX, ""},
      {14, "2147483647.9", INT32_MAX, ""},
      // No number at the start.
      {8, "abc", 0, sigma_unread},
      {14, "x500000", 0, iterations_unread},
      {13, "------------------------------------------------------", 0, cutoff_unread},
      {8, ".", 0, sigma_unread},
      {8, "- 5", 0, sigma_unread},
      {8, "+-5", 0, sigma_unread},
      {14, ".5", 0, iterations_unread},
      {13, "forty", 0, cutoff_unread},
      {8, "nan", 0, sigma_unread},
      {15, "-NaN", 0, tol_unread},
      {8, "inf", 0, sigma_unread},
      {13, "-Infinity", 0, cutoff_unread},
      // A number that goes on in a notation not read: its leading part is not what
      // the writer meant.
      {8, "0x10", 0, sigma_unread},
      {8, "0x1p3", 0, sigma_unread},
      {14, "0X7FFF", 0, iterations_unread},
      {8, "1e", 0, sigma_unread},
      {8, "1e+", 0, sigma_unread},
      {15, "2E-x", 0, tol_unread},
      {8, "1.5d0", 0, sigma_unread},
      {13, "4D+1", 0, cutoff_unread},
      {8, "1,5", 0, sigma_unread},
      {14, "500,000", 0, iterations_unread},
      {14, "5e5", 0, iterations_unread},
      {14, "5.0E5 iterations", 0, iterations_unread},
      {14, "5e", 0, iterations_unread},
      {14, "5d5", 0, iterations_unread},
      // Beyond a double or 32 bits.
      {8, "1e400", 0, "Couldn't read sigma_multiply: the number is out of range.\n"},
      {13, "-1e999 percent", 0, "Couldn't read correlation_cutoff: the number is out of range.\n"},
      {15, "1e400abc", 0, "Couldn't read TOL: the number is out of range.\n"},
      {14, "2147483648", 0, "Couldn't read max_monte_iteration: the number is out of range.\n"},
      {14, "-2147483649 iterations", 0, "Couldn't read max_monte_iteration: the number is out of range.\n"},
      {14, "99999999999.5", 0, "Couldn't read max_monte_iteration: the number is out of range.\n"},
  };
  for (const ValueCase& c : cases) {
    // Only the line under test is replaced; the other three stay sound.
    write_advanced(c.line == 8 ? c.text : line8, c.line == 13 ? c.text : line13, c.line == 14 ? c.text : line14,
                   c.line == 15 ? c.text : line15);
    if (c.message.empty()) {
      const RunParameters p = read_run_parameters();
      EXPECT_EQ(value_on_line(p, c.line), held(c.value, c.line)) << c.text;
      // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of "-0" needs a check of its own.
      EXPECT_EQ(std::signbit(value_on_line(p, c.line)), std::signbit(c.value)) << c.text;
      // The lines after the value are read as usual.
      if (c.line != 15) {
        EXPECT_EQ(p.tol, 2.0 * 0.01) << c.text;
      }
    } else {
      // Only the form of the detail is checked here; its exact wording is the subject of a later
      // test.
      EXPECT_STOP_WITH_DETAIL(read_run_parameters(), c.message, "advanced\\.asc, line [0-9]+: found .*; expected .*")
          << c.text;
    }
  }
}

TEST_F(RunParameterFiles, ANumberMayStandAfterEmptyLines) {
  // Line 13 empty: the cutoff is found on line 14, and the following values one line
  // further down.
  write_parameter_input("data.hkl");
  std::string text = advanced_text(line8, "", "33", "1000");
  text.insert(text.find("1000\n") + 5, "3\n");
  write_file("advanced.asc", text);
  const RunParameters p = read_run_parameters();
  EXPECT_EQ(p.correlation_cutoff, 33.0);
  EXPECT_EQ(p.max_monte_iteration, 1000);
  EXPECT_EQ(p.tol, 3.0 * 0.01);
}

TEST_F(RunParameterFiles, TheNameLineLosesTrailingWhiteSpaceOnly) {
  write_advanced();
  struct Case {
    std::string line;
    std::string name;
    DataFileKind kind;
  };
  // Leading blanks belong to the name, and the kind follows the last extension: a.hkl_weight.hkl
  // is a covariance file. The count 24 is needed for the NUL case, since a string built from the
  // bare literal would end at the NUL and never test it.
  const Case cases[] = {
      {"data.hkl   \t", "data.hkl", DataFileKind::covariance_form},
      {"  lead.hkl", "  lead.hkl", DataFileKind::covariance_form},
      {"x.hkl_weight", "x.hkl_weight", DataFileKind::weight_form},
      {"a.hkl_weight.hkl", "a.hkl_weight.hkl", DataFileKind::covariance_form},
      {"sub/dir name.hkl_weight \t ", "sub/dir name.hkl_weight", DataFileKind::weight_form},
      {std::string("cut.hkl\0rest of the line", 24), "cut.hkl", DataFileKind::covariance_form},
  };
  for (const Case& c : cases) {
    write_parameter_input(c.line, "t");
    const RunParameters p = read_run_parameters();
    EXPECT_EQ(p.data_file_name, c.name) << c.line;
    EXPECT_EQ(p.data_file_kind, c.kind) << c.line;
    EXPECT_EQ(p.laue_class, 't') << c.line;  // a NUL does not shift the lines after it
  }
}

// The name has 3004 characters, and the two blanks behind it must still be removed.
TEST_F(RunParameterFiles, AVeryLongNameIsReadWhole) {
  const std::string name = std::string(3000, 'n') + ".hkl";
  write_parameter_input(name + "  ");
  write_advanced();
  EXPECT_EQ(read_run_parameters().data_file_name, name);
}

// A carriage return left on the name would hide its extension and stop the program, so reading the
// name at all shows that it was removed.
TEST_F(RunParameterFiles, DosLineEndsReadAsUnixOnes) {
  write_file("parameter_input.asc", with_dos_line_ends(parameter_input_text("data.hkl_weight", "b")));
  write_file("advanced.asc", with_dos_line_ends(advanced_text(line8, line13, line14, line15)));
  const RunParameters p = read_run_parameters();
  EXPECT_EQ(p.data_file_name, "data.hkl_weight");
  EXPECT_EQ(p.laue_class, 'b');
  EXPECT_EQ(p.tol, 2.0 * 0.01);
}

// The class is the first character of its line, and on an empty line that is the line feed. The
// reader accepts it without a stop.
TEST_F(RunParameterFiles, AnEmptyLaueLineGivesTheLineFeed) {
  write_parameter_input("data.hkl", "");
  write_advanced();
  EXPECT_EQ(read_run_parameters().laue_class, '\n');
}

// The extension is case-sensitive, must end the name and must have something before it: ".hkl"
// alone is refused. The last case is an empty name line.
TEST_F(RunParameterFiles, NamesWithoutEitherExtensionAreRejected) {
  write_advanced();
  for (const char* name : {"data.HKL", ".hkl", ".hkl_weight", "data.hkl.txt", "x_weight", "data.hkl_weigh", ""}) {
    write_parameter_input(name);
    EXPECT_STDOUT_STOP(read_run_parameters(), extension_box) << name;
  }
}

// A name that cannot be read counts as an empty one and leads to the same box, not to a message
// about the end of the file.
TEST_F(RunParameterFiles, AnEmptyParameterFileHasNoName) {
  write_file("parameter_input.asc", "");
  write_advanced();
  EXPECT_STDOUT_STOP(read_run_parameters(), extension_box);
}

TEST_F(RunParameterFiles, AFileEndingAfterTheNameHasNoLaueClass) {
  write_file("parameter_input.asc", "\n\n\n\nINPUT DATA FILE:\ndata.hkl\n");
  write_advanced();
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), "Couldn't read laue_class.\n",
                          literal("parameter_input.asc: the file ends at line 7; expected the letter of the Laue class "
                                  "at the start of line 9"));
}

// The message names the file; the line below it says why and where vantrel must run.
TEST_F(RunParameterFiles, MissingFilesAreReportedInOrder) {
  // The same advice follows each of the failures below, whether the file is missing or is a
  // folder.
  const std::string hint = literal(
      ". Start vantrel in the folder that holds parameter_input.asc, advanced.asc and the data file named on line 6 "
      "of parameter_input.asc (vantrel_gsas writes all three)");
  const std::string parameter_message = "Couldn't open file \"parameter_input.asc\" in mode \"r\".\n";
  // With both files missing, parameter_input.asc is the one reported, which shows that it is
  // opened first.
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), parameter_message, "parameter_input\\.asc: No such file or directory" + hint);
  write_advanced();
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), parameter_message, "parameter_input\\.asc: No such file or directory" + hint);
  // The name has to be free twice: first for the case of the missing file, then for the folder
  // created under it.
  std::filesystem::remove(directory / "advanced.asc");
  // Both files are opened before either is read: a bad name is not reached.
  write_parameter_input("data.txt");
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), "Couldn't open file \"advanced.asc\" in mode \"r\".\n",
                          "advanced\\.asc: No such file or directory" + hint);
  // A folder of the name is no file to read.
  std::filesystem::create_directory(directory / "advanced.asc");
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), "Couldn't open file \"advanced.asc\" in mode \"r\".\n",
                          "advanced\\.asc: a folder, not a file" + hint);
}

// The line below the message names the file, the line on which the value was sought,
// the text found there and what must stand there.
TEST_F(RunParameterFiles, TheDetailNamesTheFileTheLineTheTextAndWhatIsExpected) {
  write_parameter_input("data.hkl");
  struct Case {
    std::string a, b, c, d;  // lines 8, 13, 14, 15
    const char* message;
    const char* detail;
  };
  const Case cases[] = {
      {line8, line13, line14, "two percent", "Couldn't read TOL.\n",
       "advanced.asc, line 15: found \"two percent\"; expected a number at the start of the line, the tolerance in "
       "percent (vantrel_gsas writes 2)"},
      {"\t5,0", line13, line14, line15, "Couldn't read sigma_multiply.\n",
       "advanced.asc, line 8: found \"5,0\"; expected a number at the start of the line, the factor on every "
       "standard deviation (vantrel_gsas writes 5)"},
      {line8, "", "", "x40", "Couldn't read correlation_cutoff.\n",
       "advanced.asc, line 15: found \"x40\"; expected a number at the start of the line, the cutoff in percent "
       "(vantrel_gsas writes 40), on line 13 (empty lines before it are passed over)"},
      {line8, line13, "0", line15, "Couldn't read max_monte_iteration: it must be at least 1.\n",
       "advanced.asc, line 14: found \"0\"; expected a whole number of at least 1 at the start of the line "
       "(vantrel_gsas writes 500000)"},
      {line8, "1e999", line14, line15, "Couldn't read correlation_cutoff: the number is out of range.\n",
       "advanced.asc, line 13: found \"1e999\"; expected a number at the start of the line, the cutoff in percent "
       "(vantrel_gsas writes 40)"},
  };
  for (const Case& c : cases) {
    write_advanced(c.a, c.b, c.c, c.d);
    EXPECT_STOP_WITH_DETAIL(read_run_parameters(), c.message, literal(c.detail)) << c.detail;
  }
  // A text of control characters and more than 60 characters is shown escaped and cut.
  write_advanced(line8, line13, line14, std::string("\x01") + std::string(70, 'y'));
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), "Couldn't read TOL.\n",
                          literal("advanced.asc, line 15: found \"\\x01" + std::string(59, 'y') + "...\"; expected") + ".*");
}

TEST_F(RunParameterFiles, AnAdvancedFileEndingEarlyLacksItsValue) {
  write_parameter_input("data.hkl");
  const std::string full = advanced_text(line8, line13, line14, line15);
  struct Case {
    std::string cut_before;
    std::string message;
  };
  // The blanks in a search text matter, because find() takes the first match and a bare digit
  // could match earlier in the file.
  const Case cases[] = {
      {"  5.0000", "Couldn't read sigma_multiply.\n"},
      {"40  ", "Couldn't read correlation_cutoff.\n"},
      {"500000 ", "Couldn't read max_monte_iteration.\n"},
      {"2  ", "Couldn't read TOL.\n"},
  };
  for (const Case& c : cases) {
    // Keeps everything in front of the value, so the lines before it are still sound and the stop
    // belongs to this value alone.
    write_file("advanced.asc", full.substr(0, full.find(c.cut_before)));
    EXPECT_STOP_WITH_DETAIL(read_run_parameters(), c.message,
                            "advanced\\.asc: the file ends at line [0-9]+, before the value; expected .*")
        << c.cut_before;
  }
  write_file("advanced.asc", "");
  EXPECT_STOP_WITH_DETAIL(read_run_parameters(), "Couldn't read sigma_multiply.\n",
                          "advanced\\.asc: the file ends at line 1, before the value; expected .*, on line 8 .*");
}

TEST_F(RunParameterFiles, AnIterationLimitBelowOneIsRefused) {
  // The sampler stops when its iteration count reaches the limit, which it never
  // reaches from 1 upward when the limit is below 1.
  write_parameter_input("data.hkl");
  // The last value is the smallest 32-bit integer. It is in range and therefore gets the message
  // about the minimum; one less is reported as out of range in the table above.
  for (const char* limit : {"0", "-7", "-2147483648"}) {
    write_advanced(line8, line13, limit, line15);
    EXPECT_STOP_WITH_DETAIL(read_run_parameters(), "Couldn't read max_monte_iteration: it must be at least 1.\n",
                            "advanced\\.asc, line 14: found .*")
        << limit;
  }
  // The smallest limit accepted, so the bound itself is included.
  write_advanced(line8, line13, "1", line15);
  EXPECT_EQ(read_run_parameters().max_monte_iteration, 1);
}

}  // namespace
