// The analysis program as a command-line tool: the usage and the version without a
// run, mistakes on the command line refused before anything is read or written, and
// the progress line that a terminal shows during a long run and that nothing else
// ever sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process_runner.h"
#include "terminal_runner.h"
#include "test_files.h"
#include "vantrel_version.h"

namespace {

namespace fs = std::filesystem;

const std::string vantrel = VANTREL_PROGRAM;
const fs::path weight_example = fs::path(VANTREL_SOURCE_DIR) / "examples" / "pbca_weight";
const std::string earlier_table = "the table.asc of an earlier run\n";
const std::string usage_lines =
    "Usage: vantrel [--integration=orthant | --integration=sampling]\n       vantrel --help | --version\n";

// The bundled weight-form example, ready to run, beside a table.asc of an earlier run.
void prepare_example(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(weight_example))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  write_file(folder / "table.asc", earlier_table);
}

// Every file of the folder with its content.
std::vector<std::pair<std::string, std::string>> folder_contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

TEST(AnalysisCommandLine, HelpAndVersionAnswerWithoutARun) {
  TemporaryDirectory dir;
  prepare_example(dir.path);
  const auto before = folder_contents(dir.path);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"-h"}, {"-h", "--bogus"}}) {
    const ProcessResult run = run_process({.program = vantrel, .arguments = arguments, .working_directory = dir.path});
    EXPECT_EQ(run.exit_status, 0) << arguments[0];
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(usage_lines, 0), 0u) << run.out;
    // What it reads and writes, every Laue letter with its table, both integration
    // methods, where to read more.
    for (const char* part :
         {"parameter_input.asc", "advanced.asc", ".hkl_weight", "table.asc", "  o  orthorhombic", "111 symbols",
          "  --integration=orthant\n", "(the default)", "  --integration=sampling\n", "importance sampling",
          "  b  monoclinic (unique axis b)", "  c  monoclinic (unique axis c)", "  a  monoclinic (unique axis a)",
          "  t  tetragonal", "  r  trigonal (hexagonal axis settings assumed)", "  h  hexagonal", "  d  cubic",
          "  x  trigonal and hexagonal together               10 symbols", "symbols.asc", "Exit status: 0", "README.md"})
      EXPECT_TRUE(contains(run.out, part)) << part;
    EXPECT_FALSE(contains(run.out, "Vantrel Version 2006")) << "no run";
  }
  const ProcessResult version =
      run_process({.program = vantrel, .arguments = {"--version"}, .working_directory = dir.path});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, std::string("vantrel ") + VANTREL_VERSION + "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(folder_contents(dir.path), before) << "neither read nor wrote a file of the folder";
}

TEST(AnalysisCommandLine, MistakesGiveTheUsageOnStandardErrorAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "vantrel: unknown option --frobnicate\n"},
      {{"-x", "table.asc"}, "vantrel: unknown option -x\n"},
      {{"-"}, "vantrel: unknown option -\n"},
      {{"table.asc"}, "vantrel: unexpected argument 'table.asc'"},
      {{"--"}, "vantrel: unexpected argument '--'"},
      {{"--integration=gibbs"}, "vantrel: unknown integration method 'gibbs': choose orthant or sampling\n"},
      {{"--integration="}, "vantrel: unknown integration method '': choose orthant or sampling\n"},
      {{"--integration"}, "vantrel: --integration needs a method: --integration=orthant or --integration=sampling\n"},
      {{"--integration=orthant", "table.asc"}, "vantrel: unexpected argument 'table.asc'"},
      {{"--integration=sampling", "--integrate=orthant"}, "vantrel: unknown option --integrate=orthant\n"},
  };
  TemporaryDirectory dir;
  prepare_example(dir.path);
  const auto before = folder_contents(dir.path);
  for (const Case& c : cases) {
    const ProcessResult run =
        run_process({.program = vantrel, .arguments = c.arguments, .working_directory = dir.path});
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_TRUE(contains(run.err, "\n" + usage_lines)) << run.err;
  }
  EXPECT_EQ(folder_contents(dir.path), before) << "no run was started";
}

// Each message keeps its words and its stream; one line on standard error below it
// names the file, the line, the text found there and what is expected, or what to do.
TEST(AnalysisInputFailures, SayWhereAndWhatIsExpected) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path& folder);
    const char* out;  // a part of standard output
    const char* err;  // all of standard error
  };
  // The empty folder holds no earlier table; every other spoilt run leaves it alone.
  const std::string empty_folder = "an empty folder";
  const Case cases[] = {
      {empty_folder.c_str(), [](const fs::path& folder) { fs::remove_all(folder), fs::create_directory(folder); }, "",
       "Couldn't open file \"parameter_input.asc\" in mode \"r\".\n"
       "vantrel: parameter_input.asc: No such file or directory. Start vantrel in the folder that holds "
       "parameter_input.asc, advanced.asc and the data file named on line 6 of parameter_input.asc (vantrel_gsas "
       "writes all three)\n"},
      {"an upper-case letter",
       [](const fs::path& folder) {
         std::string text = read_file(folder / "parameter_input.asc");
         text.replace(text.find("LAUE CLASS:\no"), 13, "LAUE CLASS:\nO");
         write_file(folder / "parameter_input.asc", text);
       },
       "laue_class_symbol not valid\n",
       "vantrel: parameter_input.asc, line 9: found \"O\"; expected one lower-case letter of a Laue class at the start "
       "of the line: o, b, c, a, t, r, h, x, d (vantrel --help says what each means)\n"},
      {"a tolerance in words",
       [](const fs::path& folder) {
         std::string text = read_file(folder / "advanced.asc");
         text.replace(text.find("2               (tolerance"), 1, "two");
         write_file(folder / "advanced.asc", text);
       },
       "",
       "Couldn't read TOL.\n"
       "vantrel: advanced.asc, line 15: found \"two               (tolerance, for explanation see **)\"; expected a "
       "number at the start of the line, the tolerance in percent (vantrel_gsas writes 2)\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    prepare_example(dir.path);
    c.spoil(dir.path);
    const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
    EXPECT_EQ(run.exit_status, 1) << c.what;
    EXPECT_TRUE(contains(run.out, c.out)) << c.what << "\n" << run.out;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(read_file(dir.path / "table.asc"), c.what == empty_folder ? "" : earlier_table) << c.what;
  }
}

TEST(AnalysisCommandLine, TheIntegrationMethodIsChosenOnTheCommandLineOrthantByDefault) {
  // The last method named counts; --integration=orthant is the run without the option.
  struct Run {
    std::vector<std::string> arguments;
    ProcessResult result;
    std::string table;
  };
  std::vector<Run> runs = {{{}, {}, ""},
                           {{"--integration=orthant"}, {}, ""},
                           {{"--integration=orthant", "--integration=sampling"}, {}, ""},
                           {{"--integration=sampling"}, {}, ""}};
  for (Run& r : runs) {
    TemporaryDirectory dir;
    prepare_example(dir.path);
    r.result = run_process({.program = vantrel, .arguments = r.arguments, .working_directory = dir.path});
    ASSERT_EQ(r.result.exit_status, 0) << r.result.out << r.result.err;
    r.table = read_file(dir.path / "table.asc");
  }
  EXPECT_EQ(runs[1].result.out, runs[0].result.out);
  EXPECT_EQ(runs[1].table, runs[0].table);
  EXPECT_EQ(runs[3].result.out, runs[2].result.out);
  EXPECT_EQ(runs[3].table, runs[2].table);
  EXPECT_NE(runs[3].table, runs[0].table) << "the two methods give scores that differ in their last digits";
}

TEST(AnalysisCommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    const ProcessResult run =
        run_process({.program = "/bin/sh", .arguments = {"-c", "exec \"$0\" \"$1\" >/dev/full", vantrel, option}});
    EXPECT_EQ(run.exit_status, 1) << option;
  }
}

// By importance sampling the bundled example runs for about a second: long enough for
// several drawings of the progress line (the orthant integrals take a tenth of that).
// Its run through pipes is the reference every terminal run must keep.
class AnalysisProgress : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    reference_ = new Reference;
    prepare_example(reference_->dir.path);
    const ProcessResult run = run_process(
        {.program = vantrel, .arguments = {"--integration=sampling"}, .working_directory = reference_->dir.path});
    reference_->status = run.exit_status;
    reference_->out = run.out;
    reference_->err = run.err;
    reference_->table = read_file(reference_->dir.path / "table.asc");
  }
  static void TearDownTestSuite() {
    delete reference_;
    reference_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(reference_->status, 0) << reference_->out << reference_->err;
    prepare_example(dir_.path);
  }

  TerminalResult run_at_terminal(bool output_on_terminal) {
    return run_on_terminal({.program = vantrel,
                            .arguments = {"--integration=sampling"},
                            .working_directory = dir_.path,
                            .output_on_terminal = output_on_terminal});
  }

  struct Reference {
    TemporaryDirectory dir;
    int status = -1;
    std::string out, err, table;
  };
  static Reference* reference_;
  TemporaryDirectory dir_;
};

AnalysisProgress::Reference* AnalysisProgress::reference_ = nullptr;

// "integrals 5120 of 14430   P c  -  -": the count of symbol integrals (130 blocks
// times 111 symbols) and the symbol being scored, somewhere in the text. Matched by
// hand: GCC 12's <regex> draws a false -Wmaybe-uninitialized in the sanitizer build.
bool shows_progress(const std::string& text) {
  const std::string head = "integrals ", middle = " of 14430   ";
  for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    size_t p = at + head.size();
    const size_t digits = p;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
    if (p == digits || text.compare(p, middle.size(), middle) != 0) continue;
    p += middle.size();
    if (p + 2 < text.size() && std::isupper(static_cast<unsigned char>(text[p])) && text[p + 1] == ' ' &&
        std::string_view("-abcdefghijklmnopqrstuvwxyz0123456789() ").find(text[p + 2]) != std::string_view::npos)
      return true;
  }
  return false;
}

TEST_F(AnalysisProgress, NothingExtraReachesAPipe) {
  EXPECT_EQ(reference_->err, "");
  EXPECT_FALSE(contains(reference_->out, "integrals 0 of")) << reference_->out;
  EXPECT_FALSE(contains(reference_->out, "\b"));
}

TEST_F(AnalysisProgress, ATerminalSeesTheCountAndTheSymbolUntilTheLineIsErased) {
  const auto start = std::chrono::steady_clock::now();
  const TerminalResult run = run_at_terminal(false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(run.started) << run.problem;
  ASSERT_EQ(run.exit_status, 0) << run.terminal;
  EXPECT_TRUE(shows_progress(run.terminal)) << run.terminal;
  // Redrawn in place: every drawing but the first starts by going back over the last.
  EXPECT_TRUE(contains(run.terminal, "\bintegrals ")) << run.terminal;
  // A few drawings a second at most: four, and one more for the count of base integrals.
  double drawings = 0;
  for (size_t at = run.terminal.find(" of "); at != std::string::npos; at = run.terminal.find(" of ", at + 1))
    ++drawings;
  EXPECT_GE(drawings, 2);
  EXPECT_LE(drawings, 4 * seconds + 1) << "in " << seconds << " s";
  // Erased at the end, and never wider than a terminal line, where backspaces would
  // stop at the line's start.
  EXPECT_TRUE(screen_lines(run.terminal).empty()) << run.terminal;
  EXPECT_LT(widest_column(run.terminal), 80u);
  // Standard output and the table are those of the run through pipes, byte for byte.
  EXPECT_EQ(run.out, reference_->out);
  EXPECT_EQ(read_file(dir_.path / "table.asc"), reference_->table);
}

TEST_F(AnalysisProgress, AtAConsoleTheScreenEndsAsWithoutProgress) {
  // Standard output on the same terminal: the progress goes between its lines and
  // after the open "calculated...." line, and leaves the screen as the output alone.
  const TerminalResult run = run_at_terminal(true);
  ASSERT_TRUE(run.started) << run.problem;
  ASSERT_EQ(run.exit_status, 0) << run.terminal;
  EXPECT_TRUE(shows_progress(run.terminal)) << run.terminal;
  EXPECT_EQ(screen_lines(run.terminal), screen_lines(reference_->out)) << run.terminal;
  EXPECT_EQ(read_file(dir_.path / "table.asc"), reference_->table);
}

}  // namespace
