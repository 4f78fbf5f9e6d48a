#pragma once
// Writing text the way the front end's console and side files expect it.
//
// A free-format line starts with one blank and lists its items in order. Texts stand
// as they are; a number is set off from what precedes it by one blank, unless a blank
// is there already. Integers are written in full; reals with the fewest digits that
// give back the stored float exactly, always with a decimal point ("5000.0", "0.1",
// "1.0e+20").
//
// The fixed layouts (exponent, fixed-point and integer fields) follow the Fortran
// edit descriptors Ew.d, Fw.d and Iw: right-aligned in their width, and a field of
// stars when the value does not fit, so that columns never shift.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/files.h"

void append_item(std::string& line, std::string_view text);
void append_item(std::string& line, int32_t value);
void append_item(std::string& line, float value);

template <class... Items>
std::string free_format_line(const Items&... items) {
  std::string line = " ";
  (append_item(line, items), ...);
  return line;
}

// Prints a free-format line on the console.
template <class... Items>
void print_free_line(const Items&... items) {
  std::printf("%s\n", free_format_line(items...).c_str());
}

// Prints a free-format line of a failure on standard error, after whatever the run
// has printed on standard output so far: the dialogue stays on standard output, and
// why a run stops goes where a script or a user looks for errors.
template <class... Items>
void print_stop_line(const Items&... items) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", free_format_line(items...).c_str());
}

// Writes a line and its line end to an output file.
void write_text_line(const OutputFile& file, const std::string& line);

// A real in the free-format layout, without the leading blank: the fewest digits that
// give the value back exactly ("0.0", "12.5", "1.0e+20").
std::string free_format_real(float value);
std::string free_format_real(double value);

// Ew.d: "0.123456E+01" for width 12 and 6 digits; a negative value drops the leading
// zero when the width needs it ("-.123456E+01").
std::string exponent_notation(float value, int width, int digits);

// Fw.d: "31.0617" right-aligned in 8 for width 8 and 4 decimals.
std::string fixed_point_notation(float value, int width, int decimals);

// Iw: the integer right-aligned in the width; stars when it does not fit (a count of
// 12 in a one-character field shows as "*").
std::string integer_notation(int32_t value, int width);
