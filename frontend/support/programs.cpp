/*
 * run_program spawns a child with the given arguments and waits for it, while the other two
 * functions answer questions about paths: whether one can be executed, and where the running
 * program itself lies. Failure is reported through return values, -1, false or an empty string, so
 * the caller decides what follows.
 */
#include "support/programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

int run_program(const ProgramInvocation& invocation) {
  // The child writes to the same console: what this program printed must come first.
  std::fflush(stdout);
  std::fflush(stderr);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(invocation.program.c_str()));
  for (const std::string& a : invocation.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!invocation.standard_input.empty())
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, invocation.standard_input.c_str(), O_RDONLY, 0);

  pid_t pid = 0;
  const int started = posix_spawn(&pid, invocation.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

bool is_executable_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string own_executable_directory() {
  std::string target(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
  // readlink truncates silently, so a length that fills the buffer is treated as failure.
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
  target.resize(static_cast<size_t>(length));
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos) return std::string();
  // "/opt/bin/tool" gives "/opt/bin"; "/tool" gives "/", not an empty string, which would mean
  // failure.
  return target.substr(0, slash == 0 ? 1 : slash);
}
