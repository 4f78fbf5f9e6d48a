/*
 * Starts a program with posix_spawn, feeds it its input, polls until it ends or the limit passes,
 * and returns how it ended with the text of both streams. The streams go through files rather than
 * pipes, so a child that prints a lot cannot block on a full pipe while the parent only waits. The
 * outputs are read after the wait is over.
 */
#include "timed_process.h"

#include "../process_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

// The environment of this process, with the sanitizers' exit status set apart from
// the programs' own.
std::vector<std::string> child_environment() {
  const std::string status = "exitcode=" + std::to_string(sanitizer_exit_status);
  std::vector<std::string> env;
  bool asan = false, ubsan = false;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // The status goes last because the sanitizers let a later option override an earlier one:
    // ASAN_OPTIONS=detect_leaks=0 becomes ASAN_OPTIONS=detect_leaks=0:exitcode=86.
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
      entry += ":" + status;
      asan = true;
    } else if (entry.rfind("UBSAN_OPTIONS=", 0) == 0) {
      entry += ":" + status;
      ubsan = true;
    }
    env.push_back(entry);
  }
  if (!asan) env.push_back("ASAN_OPTIONS=" + status);
  if (!ubsan) env.push_back("UBSAN_OPTIONS=" + status);
  return env;
}

// The pointers lead into the strings' own buffers, so texts must neither change nor go away while
// they are in use. The closing null marks the end for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

TimedResult run_with_time_limit(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& working_directory,
                                const std::filesystem::path& scratch_directory, const std::string& input,
                                std::chrono::seconds limit) {
  const std::filesystem::path in = scratch_directory / "stdin.txt";
  const std::filesystem::path out = scratch_directory / "stdout.txt";
  const std::filesystem::path err = scratch_directory / "stderr.txt";
  // The temporary stream closes at the end of this statement, so the input is written out before
  // the child opens the file.
  std::ofstream(in, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added: the streams are opened before the change of directory, so
  // a relative scratch path still counts from this process's directory.
  posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 asks for a new group numbered by the child's own pid, which is why kill can take -pid
  // below.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = child_environment();
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);

  TimedResult result;
  pid_t pid = 0;
  result.started = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (!result.started) return result;

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(-pid, SIGKILL);  // the group this run started, and nothing else
      // Reaps the killed child, so no zombie stays; a run cut off here normally has both timed_out
      // and signal 9.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

bool has_sanitizer_report(const std::string& err) {
  // UndefinedBehaviorSanitizer prints "runtime error:" and by default lets the program go on, so
  // the exit status alone would miss it.
  return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}
