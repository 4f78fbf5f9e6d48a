#pragma once
// Running a built program as a process with a time limit. The program starts in the
// given working directory and in a process group of its own, so that on a hang the
// whole group (the front end, the analysis it started, a GSAS stand-in) is killed.
// Standard output and standard error are kept apart, because each message of the
// programs belongs to one of them.
//
// In a sanitizer build a report ends the program with status 1 by default, the same
// status as a clean stop: the sanitizers are told to use statuses of their own.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct TimedResult {
  bool started = false;
  bool timed_out = false;
  int exit_status = -1;  // -1 unless the program exited
  int signal = 0;        // the signal that ended it, 0 when it exited
  std::string out, err;
};

// Status a sanitizer report ends a program with in these runs.
constexpr int sanitizer_exit_status = 86;

// Runs program with args in working_directory, with input as its standard input;
// the captured streams go through files in scratch_directory (which must not be the
// working directory, whose files the test examines).
TimedResult run_with_time_limit(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& working_directory,
                                const std::filesystem::path& scratch_directory, const std::string& input,
                                std::chrono::seconds limit);

// Whether the text holds a report of AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer.
bool has_sanitizer_report(const std::string& err);
