#pragma once
// Running a built program as a process in a directory of its own, for the benchmarks
// of whole runs: no shell, standard input from a text, standard output and error to
// files in that directory, and the time the process took.

#include <string>
#include <vector>

struct TimedRun {
  int exit_status = -1;     // -1 when it did not start or ended by a signal
  double wall_seconds = 0.0;
  double cpu_seconds = 0.0;  // user and system time, with the descendants it waited for
  std::string out;           // its standard output
};

// Runs program with the arguments in directory; input goes to its standard input.
TimedRun run_timed(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                   const std::string& input = "");

// A fresh directory under the system's temporary folder.
std::string make_scratch_directory(const std::string& stem);

// Copies every regular file of one directory into another.
void copy_files(const std::string& from, const std::string& to);
