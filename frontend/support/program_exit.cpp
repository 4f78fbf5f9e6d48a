/*
 * Flushes pending console output, then throws in a VANTREL_FUZZ_BUILD and otherwise calls
 * std::exit.
 */
#include "support/program_exit.h"

#include <cstdio>
#include <cstdlib>

void end_program(int status) {
  std::fflush(stdout);
#ifdef VANTREL_FUZZ_BUILD
  throw ProgramStop(status);
#else
  std::exit(status);
#endif
}
