#pragma once
// Running a built program as a child process, for the tests and the benchmarks: an
// argument vector and no shell, the standard input given as a text, standard output
// and standard error captured through pipes (nothing is written into the working
// directory, whose files the callers examine), an optional time limit, and the way
// the program ended.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Every member has a default, so that a caller names only what it sets:
//   run_process({.program = vantrel, .working_directory = folder})
struct ProcessOptions {
  std::string program{};                 // path of the executable; PATH is not searched
  std::vector<std::string> arguments{};  // those after the program's own name
  std::filesystem::path working_directory{};         // empty: that of the caller
  std::string standard_input{};                      // all the child can read on standard input
  std::map<std::string, std::string> environment{};  // set in the child, over the caller's values
  // Standard error into the one stream of standard output, in the order written, as a
  // console shows them.
  bool merge_standard_error = false;
  // Zero for none. With a limit the child leads a process group of its own, and when
  // the limit is reached the whole group is killed: a hung front end takes the
  // analysis and the GSAS programs it started with it.
  std::chrono::milliseconds time_limit{0};
  // Nonzero: the status a sanitizer report ends the child with (added to
  // ASAN_OPTIONS and UBSAN_OPTIONS), so that a report cannot pass for the status 1
  // of a clean stop.
  int sanitizer_exit_status = 0;
};

struct ProcessResult {
  bool started = false;
  bool timed_out = false;
  int exit_status = -1;  // -1 unless the program exited
  int signal = 0;        // the signal that ended it, 0 when it exited
  std::string out;       // standard output (with standard error when merged)
  std::string err;       // standard error; why the program did not start, when it did not
  double wall_seconds = 0.0;
  double cpu_seconds = 0.0;  // user and system time, with the descendants it waited for
  // The largest resident set of the program or of a descendant it waited for, in MiB
  // (ru_maxrss). Linux counts in it the caller's own resident set when the program was
  // started, so it is the program's peak only when that is larger than the caller's.
  double peak_resident_mib = 0.0;
};

// Starts the program and waits for it. What descendants still write once the program
// itself has ended is not waited for.
ProcessResult run_process(const ProcessOptions& options);

// Whether the text holds a report of AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer.
bool has_sanitizer_report(const std::string& err);
