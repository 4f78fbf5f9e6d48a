#pragma once
// The one-line fatal reports of the analysis: a file that cannot be opened or a run
// parameter that cannot be read. Both go to standard error and end the program with
// status 1.

#include <cstdio>

[[noreturn]] void fatal_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens the file or ends the program with
// "Couldn't open file \"%s\" in mode \"%s\".\n".
std::FILE* open_or_die(const char* name, const char* mode);
