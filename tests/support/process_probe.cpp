// A program that behaves as the tests of the process runner ask on its command line:
// what it does with its streams, how it ends, and the descendants it leaves behind.
// It writes with write(2), so that the order of its lines is the order of its calls.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

void put(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) std::exit(3);
    done += static_cast<size_t>(n);
  }
}

void burn_cpu(double seconds) {
  const std::clock_t start = std::clock();
  volatile double x = 0.0;
  while (static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC < seconds) x = x + 1.0;
}

// A child that sleeps for the given time with this program's streams open; its
// process number goes to standard output.
void leave_sleeper(unsigned seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    sleep(seconds);
    _exit(0);
  }
  put(STDOUT_FILENO, std::to_string(pid) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string action = argc > 1 ? argv[1] : "";
  const std::string value = argc > 2 ? argv[2] : "";
  if (action == "echo-input") {
    char buffer[4096];
    for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) put(STDOUT_FILENO, std::string(buffer, n));
  } else if (action == "streams") {
    // Lines to standard output and standard error in turn.
    const long lines = std::atol(value.c_str());
    for (long i = 0; i < lines; ++i) put(i % 2 == 0 ? STDOUT_FILENO : STDERR_FILENO, "line " + std::to_string(i) + "\n");
  } else if (action == "exit") {
    return std::atoi(value.c_str());
  } else if (action == "signal") {
    raise(SIGTERM);
  } else if (action == "env") {
    const char* v = std::getenv(value.c_str());
    put(STDOUT_FILENO, v != nullptr ? std::string(v) : "(unset)");
  } else if (action == "cwd") {
    put(STDOUT_FILENO, std::filesystem::current_path().string());
  } else if (action == "hang") {
    leave_sleeper(600);
    for (;;) pause();
  } else if (action == "spam") {
    const std::string block(65536, 'x');
    for (;;) put(STDOUT_FILENO, block);
  } else if (action == "orphan") {
    leave_sleeper(30);
    put(STDOUT_FILENO, "done\n");
  } else if (action == "spin-child") {
    // The CPU time of a child this program waits for.
    const pid_t pid = fork();
    if (pid == 0) {
      burn_cpu(std::atof(value.c_str()));
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  } else if (action == "touch-memory") {
    // Holds the given number of MiB resident, one write to every page.
    const size_t bytes = static_cast<size_t>(std::atol(value.c_str())) << 20;
    volatile char* block = static_cast<volatile char*>(std::malloc(bytes));
    if (block == nullptr) return 4;
    for (size_t i = 0; i < bytes; i += 4096) block[i] = 1;
    std::free(const_cast<char*>(block));
  } else {
    put(STDERR_FILENO, "unknown action \"" + action + "\"\n");
    return 2;
  }
  return 0;
}
