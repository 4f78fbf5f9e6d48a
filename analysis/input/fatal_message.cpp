/*
 * Failure reporting for the input readers: each report flushes standard output, writes to standard
 * error and, except for print_input_detail alone, ends in stop_program. open_or_die builds on
 * fatal_message_detailed, so its callers get an open file and need no null check. quoted_input
 * only builds text, for callers to put into a detail line.
 */
#include "input/fatal_message.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

void print_input_detail(const std::string& detail) {
  std::fflush(stdout);
  std::fprintf(stderr, "vantrel: %s\n", detail.c_str());
}

void fatal_message_detailed(const std::string& detail, const char* format, ...) {
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  // The detail comes after the formatted message, so format has to end with its own line feed or
  // the two run together.
  print_input_detail(detail);
  stop_program();
}

std::string quoted_input(std::string_view text) {
  constexpr size_t shown = 60;
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size() && i < shown; ++i) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as \xFFFFFFE9;
    // unsigned it gives \xE9.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\0') {
      quoted += "\\0";
    } else if (c < 0x20 || c >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted.push_back(static_cast<char>(c));
    }
  }
  // The limit counts bytes of the input, not of the escaped result: 60 bytes are shown whole, 61
  // lose the last one and gain the dots.
  if (text.size() > shown) quoted += "...";
  return quoted + "\"";
}

namespace {

// A directory opens for reading on POSIX systems, and every read from it then fails as
// if the file were empty, which would be reported as a misleading format error.
bool is_directory(std::FILE* file) {
  struct stat info;
  // If fstat fails, the file counts as no directory and stays open for the caller.
  return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::FILE* open_or_die(const char* name, const char* mode) {
  std::FILE* file = std::fopen(name, mode);
  const bool file_is_directory = file != nullptr && is_directory(file);
  if (file_is_directory) {
    std::fclose(file);
    file = nullptr;
  }
  if (file == nullptr) {
    // Copied at once, before later calls can change errno. The text is used only when fopen itself
    // failed; for a directory the fixed wording replaces it.
    const std::string reason = std::strerror(errno);
    fatal_message_detailed(std::string(name) + ": " + (file_is_directory ? "a folder, not a file" : reason) +
                               ". Start vantrel in the folder that holds parameter_input.asc, advanced.asc and the "
                               "data file named on line 6 of parameter_input.asc (vantrel_gsas writes all three)",
                           "Couldn't open file \"%s\" in mode \"%s\".\n", name, mode);
  }
  return file;
}
