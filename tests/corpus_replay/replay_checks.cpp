/*
 * Runs a program once in a folder of its own and checks how it ended. A test makes a ReplayFolder,
 * fills work with input files, calls replay_run there and hands the result to expect_outcome,
 * which compares the ending, the message and the files left behind. The checks must come while the
 * ReplayFolder still exists, because they look at the files in it.
 */
#include "replay_checks.h"

#include <gtest/gtest.h>

ProcessResult replay_run(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& work, const std::string& input) {
  return run_process({.program = program,
                      .arguments = arguments,
                      .working_directory = work,
                      .standard_input = input,
                      .time_limit = replay_time_limit,
                      .sanitizer_exit_status = sanitizer_exit_status});
}

ReplayFolder::ReplayFolder() : work(root.path / "work") { std::filesystem::create_directory(work); }

ReplayFolder::~ReplayFolder() {
  // A case may have taken the permissions of a file; the folder goes afterwards.
  std::error_code ignored;
  // A failed permission change is dropped rather than thrown out of a destructor. Members are
  // destroyed after this body, so the permissions are back before root goes.
  for (const auto& entry : std::filesystem::directory_iterator(work, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
}

std::string base_file(const std::string& name) {
  const std::filesystem::path path = corpus_root() / "base" / name;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in a
  // function that returns a string.
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  return read_file(path);
}

void expect_outcome(const ProcessResult& run, const Expected& expected, const std::filesystem::path& work,
                    const FileContents& must_stay) {
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timed_out) << "no end within " << replay_time_limit.count() << " s; output so far:\n"
                              << run.out.substr(0, 2000);
  EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.err.substr(0, 4000);
  EXPECT_FALSE(has_sanitizer_report(run.err)) << run.err.substr(0, 8000);
  EXPECT_NE(run.exit_status, sanitizer_exit_status);
  // The three kinds of stop all want status 1; analysis_stopped differs in that its files are not
  // compared below.
  const int status = expected.outcome == Outcome::run ? 0 : 1;
  EXPECT_EQ(run.exit_status, status) << "stdout:\n" << run.out.substr(0, 3000) << "\nstderr:\n"
                                     << run.err.substr(0, 3000);
  const std::string& stream = expected.to_stderr ? run.err : run.out;
  EXPECT_NE(stream.find(expected.text), std::string::npos)
      << "no \"" << expected.text << "\" on " << (expected.to_stderr ? "standard error" : "standard output")
      << "\nstdout:\n" << run.out.substr(0, 3000) << "\nstderr:\n" << run.err.substr(0, 3000);
  if (expected.outcome == Outcome::stop || expected.outcome == Outcome::later_stop) {
    for (const std::string& name : changed_files(work, must_stay))
      ADD_FAILURE() << name << " was overwritten by a run that stopped";
  }
}
