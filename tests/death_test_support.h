#pragma once
// Death tests of stops whose message goes to standard output: GoogleTest matches only
// the standard error of the dying child, so the child's standard output is sent there.
// A stop unwinds as ProgramStop; the child turns it into its exit status as main does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "numeric/program_stop.h"

#define EXPECT_STOP_PRINTING(statement, stdout_regex)                               \
  EXPECT_EXIT(                                                                      \
      {                                                                             \
        std::fflush(stdout);                                                        \
        dup2(STDERR_FILENO, STDOUT_FILENO);                                         \
        std::exit(exit_status_of([&] { statement; }));                             \
      },                                                                            \
      testing::ExitedWithCode(1), stdout_regex)
