/*
 * Stops a run or reports exhausted memory, flushing standard output first.
 */
#include "common/program_stop.h"

void stop_program(int status) {
  std::fflush(stdout);
  throw ProgramStop{status};
}

int report_not_enough_memory() {
  std::fflush(stdout);
  std::fprintf(stderr, "Not enough memory to go on\n");
  return 1;
}
