#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "descriptors.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool set_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string environment_problem(const ProcessOptions& options) {
  for (const auto& entry : options.environment)
    if (entry.first.empty() || entry.first.find('=') != std::string::npos)
      return "no environment variable can be named \"" + entry.first + "\"";
  return std::string();
}

// The caller's environment with the overrides of the options, and the sanitizers'
// exit status appended to their options.
std::vector<std::string> child_environment(const ProcessOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (options.environment.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : options.environment) env.push_back(name + "=" + value);
  if (options.sanitizer_exit_status != 0) {
    const std::string status = "exitcode=" + std::to_string(options.sanitizer_exit_status);
    for (const std::string name : {"ASAN_OPTIONS=", "UBSAN_OPTIONS="}) {
      const auto found = std::find_if(env.begin(), env.end(),
                                      [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
      if (found == env.end())
        env.push_back(name + status);
      else
        *found += (found->size() == name.size() ? "" : ":") + status;
    }
  }
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// One read of what the pipe holds: true when it gave text. Closes the pipe at its end
// or on an error. One read a wake-up keeps a child that writes without end from
// holding the caller past the time limit.
bool read_some(Descriptor& pipe, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(pipe.fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) pipe.close();
    return false;
  }
}

// Once the child has ended, what it wrote is all in the pipe; a descendant that keeps
// writing is read no further than this.
constexpr int drain_reads = 1024;

void drain(Descriptor& pipe, std::string& text) {
  for (int i = 0; i < drain_reads && pipe.open() && read_some(pipe, text); ++i) {
  }
}

// Writes what the pipe takes now; closes it when all is written, or when the child has
// closed its end without reading all (EPIPE).
void write_available(Descriptor& pipe, const std::string& text, size_t& written) {
  while (written < text.size()) {
    const ssize_t n = ::write(pipe.fd, text.data() + written, text.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    break;
  }
  pipe.close();
}

// A child that has closed its streams and not yet ended is looked at this often; with
// streams open, poll wakes at their end, and this bounds the wait when a descendant
// keeps them open after the child has ended.
constexpr std::chrono::milliseconds idle_step{5};
constexpr std::chrono::milliseconds open_step{50};

int poll_timeout(std::chrono::milliseconds step, bool limited, Clock::time_point deadline) {
  if (limited) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    step = std::clamp(left, std::chrono::milliseconds(0), step);
  }
  return static_cast<int>(step.count());
}

// SIGPIPE blocked in the calling thread while it feeds a child that may not read its
// input: the write then fails with EPIPE instead of ending the caller. A SIGPIPE this
// raised is taken off before the mask is restored.
struct PipeSignalBlock {
  sigset_t previous;
  bool was_blocked = false;
  PipeSignalBlock() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    was_blocked = sigismember(&previous, SIGPIPE) == 1;
  }
  ~PipeSignalBlock() {
    if (!was_blocked) {
      sigset_t pending, pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      const timespec no_wait{0, 0};
      if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;
};

pid_t wait_for(pid_t pid, int& status, int flags, rusage& usage) {
  for (;;) {
    const pid_t done = wait4(pid, &status, flags, &usage);
    if (done >= 0 || errno != EINTR) return done;
  }
}

}  // namespace

ProcessResult run_process(const ProcessOptions& options) {
  ProcessResult result;
  const std::string problem = environment_problem(options);
  if (!problem.empty()) {
    result.err = problem;
    return result;
  }
  Descriptor in_read, in_write, out_read, out_write, err_read, err_write;
  if (!make_pipe(in_read, in_write) || !make_pipe(out_read, out_write) ||
      (!options.merge_standard_error && !make_pipe(err_read, err_write)) || !set_nonblocking(in_write.fd) ||
      !set_nonblocking(out_read.fd) || (err_read.open() && !set_nonblocking(err_read.fd))) {
    result.err = failure("cannot make the pipes to " + options.program);
    return result;
  }

  const bool limited = options.time_limit.count() > 0;
  const PipeSignalBlock pipe_signal_block;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_read.fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_write.fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, options.merge_standard_error ? out_write.fd : err_write.fd,
                                   STDERR_FILENO);
  if (!options.working_directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child runs with the caller's signal mask, not with SIGPIPE blocked.
  posix_spawnattr_setsigmask(&attributes, &pipe_signal_block.previous);
  short spawn_flags = POSIX_SPAWN_SETSIGMASK;
  if (limited) {
    spawn_flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, spawn_flags);

  std::vector<std::string> argv_texts{options.program};
  argv_texts.insert(argv_texts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> env_texts = child_environment(options);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawn_error = posix_spawn(&pid, options.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are the child's alone: the streams end when the child closes them.
  in_read.close();
  out_write.close();
  err_write.close();
  if (spawn_error != 0) {
    result.err = "cannot start " + options.program + ": " + std::strerror(spawn_error);
    return result;
  }
  result.started = true;

  const Clock::time_point deadline = start + options.time_limit;
  size_t written = 0;
  if (options.standard_input.empty()) in_write.close();
  int status = 0;
  rusage usage{};
  bool reaped = false;
  std::string wait_problem;
  // Waits for the child's end (flags 0) or looks whether it has ended (WNOHANG); false
  // while it runs or when it cannot be waited for, which wait_problem then says.
  const auto reap = [&](int flags) {
    const pid_t done = wait_for(pid, status, flags, usage);
    if (done < 0) wait_problem = failure("cannot wait for " + options.program) + "\n";
    return reaped = done == pid;
  };
  for (;;) {
    if (reap(WNOHANG) || !wait_problem.empty()) break;
    if (limited && Clock::now() >= deadline) {
      result.timed_out = true;
      kill(-pid, SIGKILL);  // the group this run started, and nothing else
      reap(0);
      break;
    }
    pollfd watched[3];
    Descriptor* owners[3];
    nfds_t count = 0;
    for (Descriptor* d : {&in_write, &out_read, &err_read}) {
      if (!d->open()) continue;
      watched[count] = {d->fd, static_cast<short>(d == &in_write ? POLLOUT : POLLIN), 0};
      owners[count++] = d;
    }
    if (count == 0 && !limited) {
      reap(0);
      break;
    }
    const int ready = poll(watched, count, poll_timeout(count == 0 ? idle_step : open_step, limited, deadline));
    if (ready < 0 && errno != EINTR) {
      // Not a state to wait on blindly: the child could block on a full pipe for ever.
      result.err += failure("cannot watch the pipes of " + options.program) + "\n";
      kill(limited ? -pid : pid, SIGKILL);
      reap(0);
      break;
    }
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (owners[i] == &in_write)
        write_available(in_write, options.standard_input, written);
      else
        read_some(*owners[i], owners[i] == &out_read ? result.out : result.err);
    }
  }
  result.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  drain(out_read, result.out);
  drain(err_read, result.err);
  if (!reaped) {
    // Said rather than an end reported that was never seen.
    result.err += wait_problem;
    return result;
  }
  // The usage wait4 reports includes that of the descendants the child waited for.
  result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.peak_resident_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

bool has_sanitizer_report(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}
