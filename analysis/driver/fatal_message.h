#pragma once
// The one-line fatal reports of the analysis: a file that cannot be opened or a run
// parameter that cannot be read. Both go to standard error and stop the program.

#include <cstdio>
#include <memory>

[[noreturn]] void fatal_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens the file or stops the program with
// "Couldn't open file \"%s\" in mode \"%s\".\n". A directory is no file to read:
// opened for reading it is reported the same way.
std::FILE* open_or_die(const char* name, const char* mode);

// A file being read, closed when the reading ends, also when a stop unwinds through
// the reader.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;
