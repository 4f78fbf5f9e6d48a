#pragma once
// The lines of a reflection-intensity file: one reflection per line, fields separated
// by blanks or tabs, h k l I s group c1..cm.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads a file line by line through a buffer of its own; lines may be of any length.
struct TextLines {
  std::FILE* file = nullptr;
  std::vector<char> buffer = std::vector<char>(1 << 16);
  size_t next = 0;
  size_t filled = 0;
};

// The next line without its line feed, and without the carriage return before it (a
// file saved with DOS line ends). A last line without a line feed counts as a line.
// False when no character is left.
bool next_line(TextLines& lines, std::string& line);

// The maximal runs of characters other than blank and tab.
void split_fields(std::string_view line, std::vector<std::string_view>& fields);

// One line of the file as numbers; correlations holds c1..cm at [0..m-1].
struct DataLine {
  int32_t h = 0, k = 0, l = 0;
  double intensity = 0.0;
  double sigma = 0.0;
  int32_t group = 0;
  std::vector<double> correlations;
};

// Fills record from the fields of line line_number, or stops the program with a box
// when the line has another number of fields than m+6 or a field is not a number of
// its kind.
void parse_data_line(const std::vector<std::string_view>& fields, int32_t m, int32_t line_number, DataLine& record);

// The first six fields as h k l I s group, true when all six are numbers of their kind.
bool parse_leading_fields(const std::vector<std::string_view>& fields, DataLine& record);

// Prints the box of an input-file error around the body and stops the program.
[[noreturn]] void input_file_error(const char* body_format, ...) __attribute__((format(printf, 1, 2)));

// The same box, then its detail line on standard error (input/fatal_message.h).
[[noreturn]] void input_file_error_detailed(const std::string& detail, const char* body_format, ...)
    __attribute__((format(printf, 2, 3)));
