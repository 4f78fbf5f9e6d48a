// Reading parameter_input.asc and advanced.asc.

#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "driver/run_parameters.h"
#include "numeric/program_stop.h"
#include "parameter_file_texts.h"
#include "scratch_directory.h"
#include "test_files.h"

namespace {

// Checks read_run_parameters, which takes the data file name and the Laue class from
// parameter_input.asc and four numbers from advanced.asc. The reader has no arguments and opens
// both files by their bare names, so each test first writes them to the scratch directory and then
// calls it. The constants below are valid lines of advanced.asc, named after their line number, so
// a test can spoil one value and leave the others good. A refused file name is reported in a box
// on standard output, the other stops on standard error.
const std::string line8 = "  5.0000        (rescale errors, for explanation see +)";
// The beginnings of these lines also serve as search keys in
// AnAdvancedFileEndingEarlyLacksItsValue, so a change to a number or to the blanks behind it must
// be made there too.
const std::string line13 = "40              (correlation-cutoff value, for explanation see *)";
const std::string line14 = "500000          (max Monte Carlo iterations, for explanation see **)";
const std::string line15 = "2               (tolerance, for explanation see **)";

const std::string extension_box =
    "\n\n***********************************************************\n\n"
    "ERROR IN PARAMETER_INPUT.ASC FILE:\n"
    "  The input powder data file must have either the extension\n"
    "  .hkl or .hkl_weight.\n"
    "***********************************************************\n\n";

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
  // The product is written out because the comparison is exact: the same multiplication gives the
  // same double.
  EXPECT_EQ(p.tol, 2.0 * 0.01);  // held as a fraction
}

TEST_F(RunParameterFiles, NumbersIgnoreTheWordsBehindThem) {
  write_parameter_input("data.hkl");
  // The first three values are fine in spite of the words behind them, so the stop is due to the
  // fourth alone. A number has to end at white space or at the end of the line.
  write_advanced("1.5e0", "  40 and further words", "7 iterations", "0.5e1%? no: this text is ignored");
  // The last value is glued to text: not a number.
  EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't read TOL.\n");
  // A plus sign and a missing leading zero are accepted: "+.5 percent" gives 0.5 and is held as
  // 0.005.
  write_advanced("1.5e0", "  40 and further words", "+7 iterations", "+.5 percent");
  const RunParameters p = read_run_parameters();
  EXPECT_EQ(p.sigma_multiply, 1.5);
  EXPECT_EQ(p.correlation_cutoff, 40.0);
  EXPECT_EQ(p.max_monte_iteration, 7);
  EXPECT_EQ(p.tol, 0.5 * 0.01);
}

TEST_F(RunParameterFiles, ANumberMayStandAfterEmptyLines) {
  // Line 13 empty: the cutoff is found on line 14, and the following values one line
  // further down.
  write_parameter_input("data.hkl");
  std::string text = advanced_text(line8, "", "33", "1000");
  // The 5 is the length of "1000\n", so the new line with the tolerance goes directly behind the
  // iteration limit, where the shifted reading expects it.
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
  // The end of the name decides the kind, so a.hkl_weight.hkl is covariance_form although it
  // contains the other extension. The name with a NUL needs its length, 7 + 1 + 16 = 24, because a
  // string made from the bare literal would end at the NUL.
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

TEST_F(RunParameterFiles, AVeryLongNameIsReadWhole) {
  // 3004 characters show that the name is not cut to a buffer of some fixed size.
  const std::string name = std::string(3000, 'n') + ".hkl";
  write_parameter_input(name + "  ");
  write_advanced();
  EXPECT_EQ(read_run_parameters().data_file_name, name);
}

TEST_F(RunParameterFiles, DosLineEndsReadAsUnixOnes) {
  // A carriage return left behind the name would hide its extension, and the file would be
  // refused.
  write_file("parameter_input.asc", with_dos_line_ends(parameter_input_text("data.hkl_weight", "b")));
  write_file("advanced.asc", with_dos_line_ends(advanced_text(line8, line13, line14, line15)));
  const RunParameters p = read_run_parameters();
  EXPECT_EQ(p.data_file_name, "data.hkl_weight");
  EXPECT_EQ(p.laue_class, 'b');
  EXPECT_EQ(p.tol, 2.0 * 0.01);
}

TEST_F(RunParameterFiles, AnEmptyLaueLineGivesTheLineFeed) {
  // The class is the first character after the name line, taken without skipping white space, so
  // an empty line yields its own line feed.
  write_parameter_input("data.hkl", "");
  write_advanced();
  EXPECT_EQ(read_run_parameters().laue_class, '\n');
}

TEST_F(RunParameterFiles, NamesWithoutEitherExtensionAreRejected) {
  write_advanced();
  // The extension is compared with regard to case, must stand at the very end, and needs at least
  // one character in front of it.
  for (const char* name : {"data.HKL", ".hkl", ".hkl_weight", "data.hkl.txt", "x_weight", "data.hkl_weigh", ""}) {
    write_parameter_input(name);
    EXPECT_STDOUT_STOP(read_run_parameters(), extension_box) << name;
  }
}

TEST_F(RunParameterFiles, AnEmptyParameterFileHasNoName) {
  // The missing name is treated as an empty one, so the run stops with the box and not with a
  // message about reading.
  write_file("parameter_input.asc", "");
  write_advanced();
  EXPECT_STDOUT_STOP(read_run_parameters(), extension_box);
}

TEST_F(RunParameterFiles, AFileEndingAfterTheNameHasNoLaueClass) {
  // The name is good and the file ends right behind it, so the run gets past the extension check
  // and stops at the next value.
  write_file("parameter_input.asc", "\n\n\n\nINPUT DATA FILE:\ndata.hkl\n");
  write_advanced();
  EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't read laue_class.\n");
}

TEST_F(RunParameterFiles, MissingFilesAreReportedInOrder) {
  EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't open file \"parameter_input.asc\" in mode \"r\".\n");
  write_advanced();
  EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't open file \"parameter_input.asc\" in mode \"r\".\n");
  // Up to here the missing parameter_input.asc was reported whether or not advanced.asc existed.
  // Now the roles are exchanged, so that the second file is the missing one.
  std::filesystem::remove(directory / "advanced.asc");
  // Both files are opened before either is read: a bad name is not reached.
  write_parameter_input("data.txt");
  EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't open file \"advanced.asc\" in mode \"r\".\n");
}

TEST_F(RunParameterFiles, ValuesThatAreNoUsableNumbersStopTheRun) {
  write_parameter_input("data.hkl");
  struct Case {
    int line;  // 8, 13, 14 or 15
    std::string text;
    std::string message;
  };
  // Words, nan, inf, hexadecimal and a comma within the number count as unreadable. Numbers that
  // are well formed but too large get a message of their own: 1e400 is above the largest double of
  // about 1.8e308, and 2147483648 is one more than a 32-bit int can hold. The iteration limit must
  // be a plain integer, so 5e5 and 500000.0 are refused too.
  const Case cases[] = {
      {8, "abc", "Couldn't read sigma_multiply.\n"},
      {8, "nan", "Couldn't read sigma_multiply.\n"},
      {8, "inf", "Couldn't read sigma_multiply.\n"},
      {8, "0x10", "Couldn't read sigma_multiply.\n"},
      {8, "1,5", "Couldn't read sigma_multiply.\n"},
      {8, "1e400", "Couldn't read sigma_multiply: the number is out of range.\n"},
      {13, "-1e999 percent", "Couldn't read correlation_cutoff: the number is out of range.\n"},
      {13, "forty", "Couldn't read correlation_cutoff.\n"},
      {14, "5e5", "Couldn't read max_monte_iteration.\n"},
      {14, "500000.0", "Couldn't read max_monte_iteration.\n"},
      {14, "2147483648", "Couldn't read max_monte_iteration: the number is out of range.\n"},
      {14, "-2147483649", "Couldn't read max_monte_iteration: the number is out of range.\n"},
      {15, "two", "Couldn't read TOL.\n"},
      {15, "-NaN", "Couldn't read TOL.\n"},
  };
  for (const Case& c : cases) {
    // Only the line under test is replaced. The others keep valid texts, so the message can only
    // be about the spoiled value.
    write_advanced(c.line == 8 ? c.text : line8, c.line == 13 ? c.text : line13, c.line == 14 ? c.text : line14,
                   c.line == 15 ? c.text : line15);
    EXPECT_STDERR_STOP(read_run_parameters(), c.message) << c.text;
  }
}

TEST_F(RunParameterFiles, AnAdvancedFileEndingEarlyLacksItsValue) {
  write_parameter_input("data.hkl");
  const std::string full = advanced_text(line8, line13, line14, line15);
  struct Case {
    std::string cut_before;
    std::string message;
  };
  const Case cases[] = {
      {"  5.0000", "Couldn't read sigma_multiply.\n"},
      {"40  ", "Couldn't read correlation_cutoff.\n"},
      {"500000 ", "Couldn't read max_monte_iteration.\n"},
      {"2  ", "Couldn't read TOL.\n"},
  };
  for (const Case& c : cases) {
    // The file is cut just before the first place where the key occurs. The blanks in the keys
    // keep them from matching elsewhere, and a key that is not found would leave the file whole,
    // as substr then takes everything.
    write_file("advanced.asc", full.substr(0, full.find(c.cut_before)));
    EXPECT_STDERR_STOP(read_run_parameters(), c.message) << c.cut_before;
  }
  write_file("advanced.asc", "");
  EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't read sigma_multiply.\n");
}

TEST_F(RunParameterFiles, AnIterationLimitBelowOneIsRefused) {
  // The sampler stops when its iteration count reaches the limit, which it never
  // reaches from 1 upward when the limit is below 1.
  write_parameter_input("data.hkl");
  // -2147483648 is the smallest 32-bit int. It passes the range check that refuses -2147483649 and
  // is stopped only by the demand for at least 1.
  for (const char* limit : {"0", "-7", "-2147483648"}) {
    write_advanced(line8, line13, limit, line15);
    EXPECT_STDERR_STOP(read_run_parameters(), "Couldn't read max_monte_iteration: it must be at least 1.\n") << limit;
  }
  // 1 is the smallest limit accepted, which pins the check to "below 1".
  write_advanced(line8, line13, "1", line15);
  EXPECT_EQ(read_run_parameters().max_monte_iteration, 1);
}

}  // namespace
