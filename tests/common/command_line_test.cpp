// The one rule of both command lines, run as processes: --help and --version answer
// wherever they stand before "--"; options and plain arguments in any order; "--" ends
// the options, and a program without plain arguments refuses it; any other mistake
// gives the usage on standard error and status 2, and no run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"
#include "vantrel_version.h"

namespace {

enum class Answer { help, version, mistake, run };

struct Expected {
  Answer answer;
  const char* text;  // mistake: the problem after "NAME: "; run: how the run begins on standard output
};

struct Case {
  std::vector<std::string> arguments;
  Expected vantrel;
  Expected vantrel_gsas;
};

const Case cases[] = {
    {{"--help"}, {Answer::help, ""}, {Answer::help, ""}},
    {{"-h"}, {Answer::help, ""}, {Answer::help, ""}},
    {{"--version"}, {Answer::version, ""}, {Answer::version, ""}},
    // Help and version win wherever they stand, over every mistake beside them.
    {{"--help", "extra"}, {Answer::help, ""}, {Answer::help, ""}},
    {{"extra", "--help"}, {Answer::help, ""}, {Answer::help, ""}},
    {{"--bogus", "-h"}, {Answer::help, ""}, {Answer::help, ""}},
    {{"one", "two", "--version"}, {Answer::version, ""}, {Answer::version, ""}},
    {{"--version", "--help"}, {Answer::version, ""}, {Answer::version, ""}},
    // After "--" nothing is an option: for vantrel "--" itself is the mistake.
    {{"--", "--help"},
     {Answer::mistake, "unexpected argument '--': a run takes no arguments"},
     {Answer::run, " The gsas directory is --help/\n"}},
    {{"--"}, {Answer::mistake, "unexpected argument '--': a run takes no arguments"},
     {Answer::run, " The gsas directory is /usr/local/gsas/exe/\n"}},
    {{"--bogus"}, {Answer::mistake, "unknown option --bogus"}, {Answer::mistake, "unknown option --bogus"}},
    {{"-"}, {Answer::mistake, "unknown option -"}, {Answer::mistake, "unknown option -"}},
    {{"folder"}, {Answer::mistake, "unexpected argument 'folder': a run takes no arguments"},
     {Answer::run, " The gsas directory is folder/\n"}},
    {{"folder", "--bogus"}, {Answer::mistake, "unexpected argument 'folder': a run takes no arguments"},
     {Answer::mistake, "unknown option --bogus"}},
    {{"one", "two"}, {Answer::mistake, "unexpected argument 'one': a run takes no arguments"},
     {Answer::mistake, "one GSAS_DIRECTORY only, not also 'two'"}},
    // An option may follow the plain argument.
    {{"folder", "--variance=scaled-count"}, {Answer::mistake, "unexpected argument 'folder': a run takes no arguments"},
     {Answer::run, " The gsas directory is folder/\n"}},
    {{"--variance=scaled-count", "--", "-folder"}, {Answer::mistake, "unknown option --variance=scaled-count"},
     {Answer::run, " The gsas directory is -folder/\n"}},
};

void expect_answer(const std::string& program, const char* name, const Case& c, const Expected& expected) {
  // An empty folder and no input: a run that starts stops at once, and a help,
  // version or mistake must leave the folder as it was.
  TemporaryDirectory dir;
  const ProcessResult run = run_process({.program = program, .arguments = c.arguments, .working_directory = dir.path});
  std::string shown = name;
  for (const std::string& argument : c.arguments) shown += " " + argument;
  SCOPED_TRACE(shown);
  const std::string usage = std::string("Usage: ") + name + " [";
  switch (expected.answer) {
    case Answer::help:
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
      break;
    case Answer::version:
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.out, std::string(name) + " " + VANTREL_VERSION + "\n");
      EXPECT_EQ(run.err, "");
      break;
    case Answer::mistake:
      EXPECT_EQ(run.exit_status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind(std::string(name) + ": " + expected.text + "\n\n" + usage, 0), 0u) << run.err;
      break;
    case Answer::run:
      EXPECT_EQ(run.exit_status, 1) << "an empty folder holds nothing to run on";
      EXPECT_EQ(run.out.rfind(expected.text, 0), 0u) << run.out;
      break;
  }
  if (expected.answer != Answer::run) {
    EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "no run was started";
  }
}

TEST(CommandLineRule, OneRuleForBothPrograms) {
  for (const Case& c : cases) {
    expect_answer(VANTREL_PROGRAM, "vantrel", c, c.vantrel);
    expect_answer(VANTREL_GSAS_PROGRAM, "vantrel_gsas", c, c.vantrel_gsas);
  }
}

}  // namespace
