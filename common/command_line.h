#pragma once
// What both programs share of their command lines: the options --help/-h and
// --version, "--" to end the options, status 2 for a mistake, and the answer to a
// request that is not a run. Which plain arguments a run takes is each program's own.

#include <cstdio>
#include <functional>
#include <string>

enum class CommandRequest { run, help, version, usage_error };

// What the options of a command line ask for, and for a usage error what is wrong.
struct CommandRequestText {
  CommandRequest request = CommandRequest::run;
  std::string problem;
};

// Reads the arguments after the program name in order; the first help, version or
// mistake decides. "--" ends the options, so that what follows it is a plain argument
// even when it begins with "-". Each plain argument goes to take_plain, which returns
// "" to accept it or the problem that makes it a mistake. Any other option goes to
// take_option when there is one, which returns "" to accept it or the problem;
// without it such an option is a mistake ("unknown option"). With no help, version or
// mistake, the request is a run.
CommandRequestText scan_arguments(int argc, const char* const* argv,
                                  const std::function<std::string(const char* argument)>& take_plain,
                                  const std::function<std::string(const char* option)>& take_option = nullptr);

// The exit status of a wrong command line.
constexpr int usage_error_status = 2;

// Answers a request other than a run, for the program of the given name: the usage or
// "NAME VERSION" on standard output (exit status 0; 1 when it cannot be written), or for
// a usage error "NAME: problem" and the usage on standard error (exit status 2). A run
// gets 0 and nothing printed. Reads no input and touches no file.
int answer_command_request(CommandRequest request, const std::string& problem, const char* program_name,
                           void (*print_usage)(std::FILE* out));
