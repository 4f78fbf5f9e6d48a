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
// even when it begins with "-". Each plain argument goes to take_plain, and each option
// other than help, version and "--" to take_option; each returns "" to accept it or the
// problem that makes it a mistake. Without take_option every other option is unknown.
// With no help, version or mistake, the request is a run.
using ArgumentTaker = std::function<std::string(const char* argument)>;
CommandRequestText scan_arguments(int argc, const char* const* argv, const ArgumentTaker& take_plain,
                                  const ArgumentTaker& take_option = nullptr);

// The problem of an option the program does not know, for a take_option.
std::string unknown_option(const char* argument);

// The exit status of a wrong command line.
constexpr int usage_error_status = 2;

// Answers a request other than a run, for the program of the given name: the usage or
// "NAME VERSION" on standard output (exit status 0; 1 when it cannot be written), or for
// a usage error "NAME: problem" and the usage on standard error (exit status 2). A run
// gets 0 and nothing printed. Reads no input and touches no file.
int answer_command_request(CommandRequest request, const std::string& problem, const char* program_name,
                           void (*print_usage)(std::FILE* out));
