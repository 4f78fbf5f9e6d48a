#pragma once
// The command line of vantrel_gsas: the GSAS program directory as the one optional
// argument of a run, the weighing of the points (--variance=...) and the peak profiles
// (--profile=...), or a request for the usage (--help, -h) or the version (--version). Anything else is a mistake that must
// not start a run, which would wait for answers on standard input and overwrite the
// files of the folder.

#include <string>

#include "common/command_line.h"
#include "extract/extraction_containers.h"

struct CommandLine {
  CommandRequest request = CommandRequest::run;
  std::string problem;  // for a usage error: what is wrong, for the message
  // For a run: the GSAS directory as given, empty when none was.
  std::string gsas_directory;
  // --variance=listed-sigma (the default) or --variance=scaled-count.
  PointVariance variance = PointVariance::listed_sigma;
  // --profile=real (the default) or --profile=gaussian.
  ProfileModel profiles = ProfileModel::real;
};

// Reads the arguments by the rule of common/command_line.h: --help or --version
// anywhere before "--" answers; options and the directory in any order; "--" ends the
// options, so that a GSAS directory whose name begins with "-" can follow it.
CommandLine read_command_line(int argc, const char* const* argv);

// Answers a request other than a run: the usage or the version on standard output
// (exit status 0; 1 when it cannot be written), or for a usage error the problem and
// the usage on standard error (exit status 2). Reads no input and touches no file.
int answer_command_line(const CommandLine& command);
