#include "common/command_line.h"

#include <cstring>
#include <utility>

#include "vantrel_version.h"

namespace {

// Help and version are the answer the user asked for: one that could not be written
// (a full disk, a closed pipe) is a failure.
int written_status() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1; }

}  // namespace

CommandRequestText scan_arguments(int argc, const char* const* argv,
                                  const std::function<std::string(const char* argument)>& take_plain,
                                  const std::function<std::string(const char* option)>& take_option) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!options_ended && argument[0] == '-') {
      if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) return {CommandRequest::help, ""};
      if (std::strcmp(argument, "--version") == 0) return {CommandRequest::version, ""};
      if (std::strcmp(argument, "--") == 0) {
        options_ended = true;
        continue;
      }
      if (!take_option) return {CommandRequest::usage_error, std::string("unknown option ") + argument};
      std::string problem = take_option(argument);
      if (!problem.empty()) return {CommandRequest::usage_error, std::move(problem)};
      continue;
    }
    std::string problem = take_plain(argument);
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
      break;
  }
  return 0;
}
