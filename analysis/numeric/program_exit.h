#pragma once
// The one way the analysis program ends early. Every fatal report of the program
// prints its message and then calls end_program.
//
// In the fuzz build the stop becomes an exception that the fuzz driver catches, so
// that a clean stop on bad input is an expected outcome and not a finding.

#include <stdexcept>

struct ProgramStop : std::runtime_error {
  int status;
  explicit ProgramStop(int s) : std::runtime_error("program stop"), status(s) {}
};

[[noreturn]] void end_program(int status);
