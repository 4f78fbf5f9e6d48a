#pragma once
// The one rule of both programs' command lines, and the answer to a request that is
// not a run. Which options and plain arguments a run takes is each program's own.
//
// The rule:
// - --help (-h) and --version answer wherever they stand before "--", whatever else
//   the line holds; the first of them decides. They start no run.
// - Otherwise options and plain arguments may come in any order. "--" ends the
//   options: what follows it is plain, even when it begins with "-".
// - A program that takes no plain arguments refuses every one, and "--" too, since
//   nothing can follow it.
// - Any other mistake (an unknown option, an option's wrong value, one plain argument
//   too many) is a wrong command line: the problem and the usage on standard error,
//   exit status 2, and no run.

#include <cstdio>
#include <functional>
#include <string>

enum class CommandRequest { run, help, version, usage_error };

// What the command line asks for, and for a usage error what is wrong.
struct CommandRequestText {
  CommandRequest request = CommandRequest::run;
  std::string problem;
};

// Takes one argument of a run: returns "" to accept it, or the problem that makes it
// a mistake.
using ArgumentTaker = std::function<std::string(const char* argument)>;

// Reads the arguments after the program name by the rule above. Each plain argument
// goes to take_plain, each option other than help, version and "--" to take_option,
// in order, and the first problem is the usage error. Without take_plain the program
// takes no plain argument; without take_option it knows no option but help and
// version.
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
