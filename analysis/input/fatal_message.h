#pragma once
// The one-line fatal reports of the analysis: a file that cannot be opened or a run
// parameter that cannot be read. Both go to standard error and stop the program.

#include <cstdio>
#include <string>
#include <string_view>

#include "common/file_handle.h"

[[noreturn]] void fatal_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The line a report about an input adds below its own message, which keeps its words
// for the scripts that match them: "vantrel: " and the detail (the file, the line, the
// text found and what is expected there, or what to do), on standard error.
void print_input_detail(const std::string& detail);

// fatal_message followed by its detail line.
[[noreturn]] void fatal_message_detailed(const std::string& detail, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// A text found in an input as a detail line shows it: in double quotes, control
// characters and bytes beyond ASCII as \n, \t, \0 or \xHH, longer texts cut to their
// first 60 characters and "...".
std::string quoted_input(std::string_view text);

// Opens the file or stops the program with
// "Couldn't open file \"%s\" in mode \"%s\".\n". A directory is no file to read:
// opened for reading it is reported the same way.
std::FILE* open_or_die(const char* name, const char* mode);

