#include "numeric/program_stop.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "common/progress_line.h"

namespace {

void print_fatal_error(const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "Numerical Recipes run-time error...\n");
  std::fprintf(stderr, "%s\n", text);
  std::fprintf(stderr, "...now exiting to system...\n");
}

}  // namespace

void fatal_error(const char* text) {
  print_fatal_error(text);
  stop_program();
}

int report_allocation_failure() {
  print_fatal_error("allocation failure");
  return 1;
}

void numerical_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // The warning now stands on the terminal after any progress line, which must not
  // draw back over it.
  forget_progress();
}
