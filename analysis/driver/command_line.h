#pragma once
// The command line of vantrel. A run takes no arguments: the files of the working
// directory say everything. The command line asks for the usage (--help, -h) or the
// version (--version), or chooses how a run integrates the blocks of correlated
// groups (--integration=orthant, the default, or --integration=sampling); anything
// else on it is a mistake that must not start a run and overwrite table.asc.

#include <string>

#include "common/command_line.h"
#include "engine/engine_run.h"

// A run takes no plain argument: the request, its problem and the integration method.
struct CommandLine {
  CommandRequest request = CommandRequest::run;
  std::string problem;
  IntegrationMethod integration = IntegrationMethod::orthant;  // the last --integration given
};

// Reads the arguments by the rule of common/command_line.h: --help or --version
// anywhere answers; any other argument, "--" included, is a mistake.
CommandLine read_command_line(int argc, const char* const* argv);

// Answers a request other than a run: the usage or the version on standard output
// (exit status 0; 1 when it cannot be written), or for a usage error the problem and
// the usage on standard error (exit status 2). Reads no input and touches no file.
int answer_command_line(const CommandLine& command);
