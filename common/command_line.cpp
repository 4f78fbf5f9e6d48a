#include "common/command_line.h"

#include <cstring>

#include "vantrel_version.h"

namespace {

// Help and version are the answer the user asked for: one that could not be written
// (a full disk, a closed pipe) is a failure.
int written_status() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1; }

}  // namespace

ArgumentKind classify_argument(const char* argument) {
  if (argument[0] != '-') return ArgumentKind::plain;
  if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) return ArgumentKind::help;
  if (std::strcmp(argument, "--version") == 0) return ArgumentKind::version;
  if (std::strcmp(argument, "--") == 0) return ArgumentKind::end_of_options;
  return ArgumentKind::unknown_option;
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
      break;
  }
  return 0;
}
