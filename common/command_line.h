#pragma once
// What both programs share of their command lines: the options --help/-h and
// --version, "--" to end the options, status 2 for a mistake, and the answer to a
// request that is not a run. Which plain arguments a run takes is each program's own.

#include <cstdio>
#include <string>

enum class CommandRequest { run, help, version, usage_error };

// What one argument is while the options have not been ended by "--".
enum class ArgumentKind { help, version, end_of_options, unknown_option, plain };

ArgumentKind classify_argument(const char* argument);

// The exit status of a wrong command line.
constexpr int usage_error_status = 2;

// Answers a request other than a run, for the program of the given name: the usage or
// "NAME VERSION" on standard output (exit status 0; 1 when it cannot be written), or for
// a usage error "NAME: problem" and the usage on standard error (exit status 2). A run
// gets 0 and nothing printed. Reads no input and touches no file.
int answer_command_request(CommandRequest request, const std::string& problem, const char* program_name,
                           void (*print_usage)(std::FILE* out));
