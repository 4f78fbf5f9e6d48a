// The process runner on a probe program: streams kept apart or merged in order, input
// delivered or refused without harm, the ends of a run, the environment and working
// directory of the child, and the time limit that kills a hung run with all it started.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "process_runner.h"
#include "test_files.h"

namespace {

// The runner enters the working directory before the program is executed, so a relative path here
// would be looked up from there and not from the caller's directory.
const std::string probe = PROCESS_PROBE;

// Program and arguments given in options are overwritten; a test of another program calls
// run_process itself.
ProcessResult run_probe(std::vector<std::string> arguments, ProcessOptions options = {}) {
  options.program = probe;
  options.arguments = std::move(arguments);
  return run_process(options);
}

std::string numbered_lines(long first, long count, long step) {
  std::string text;
  for (long i = first; i < first + count * step; i += step) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Whether the process is gone or only a zombie left for its parent.
bool has_ended(pid_t pid) {
  // The line starts like "123 (name) S". Reading by words finds the state third as long as the
  // name holds no space; a file that cannot be opened counts as a process that is gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  if (!(stat >> number >> name >> state)) return true;
  return state == "Z" || state == "X";
}

// Polls because the sleeper is a grandchild, which this process cannot wait for, and a kill need
// not have taken effect when it returns.
bool ends_within(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!has_ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(ProcessRunner, KeepsTheStreamsApartAndReadsMoreThanAPipeHolds) {
  // 400000 lines, about 2.5 MB on each stream: a runner that reads one stream to its
  // end before the other would wait for ever on a child blocked on the other.
  const ProcessResult run = run_probe({"streams", "400000"});
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, numbered_lines(0, 200000, 2));
  EXPECT_EQ(run.err, numbered_lines(1, 200000, 2));
}

TEST(ProcessRunner, MergesStandardErrorInTheOrderWritten) {
  ProcessOptions options;
  options.merge_standard_error = true;
  const ProcessResult run = run_probe({"streams", "20000"}, options);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, numbered_lines(0, 20000, 1));
  EXPECT_EQ(run.err, "");
}

TEST(ProcessRunner, DeliversTheWholeInputAndSurvivesAChildThatReadsNone) {
  std::string input;
  // More than a pipe holds by default, so the runner must write in several rounds. The period 251
  // does not divide the probe's 4096-byte buffer, so a lost block would shift the pattern and
  // show.
  for (int i = 0; i < 300000; ++i) input += static_cast<char>(i % 251);  // NUL bytes among them
  ProcessOptions options;
  options.standard_input = input;
  EXPECT_EQ(run_probe({"echo-input"}, options).out, input);
  // The child ends without reading: the runner's writes fail, and must not end the
  // caller with SIGPIPE.
  const ProcessResult ignored = run_probe({"exit", "0"}, options);
  EXPECT_EQ(ignored.exit_status, 0);
  EXPECT_EQ(run_probe({"echo-input"}).out, "") << "no input is an empty standard input";
}

TEST(ProcessRunner, ReportsHowTheProgramEnded) {
  const ProcessResult seven = run_probe({"exit", "7"});
  EXPECT_TRUE(seven.started);
  EXPECT_EQ(seven.exit_status, 7);
  EXPECT_EQ(seven.signal, 0);
  EXPECT_FALSE(seven.timed_out);

  const ProcessResult killed = run_probe({"signal"});
  EXPECT_EQ(killed.exit_status, -1);
  EXPECT_EQ(killed.signal, SIGTERM);

  ProcessOptions missing;
  missing.program = "/nonexistent/program";
  const ProcessResult never = run_process(missing);
  EXPECT_FALSE(never.started);
  EXPECT_EQ(never.exit_status, -1);
  EXPECT_NE(never.err.find("cannot start /nonexistent/program"), std::string::npos) << never.err;
}

TEST(ProcessRunner, StartsInTheWorkingDirectoryWithTheEnvironmentOverrides) {
  TemporaryDirectory folder;
  ProcessOptions options;
  options.working_directory = folder.path;
  // The child reports its directory with symbolic links resolved, so the expected path is resolved
  // too.
  EXPECT_EQ(std::filesystem::path(run_probe({"cwd"}, options).out), std::filesystem::canonical(folder.path));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << "nothing of the runner's own in the working directory";

  options.working_directory = folder.path / "missing";
  // The change of directory happens in the child during the spawn, and its failure comes back as a
  // spawn error.
  EXPECT_FALSE(run_probe({"cwd"}, options).started);

  ProcessOptions environment;
  environment.environment = {{"PATH", "/nonexistent"}, {"VANTREL_PROBE_VALUE", "a=b c"}};
  EXPECT_EQ(run_probe({"env", "PATH"}, environment).out, "/nonexistent");
  EXPECT_EQ(run_probe({"env", "VANTREL_PROBE_VALUE"}, environment).out, "a=b c");
  EXPECT_NE(run_probe({"env", "HOME"}, environment).out, "(unset)") << "the rest is the caller's";

  // Joined as "A=B=x" this would set A to "B=x", so the runner refuses it before it starts
  // anything.
  environment.environment = {{"A=B", "x"}};
  const ProcessResult refused = run_probe({"exit", "0"}, environment);
  EXPECT_FALSE(refused.started);
  EXPECT_NE(refused.err.find("\"A=B\""), std::string::npos) << refused.err;
}

TEST(ProcessRunner, SetsTheSanitizerExitStatusBesideTheCallersOptions) {
  ProcessOptions options;
  options.sanitizer_exit_status = 86;
  // One value of each kind: text already there gets a ":" before the added option, an empty value
  // gets none.
  options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}, {"UBSAN_OPTIONS", ""}};
  EXPECT_EQ(run_probe({"env", "ASAN_OPTIONS"}, options).out, "detect_leaks=0:exitcode=86");
  EXPECT_EQ(run_probe({"env", "UBSAN_OPTIONS"}, options).out, "exitcode=86");
  EXPECT_TRUE(has_sanitizer_report("==1==ERROR: AddressSanitizer: heap-buffer-overflow"));
  EXPECT_TRUE(has_sanitizer_report("x.cpp:3:5: runtime error: signed integer overflow"));
  EXPECT_FALSE(has_sanitizer_report(" ERROR in function make_data_container\n"));
}

TEST(ProcessRunner, TheTimeLimitKillsTheWholeGroupAndKeepsTheOutputSoFar) {
  ProcessOptions options;
  options.time_limit = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult run = run_probe({"hang"}, options);
  // Far below the sleeper's 600 seconds, so a runner waiting for the streams to end would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.signal, SIGKILL);
  const pid_t sleeper = std::atoi(run.out.c_str());
  // Must stop the test: there is no /proc/0/stat, so has_ended(0) is true and the next check would
  // pass without a sleeper.
  ASSERT_GT(sleeper, 0) << run.out;
  EXPECT_TRUE(ends_within(sleeper, std::chrono::seconds(10))) << "the child of the hung program lives on";

  // A program that writes without end is stopped at the limit as well.
  const ProcessResult spam = run_probe({"spam"}, options);
  EXPECT_TRUE(spam.timed_out);
  EXPECT_FALSE(spam.out.empty());
}

TEST(ProcessRunner, DoesNotWaitForADescendantThatKeepsTheStreamsOpen) {
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult run = run_probe({"orphan"});
  // The sleeper holds the streams for 30 seconds, so waiting for their end would pass this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(run.exit_status, 0);
  const pid_t sleeper = std::atoi(run.out.c_str());
  EXPECT_NE(run.out.find("\ndone\n"), std::string::npos) << run.out;
  // The guard matters: kill with 0 would signal the test's own process group, and with -1 every
  // process it may signal.
  if (sleeper > 0) kill(sleeper, SIGKILL);
}

TEST(ProcessRunner, CountsTheTimeOfTheDescendantsTheProgramWaitedFor) {
  const ProcessResult run = run_probe({"spin-child", "0.2"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_GE(run.cpu_seconds, 0.19);
  // The probe only waits while its child spins, so CPU time can hardly exceed wall time; 0.05
  // allows for the two clocks differing.
  EXPECT_GE(run.wall_seconds, run.cpu_seconds - 0.05);
}

TEST(ProcessRunner, ReportsThePeakResidentSetOfTheProgram) {
  const ProcessResult small = run_probe({"touch-memory", "1"});
  const ProcessResult large = run_probe({"touch-memory", "200"});
  ASSERT_EQ(small.exit_status, 0);
  ASSERT_EQ(large.exit_status, 0);
  EXPECT_GE(large.peak_resident_mib, 200.0);
  // Both peaks can include this process's own resident set, so the small run's peak is added to
  // the bound: with 40 MiB there, the limit is 340.
  EXPECT_LT(large.peak_resident_mib, 300.0 + small.peak_resident_mib);  // room for a sanitizer's shadow
  EXPECT_GT(small.peak_resident_mib, 0.0);
}

}  // namespace
