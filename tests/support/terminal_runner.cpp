/*
 * Starts a child process with its standard error on a pseudo-terminal, collects what it writes and
 * its exit status, and works out what a screen would show of such bytes. The terminal, the input
 * file and the optional pipe are all set up before the fork, so a failure there returns with only
 * the problem text filled in. After the fork the parent drops its copies of the child's ends,
 * drains terminal and pipe together until both end, and only then waits for the child.
 */
#include "terminal_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "descriptors.h"

namespace {

// Reads errno, so it has to be called before any other call can change it.
std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// The standard input as an unlinked temporary file, read from its start.
bool input_file(const std::string& text, Descriptor& file) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/terminal_input_XXXXXX";
  file.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (file.fd < 0) return false;
  ::unlink(pattern.c_str());
  size_t written = 0;
  // A write may take only part of the text, so the loop goes on from what was accepted.
  while (written < text.size()) {
    const ssize_t n = ::write(file.fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  // The child inherits this file offset with the descriptor; without the rewind it would start at
  // the end and read nothing.
  return ::lseek(file.fd, 0, SEEK_SET) == 0;
}

// One read of what the descriptor holds; closes it at its end. A terminal whose every
// writer has gone ends with EIO.
void read_some(Descriptor& source, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(source.fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    source.close();
    return;
  }
}

}  // namespace

TerminalResult run_on_terminal(const TerminalOptions& options) {
  TerminalResult result;
  Descriptor master, slave, input, out_read, out_write;
  if (::openpty(&master.fd, &slave.fd, nullptr, nullptr, nullptr) != 0) {
    result.problem = failure("openpty");
    return result;
  }
  termios raw;
  // Raw mode is set before the fork, so that even the child's first bytes pass untranslated. The
  // comma is there because cfmakeraw returns nothing to test.
  if (::tcgetattr(slave.fd, &raw) != 0 || (::cfmakeraw(&raw), ::tcsetattr(slave.fd, TCSANOW, &raw)) != 0 ||
      !keep_clear_of_standard_streams(master) || !keep_clear_of_standard_streams(slave)) {
    result.problem = failure("setting up the terminal");
    return result;
  }
  if (!input_file(options.standard_input, input) || !keep_clear_of_standard_streams(input)) {
    result.problem = failure("the file of the standard input");
    return result;
  }
  if (!options.output_on_terminal) {
    if (!make_pipe(out_read, out_write)) {
      result.problem = failure("pipe");
      return result;
    }
  }

  std::vector<std::string> texts = {options.program};
  texts.insert(texts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of texts, which must not change or grow from here until
  // execv.
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  const std::string folder = options.working_directory.string();
  const int out_fd = options.output_on_terminal ? slave.fd : out_write.fd;
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.problem = failure("fork");
    return result;
  }
  if (pid == 0) {
    if ((!folder.empty() && ::chdir(folder.c_str()) != 0) || ::dup2(input.fd, STDIN_FILENO) < 0 ||
        ::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(slave.fd, STDERR_FILENO) < 0)
      ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  result.started = true;
  // While the parent held these ends open, the reads below would never meet the end of the
  // terminal or of the pipe.
  slave.close();
  out_write.close();
  input.close();

  // Both sources are watched at once, since a child blocked on a full pipe would never finish its
  // terminal output.
  while (master.fd >= 0 || out_read.fd >= 0) {
    pollfd watched[2];
    nfds_t count = 0;
    if (master.fd >= 0) watched[count++] = {master.fd, POLLIN, 0};
    if (out_read.fd >= 0) watched[count++] = {out_read.fd, POLLIN, 0};
    if (::poll(watched, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (watched[i].fd == master.fd)
        read_some(master, result.terminal);
      else
        read_some(out_read, result.out);
    }
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child ended by a signal leaves -1; one whose chdir, dup2 or execv failed shows 127 with
  // started true.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

std::vector<std::string> screen_lines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (const char c : bytes) {
    std::string& line = lines.back();
    if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else {
      // The line grows only when the cursor stands at its end; after "abc\rX" the column is 0, so
      // X replaces a and gives "Xbc".
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which erases
  // it all.
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

size_t widest_column(const std::string& bytes) {
  size_t column = 0;
  size_t widest = 0;
  for (const char c : bytes) {
    if (c == '\n' || c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else {
      widest = std::max(widest, ++column);
    }
  }
  return widest;
}
