/*
 * Turns a command line into one request, and answers help, version and usage errors with output
 * and an exit status. The scan goes over the arguments twice: first for help and version alone,
 * then handing each argument to the caller's takers until one reports a problem. The takers act
 * during the scan, so arguments before a usage error have already been taken when it is returned.
 */
#include "common/command_line.h"

#include <cstring>
#include <utility>

#include "vantrel_version.h"

namespace {

// Help and version are the answer the user asked for: one that could not be written
// (a full disk, a closed pipe) is a failure.
int written_status() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1; }

}  // namespace

std::string unknown_option(const char* argument) { return std::string("unknown option ") + argument; }

namespace {

bool is_help(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }
bool is_version(const char* argument) { return std::strcmp(argument, "--version") == 0; }
bool is_end_of_options(const char* argument) { return std::strcmp(argument, "--") == 0; }

std::string unexpected_argument(const char* argument) {
  return std::string("unexpected argument '") + argument + "': a run takes no arguments";
}

}  // namespace

CommandRequestText scan_arguments(int argc, const char* const* argv, const ArgumentTaker& take_plain,
                                  const ArgumentTaker& take_option) {
  // Help and version first, so that they answer whatever stands before or after them.
  for (int i = 1; i < argc && !is_end_of_options(argv[i]); ++i) {
    // With "-x --version -h" the answer is version, and take_option never sees "-x".
    if (is_help(argv[i])) return {CommandRequest::help, ""};
    if (is_version(argv[i])) return {CommandRequest::version, ""};
  }
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    std::string problem;
    // Only the first "--" is special: in "-- -- -h" the second "--" and the "-h" both go to
    // take_plain.
    if (!options_ended && is_end_of_options(argument)) {
      options_ended = true;
      if (!take_plain) problem = unexpected_argument(argument);
    } else if (!options_ended && argument[0] == '-') {
      // A lone "-" counts as an option; an empty argument does not, since its first character is
      // the terminating null.
      problem = take_option ? take_option(argument) : unknown_option(argument);
    } else {
      problem = take_plain ? take_plain(argument) : unexpected_argument(argument);
    }
    if (!problem.empty()) return {CommandRequest::usage_error, std::move(problem)};
  }
  return {CommandRequest::run, ""};
}

int answer_command_request(CommandRequest request, const std::string& problem, const char* program_name,
                           void (*print_usage)(std::FILE* out)) {
  switch (request) {
    case CommandRequest::help:
      print_usage(stdout);
      return written_status();
    case CommandRequest::version:
      std::printf("%s %s\n", program_name, VANTREL_VERSION);
      return written_status();
    case CommandRequest::usage_error:
      std::fprintf(stderr, "%s: %s\n\n", program_name, problem.c_str());
      print_usage(stderr);
      return usage_error_status;
    case CommandRequest::run:
      // Nothing to answer: the 0 below leaves the run to the caller.
      break;
  }
  return 0;
}
