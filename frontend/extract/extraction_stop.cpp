#include "extract/extraction_stop.h"

#include <cstdio>

#include "common/program_stop.h"

void extraction_stop(const char* routine_line, const char* cause_line) {
  std::printf(" %s\n %s\n", routine_line, cause_line);
  stop_program(1);
}
