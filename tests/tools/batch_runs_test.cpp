// tools/run_batch.sh on a directory of pattern folders, each a copy of the bundled
// simulated P b c a refinement: two that run (answers from the options, and from the
// folder's answers.txt) and two that fail, one because GSAS wrote no reflection list
// (the front end stops with a non-zero status) and one because the analysis cannot
// replace the table.asc that lies in the folder, a folder of that name (the front end
// then ends with status 1, and the table.asc left in the folder must not pass for its
// result). The summary must be the same with GNU parallel on the PATH and without it.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "table_file.h"
#include "test_files.h"

namespace {
namespace fs = std::filesystem;

const std::string batch_script = std::string(VANTREL_SOURCE_DIR) + "/tools/run_batch.sh";
const fs::path example = fs::path(VANTREL_SOURCE_DIR) / "examples" / "tof_orthorhombic";

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void copy_example(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* file : {"PBCA.EXP", "PBCA_hstdmp_1.lst", "PBCA_reflist_1.lst"})
    fs::copy_file(example / file, folder / file);
}

// A folder that holds every program of the PATH but GNU parallel, as links.
void make_path_without_parallel(const fs::path& folder) {
  fs::create_directories(folder);
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string directory; std::getline(path, directory, ':');) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
      const fs::path link = folder / entry.path().filename();
      if (entry.path().filename() == "parallel" || fs::exists(fs::symlink_status(link))) continue;
      fs::create_symlink(entry.path(), link, error);
    }
  }
}

bool gnu_parallel_installed() {
  ProcessResult version = run_process({.program = "/bin/sh", .arguments = {"-c", "parallel --version"}});
  return version.exit_status == 0 && version.out.find("GNU parallel") != std::string::npos;
}

struct BatchMode {
  const char* name;
  bool with_parallel;
  const char* stderr_note;  // how the script says it runs the folders
};

void PrintTo(const BatchMode& mode, std::ostream* out) { *out << mode.name; }

struct BatchFolders : testing::Test {
  TemporaryDirectory scratch;
  fs::path patterns = scratch.path / "patterns";

  void SetUp() override {
    copy_example(patterns / "a_answers_from_options");
    copy_example(patterns / "b_no_reflection_list");
    fs::remove(patterns / "b_no_reflection_list" / "PBCA_reflist_1.lst");
    copy_example(patterns / "c_answers_from_file");
    write_file(patterns / "c_answers_from_file" / "answers.txt", "PBCA\n1\no\n");
    copy_example(patterns / "d_table_unwritable");
    write_file(patterns / "d_table_unwritable" / "answers.txt", "PBCA\n1\no\n");
    fs::create_directory(patterns / "d_table_unwritable" / "table.asc");
  }

  ProcessResult run_batch(const std::vector<std::string>& options, bool with_parallel = true) {
    std::map<std::string, std::string> environment;
    if (!with_parallel) {
      make_path_without_parallel(scratch.path / "path");
      environment["PATH"] = (scratch.path / "path").string();
    }
    std::vector<std::string> arguments = {batch_script, "--front-end", VANTREL_GSAS, "--gsas", GSAS_STANDIN_DIR};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(patterns.string());
    return run_process({.program = "/bin/bash", .arguments = arguments, .environment = environment});
  }

  // The summary line of a folder that ran: the first two ranked rows of its table.asc.
  void expect_ranked_line(const std::string& line, const std::string& folder) {
    const std::vector<RankedSymbol> ranking = ranked_symbols(read_file(patterns / folder / "table.asc"));
    ASSERT_GE(ranking.size(), 2u) << folder << ": no table.asc written";
    const std::vector<std::string> fields = fields_of(line);
    ASSERT_EQ(fields.size(), 8u) << line;
    EXPECT_EQ(fields[0], folder);
    EXPECT_EQ(fields[1], "P b  c  a");  // the true symbol of the simulated crystal
    EXPECT_EQ(fields[1], trimmed(ranking[0].symbol));
    EXPECT_EQ(std::stod(fields[2]), ranking[0].score);
    EXPECT_EQ(fields[3], trimmed(ranking[1].symbol));
    EXPECT_EQ(std::stod(fields[4]), ranking[1].score);
    EXPECT_EQ(fields[5], "0");
    // The lead over the runner-up, and the space group of the best symbol as
    // symbols.asc names it.
    EXPECT_NEAR(std::stod(fields[6]), ranking[0].score - ranking[1].score, 1e-5 * std::fabs(ranking[0].score));
    EXPECT_EQ(fields[7], "P b c a (61)");
  }

  static void expect_failed_line(const std::string& line, const std::string& folder) {
    const std::vector<std::string> fields = fields_of(line);
    ASSERT_EQ(fields.size(), 8u) << line;
    EXPECT_EQ(fields[0], folder);
    for (int i : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(fields[i], "-") << line;
    EXPECT_NE(fields[5], "0") << line;
  }
};

struct BatchRuns : BatchFolders, testing::WithParamInterface<BatchMode> {};

TEST_P(BatchRuns, OneLinePerFolderAndFailuresDoNotStopTheOthers) {
  if (GetParam().with_parallel && !gnu_parallel_installed()) GTEST_SKIP() << "GNU parallel is not installed";
  const ProcessResult run = run_batch({"--laue", "o"}, GetParam().with_parallel);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().stderr_note), std::string::npos) << run.err;

  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out << run.err;
  EXPECT_EQ(lines[0], "# folder\tbest symbol\tscore\trunner-up\tscore\texit status\tlead\tspace groups");
  expect_ranked_line(lines[1], "a_answers_from_options");
  expect_failed_line(lines[2], "b_no_reflection_list");
  expect_ranked_line(lines[3], "c_answers_from_file");
  expect_failed_line(lines[4], "d_table_unwritable");

  // Why each failure happened, on standard error.
  EXPECT_NE(run.err.find("b_no_reflection_list: vantrel_gsas ended with status"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("d_table_unwritable: "), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_directory(patterns / "d_table_unwritable" / "table.asc"));
  EXPECT_NE(read_file(patterns / "d_table_unwritable" / "console.txt").find("Couldn't replace file \"table.asc\""),
            std::string::npos);
  for (const char* folder : {"a_answers_from_options", "b_no_reflection_list", "d_table_unwritable"})
    EXPECT_TRUE(fs::exists(patterns / folder / "console.txt")) << folder;
}

// --json: one array, an object per folder in name order, holding the folder's
// result.json when its run succeeded and null when it failed, with and without GNU
// parallel alike.
TEST_P(BatchRuns, JsonGathersTheResultsOfEveryFolderIntoOneArray) {
  if (GetParam().with_parallel && !gnu_parallel_installed()) GTEST_SKIP() << "GNU parallel is not installed";
  // A name that JSON must escape: a quote and a backslash.
  fs::rename(patterns / "c_answers_from_file", patterns / "c \"quoted\" \\ name");
  const ProcessResult run = run_batch({"--laue", "o", "--json"}, GetParam().with_parallel);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  const nlohmann::json all = nlohmann::json::parse(run.out);
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 4u) << run.out;
  const char* const folders[] = {"a_answers_from_options", "b_no_reflection_list", "c \"quoted\" \\ name",
                                 "d_table_unwritable"};
  const bool succeeded[] = {true, false, true, false};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(all[i]["folder"], folders[i]);
    EXPECT_EQ(all[i]["exit_status"] == 0, succeeded[i]) << all[i]["exit_status"];
    if (!succeeded[i]) {
      EXPECT_TRUE(all[i]["result"].is_null()) << folders[i];
      continue;
    }
    EXPECT_TRUE(all[i]["result"] == nlohmann::json::parse(read_file(patterns / folders[i] / "result.json"))) << folders[i];
    EXPECT_EQ(all[i]["result"]["symbols"][0]["symbol"], "P b c a");
  }
}

TEST_F(BatchFolders, ATaskRunsOneFolderAsAJobArrayDoes) {
  struct Task {
    const char* number;
    int exit_status;
    const char* folder;  // whose line it prints; null for none
  };
  const Task tasks[] = {{"3", 0, "c_answers_from_file"}, {"2", 1, "b_no_reflection_list"}, {"5", 2, nullptr}};
  for (const Task& task : tasks) {
    const ProcessResult run = run_batch({"--task", task.number});
    EXPECT_EQ(run.exit_status, task.exit_status) << "task " << task.number << "\n" << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    if (!task.folder) {
      EXPECT_TRUE(lines.empty()) << run.out;
      EXPECT_NE(run.err.find("there are 4 pattern folders"), std::string::npos) << run.err;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(fields_of(lines[0])[0], task.folder);
  }
  EXPECT_FALSE(fs::exists(patterns / "a_answers_from_options" / "console.txt")) << "a task ran another folder";
}

INSTANTIATE_TEST_SUITE_P(Modes, BatchRuns,
                         testing::Values(BatchMode{"WithGnuParallel", true, "at a time with GNU parallel"},
                                         BatchMode{"OneAfterAnother", false, "one after another"}),
                         [](const testing::TestParamInfo<BatchMode>& info) { return info.param.name; });

// Options that cannot make a run stop the script before any folder runs.
TEST(BatchRunOptions, UsageErrorsEndWithStatusTwo) {
  TemporaryDirectory patterns;
  copy_example(patterns.path / "one");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--jobs", "0", patterns.path.string()}, "--jobs 0 is not a positive number"},
      {{"--frobnicate", patterns.path.string()}, "unknown option --frobnicate"},
      {{(patterns.path / "missing").string()}, "is not a directory"},
      {{"--gsas", (patterns.path / "missing").string(), patterns.path.string()}, "is not a directory"},
      {{"--front-end", (patterns.path / "missing").string(), patterns.path.string()}, "no front end"},
      {{"--laue"}, "--laue needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {batch_script, "--front-end", VANTREL_GSAS};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = run_process({.program = "/bin/bash", .arguments = arguments});
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
  EXPECT_FALSE(fs::exists(patterns.path / "one" / "console.txt"));
}

}  // namespace
