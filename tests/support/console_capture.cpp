/*
 * Changes what descriptors 1 and 2 point to, below the buffers of stdio and iostreams, so both are
 * caught alike. A capture keeps a duplicate of the old stream, and saved_ tells whether it still
 * has to be put back. The death-test functions never restore anything, as the child exits
 * afterwards.
 */
#include "console_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {

// Whatever is still buffered belongs where standard output pointed when it was written.
void flush_standard_output() {
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

StdoutCapture::StdoutCapture(int descriptor) : descriptor_(descriptor) {
  flush_standard_output();
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return;  // nothing captured: text() gives ""
  sink_ = dup(fileno(file));
  std::fclose(file);  // the duplicate keeps the anonymous file open
  saved_ = dup(descriptor_);
  dup2(sink_, descriptor_);
}

StdoutCapture::~StdoutCapture() { text(); }

std::string StdoutCapture::text() {
  std::string captured;
  // Reached when no file could be made, and on a repeated call, such as the destructor's after
  // text().
  if (saved_ < 0) return captured;
  flush_standard_output();
  dup2(saved_, descriptor_);
  close(saved_);
  saved_ = -1;
  // Writing through descriptor_ moved the offset that sink_ shares, so reading must start over
  // from 0.
  lseek(sink_, 0, SEEK_SET);
  char block[4096];
  for (ssize_t got; (got = read(sink_, block, sizeof block)) > 0;) captured.append(block, static_cast<size_t>(got));
  close(sink_);
  sink_ = -1;
  return captured;
}

std::string exactly(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    // For example, "a(1)" becomes "^a\(1\)$".
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "$";
}

namespace {

void show_only_to_death_test(int shown) {
  flush_standard_output();
  std::fflush(stderr);
  const int discard = open("/dev/null", O_WRONLY);
  if (shown == STDOUT_FILENO) {
    // Must come before standard error is discarded, or both streams would end in /dev/null.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    dup2(discard, STDERR_FILENO);
  } else {
    dup2(discard, STDOUT_FILENO);
  }
  close(discard);
}

}  // namespace

void show_only_stdout_to_death_test() { show_only_to_death_test(STDOUT_FILENO); }
void show_only_stderr_to_death_test() { show_only_to_death_test(STDERR_FILENO); }
