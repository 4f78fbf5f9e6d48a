#include "input/fatal_message.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>

#include "numeric/program_stop.h"

void fatal_message(const char* format, ...) {
  // Whatever the run has printed so far comes before the reason it stops.
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  stop_program();
}

namespace {

// A directory opens for reading on POSIX systems, and every read from it then fails as
// if the file were empty, which would be reported as a misleading format error.
bool is_directory(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::FILE* open_or_die(const char* name, const char* mode) {
  std::FILE* file = std::fopen(name, mode);
  if (file != nullptr && is_directory(file)) {
    std::fclose(file);
    file = nullptr;
  }
  if (file == nullptr) fatal_message("Couldn't open file \"%s\" in mode \"%s\".\n", name, mode);
  return file;
}
