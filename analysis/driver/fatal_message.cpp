#include "driver/fatal_message.h"

#include <cstdarg>
#include <cstdio>

#include "numeric/program_exit.h"

void fatal_message(const char* format, ...) {
  // Whatever the run has printed so far comes before the reason it stops.
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  end_program(1);
}

std::FILE* open_or_die(const char* name, const char* mode) {
  std::FILE* file = std::fopen(name, mode);
  if (file == nullptr) fatal_message("Couldn't open file \"%s\" in mode \"%s\".\n", name, mode);
  return file;
}
