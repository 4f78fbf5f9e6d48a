/*
 * Flushes console output before throwing, so messages are out before unwinding starts.
 */
#include "support/program_stop.h"

#include <cstdio>

void stop_program(int status) {
  std::fflush(stdout);
  throw ProgramStop{status};
}
