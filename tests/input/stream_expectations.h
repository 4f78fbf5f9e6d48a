#pragma once
// Death tests that check one output stream of the dying child letter for letter. The
// child's other stream is discarded, so a text on the wrong stream does not match. A
// stop unwinds as ProgramStop; the child turns it into its exit status as main does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "numeric/program_stop.h"

// A regular expression that matches exactly the text, the whole of it.
inline std::string exactly(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string(".[](){}*+?^$|\\").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// The statement must stop the program (status 1) after writing exactly text on
// standard output.
#define EXPECT_STDOUT_STOP(statement, text)                     \
  EXPECT_EXIT(                                                  \
      {                                                         \
        std::fflush(stdout);                                    \
        const int discard = open("/dev/null", O_WRONLY);        \
        dup2(STDERR_FILENO, STDOUT_FILENO);                     \
        dup2(discard, STDERR_FILENO);                           \
        std::exit(exit_status_of([&] { statement; }));         \
      },                                                        \
      testing::ExitedWithCode(1), exactly(text))

// The statement must stop the program (status 1) after writing exactly text on
// standard error.
#define EXPECT_STDERR_STOP(statement, text)                     \
  EXPECT_EXIT(                                                  \
      {                                                         \
        std::fflush(stdout);                                    \
        const int discard = open("/dev/null", O_WRONLY);        \
        dup2(discard, STDOUT_FILENO);                           \
        std::exit(exit_status_of([&] { statement; }));         \
      },                                                        \
      testing::ExitedWithCode(1), exactly(text))
