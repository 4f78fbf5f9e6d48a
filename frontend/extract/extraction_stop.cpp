/*
 * Prints both lines first, because stop_program must not return to this noreturn function.
 */
#include "extract/extraction_stop.h"

#include <cstdio>

#include "common/program_stop.h"
#include "support/fortran_output.h"

void extraction_stop(const char* routine_line, const char* cause_line) {
  print_stop_line(routine_line);
  print_stop_line(cause_line);
  stop_program(1);
}
