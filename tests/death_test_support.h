#pragma once
// Death tests of stops whose message goes to standard output: GoogleTest matches only
// the standard error of the dying child, so the child's standard output is sent there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#define EXPECT_STOP_PRINTING(statement, stdout_regex)                               \
  EXPECT_EXIT(                                                                      \
      {                                                                             \
        std::fflush(stdout);                                                        \
        dup2(STDERR_FILENO, STDOUT_FILENO);                                         \
        statement;                                                                  \
      },                                                                            \
      testing::ExitedWithCode(1), stdout_regex)
