// The first pass over a reflection-intensity file.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "input/data_file_lines.h"
#include "input/fatal_message.h"
#include "input/reflection_list.h"
#include "numeric/program_stop.h"

namespace {

bool holds_only_blanks(const std::vector<std::string_view>& fields) { return fields.empty(); }

// m comes from the field count of the first line, which must begin with h k l I s and
// the group number.
int32_t correlation_count(const char* name, std::FILE* file) {
  TextLines lines;
  lines.file = file;
  std::string line;
  if (!next_line(lines, line)) {
    std::printf("\nError reading first line of %s\n", name);
    stop_program();
  }
  std::vector<std::string_view> fields;
  split_fields(line, fields);
  DataLine record;
  // A line of more fields than a count can hold is no line of this format either.
  if (!parse_leading_fields(fields, record) || fields.size() - 6 > static_cast<size_t>(INT32_MAX - 6)) {
    std::printf("The input format of %s is invalid\n", name);
    std::printf("Please see manual.doc explaining the required format of the input file\n");
    stop_program();
  }
  return static_cast<int32_t>(fields.size() - 6);
}

}  // namespace

DataFileScan scan_data_file(const char* name) {
  FileHandle file(open_or_die(name, "r"));
  DataFileScan scan;
  scan.m = correlation_count(name, file.get());

  std::rewind(file.get());
  TextLines lines;
  lines.file = file.get();
  std::string line;
  std::vector<std::string_view> fields;
  DataLine record;
  int32_t run = 0;
  int32_t previous_group = 0;
  // The data end at the end of the file or at the first line of nothing but blanks and
  // tabs; a line with no characters at all counts as such a line.
  while (next_line(lines, line)) {
    split_fields(line, fields);
    if (holds_only_blanks(fields)) break;
    // Group numbers up to ngroups + 1 appear in messages and must stay countable.
    if (scan.lines == INT32_MAX - 1) input_file_error("  The input file holds more than %d lines of data\n\n", INT32_MAX - 1);
    parse_data_line(fields, scan.m, scan.lines + 1, record);
    scan.lines += 1;
    // The first line always starts a group, whatever its number.
    if (scan.lines > 1 && record.group == previous_group) {
      scan.continuations += 1;
      run += 1;
    } else {
      scan.largest_run = std::max(scan.largest_run, run);
      run = 0;
      previous_group = record.group;
    }
  }
  scan.largest_run = std::max(scan.largest_run, run);
  file.reset();
  return scan;
}
