#pragma once
// The one-line fatal reports of the analysis: a file that cannot be opened or a run
// parameter that cannot be read. Both go to standard error and stop the program.

#include <cstdio>

#include "common/file_handle.h"

[[noreturn]] void fatal_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens the file or stops the program with
// "Couldn't open file \"%s\" in mode \"%s\".\n". A directory is no file to read:
// opened for reading it is reported the same way.
std::FILE* open_or_die(const char* name, const char* mode);

