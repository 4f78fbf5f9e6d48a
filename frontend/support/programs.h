#pragma once
// Starting other programs (the GSAS programs, the analysis) and finding them.
//
// A program is started directly with an argument vector and never through a shell:
// the experiment name is typed by the user, and a shell would let it change what runs.

#include <string>
#include <vector>

struct ProgramInvocation {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // without the program itself
  std::string standard_input;          // file fed to the program's standard input; empty: inherit
};

// Runs the program in the working directory and waits for it. Returns its exit status,
// or -1 when it cannot be started or waited for (also when it is killed by a signal).
// What this program has printed is flushed first, as the child writes to the same
// console.
int run_program(const ProgramInvocation& invocation);

// True when the path names a regular file that this process may execute.
bool is_executable_file(const std::string& path);

// Directory of the running executable; empty when it cannot be told.
std::string own_executable_directory();
