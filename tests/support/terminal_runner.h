#pragma once
// Running a built program as a user at a terminal runs it: standard error, and standard
// output when asked, on a pseudo-terminal, so that the program's isatty sees a
// terminal; and what such a terminal would show afterwards.

#include <filesystem>
#include <string>
#include <vector>

struct TerminalOptions {
  std::string program{};                      // path of the executable
  std::vector<std::string> arguments{};       // those after the program's own name
  std::filesystem::path working_directory{};  // empty: that of the caller
  std::string standard_input{};               // all the child can read on standard input
  // Standard output on the same terminal, as at a console; otherwise captured through
  // a pipe, as when the output is redirected to a file.
  bool output_on_terminal = false;
};

struct TerminalResult {
  bool started = false;
  int exit_status = -1;  // -1 unless the program exited
  std::string terminal;  // every byte written to the terminal, as written
  std::string out;       // standard output, when it went through the pipe
  std::string problem;   // why the program could not be run, when it could not
};

// Runs the program and waits for it and for the end of everything written to the
// terminal. The terminal is raw: bytes arrive as the
// program wrote them, without translation of line ends.
TerminalResult run_on_terminal(const TerminalOptions& options);

// The lines a terminal shows after the bytes: a line feed starts a new line at its
// first column, a carriage return goes back to the first column, a backspace one
// column to the left (never beyond the first), and every other byte is written over
// what stands at the cursor. Blanks at the ends of the lines are dropped, and so are
// empty lines at the end.
std::vector<std::string> screen_lines(const std::string& bytes);

// The largest column (counted from 1) that the bytes write to.
size_t widest_column(const std::string& bytes);
