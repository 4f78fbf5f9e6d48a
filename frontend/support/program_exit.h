#pragma once
// The one way the front end ends early: every stop prints its message lines and then
// calls end_program. In the fuzz build the stop becomes an exception that the fuzz
// driver catches, so a clean stop on bad input is not mistaken for a crash.

#include <stdexcept>

struct ProgramStop : std::runtime_error {
  int status;
  explicit ProgramStop(int s) : std::runtime_error("program stop"), status(s) {}
};

[[noreturn]] void end_program(int status);
