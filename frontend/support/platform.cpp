/*
 * Wraps process start and file handling of the operating system. run_shell_command flushes, builds
 * an argument vector, spawns the child and blocks until it ends; no shell takes part. The output
 * pair splits the work over an open FILE*: the caller gets it from open_output_file and gives it
 * up to close_output_file, and a failure in either leads to stop_program.
 */
#include "support/platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/program_stop.h"

extern char** environ;

int run_shell_command(const CommandLine& command) {
  // The child writes to the same console: what this program printed must come first.
  std::fflush(stdout);
  std::fflush(stderr);

  std::vector<char*> argv;
  // posix_spawn does not modify the strings, hence the cast; the pointers borrow from command,
  // which must outlive the call.
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& a : command.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!command.standard_input.empty())
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, command.standard_input.c_str(), O_RDONLY, 0);

  pid_t pid = 0;
  // The program must be given as a path, since posix_spawn does not search PATH.
  const int started = posix_spawn(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal handler can interrupt the wait while the child still runs, so EINTR means wait
    // again.
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

bool move_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void delete_file(const std::string& name) { std::remove(name.c_str()); }

std::string trim_blanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool file_exists(const std::string& name, const std::string& suffix) {
  struct stat info;
  return ::stat((trim_blanks(name) + suffix).c_str(), &info) == 0;
}

std::FILE* open_output_file(const std::string& name, const std::string& suffix) {
  const std::string path = trim_blanks(name) + suffix;
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    std::printf(" Cannot open file %s for writing: %s\n", path.c_str(), std::strerror(errno));
    stop_program(1);
  }
  return file;
}

void close_output_file(std::FILE* file, const std::string& name) {
  // ferror comes first because the stream is gone after fclose.
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) {
    std::printf(" Cannot write file %s\n", name.c_str());
    stop_program(1);
  }
}
