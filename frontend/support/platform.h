#pragma once
// The front end's contact with the operating system: starting programs, moving and
// deleting files, opening output files.
//
// Programs are started directly with an argument vector and never through a shell:
// the experiment name is typed by the user, and a shell would let it change what runs.

#include <cstdio>
#include <string>
#include <vector>

struct CommandLine {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // without the program itself
  std::string standard_input;          // file fed to the program's standard input; empty: inherit
};

// Runs the program in the working directory and waits for it. Returns its exit status,
// or -1 when it cannot be started or waited for (also when it is killed by a signal).
int run_shell_command(const CommandLine& command);

// Moves file from to file to in the working directory, replacing to. True on success.
bool move_file(const std::string& from, const std::string& to);

// Deletes the file without asking; a missing file is no error.
void delete_file(const std::string& name);

// Text with leading and trailing blanks removed.
std::string trim_blanks(const std::string& text);

// True when the file trimmed name + suffix exists.
bool file_exists(const std::string& name, const std::string& suffix);

// Opens trimmed name + suffix for writing, replacing any old content. A file that
// cannot be opened ends the program with a message naming it.
std::FILE* open_output_file(const std::string& name, const std::string& suffix);

// Closes a file written by the front end; a write that failed (a full disk, say) ends
// the program with a message naming the file.
void close_output_file(std::FILE* file, const std::string& name);
