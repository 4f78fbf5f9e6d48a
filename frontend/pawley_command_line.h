#pragma once
// The command line of vantrel_pawley: the measured pattern and the instrument parameter
// file as the two plain arguments, the cell and the Laue class as options that every run
// needs, and the options that adjust the fit. --help and --version answer without a
// run; any mistake is a usage error (status 2) that starts nothing, so that a typing
// slip never overwrites the files of the folder.

#include <string>

#include "common/command_line.h"
#include "pawley/pawley_extraction.h"

struct PawleyCommand {
  CommandRequest request = CommandRequest::run;
  std::string problem;  // for a usage error: what is wrong
  // For a run. The cell is checked against the Laue class: lengths and angles the class
  // makes equal agree to 0.1 % and 0.01°, and are then taken equal; the lattice is one
  // the tables hold for the class.
  PawleyRequest run;
};

// Reads the arguments; the first help, version or mistake decides.
PawleyCommand read_pawley_command_line(int argc, const char* const* argv);

// Answers a request other than a run (usage, version, usage error); 0 for a run.
int answer_pawley_command_line(const PawleyCommand& command);
