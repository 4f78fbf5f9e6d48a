/*
 * Turns the bytes of a reflection file into checked numbers in three stages: next_line assembles a
 * line from buffered reads, split_fields cuts it into views, and the two parsers convert those
 * views into a DataLine. Both parsers share one routine for the leading six fields;
 * parse_leading_fields reports failure to its caller, while parse_data_line prints a box and ends
 * the program.
 */
#include "input/data_file_lines.h"

#include <cstdarg>
#include <cstring>

#include "input/fatal_message.h"
#include "input/number_text.h"
#include "numeric/program_stop.h"

bool next_line(TextLines& lines, std::string& line) {
  line.clear();
  bool read_any = false;
  for (;;) {
    if (lines.next == lines.filled) {
      lines.filled = std::fread(lines.buffer.data(), 1, lines.buffer.size(), lines.file);
      lines.next = 0;
      if (lines.filled == 0) break;
    }
    const char* start = lines.buffer.data() + lines.next;
    const size_t available = lines.filled - lines.next;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
    // Set even when the line feed comes first, so an empty line returns true with empty text and
    // is not taken for the end of the file.
    read_any = true;
    if (feed != nullptr) {
      line.append(start, static_cast<size_t>(feed - start));
      lines.next += static_cast<size_t>(feed - start) + 1;
      break;
    }
    // No line feed in the rest of the buffer: keep this part and refill. A line may span several
    // buffers this way.
    line.append(start, available);
    lines.next = lines.filled;
  }
  // Done on the assembled line, so a carriage return is found even when its line feed arrived in
  // the next buffer.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return read_any;
}

// The fields are views into the caller's text and hold only while that text is unchanged; reading
// the next line into the same string invalidates them.
void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
}

namespace {

// The closing rule follows the body directly, so the body format must end with its own line feed.
void print_input_file_box(const char* body_format, va_list args) {
  std::printf("\n\n***********************************************************\n\n");
  std::printf("ERROR IN INPUT FILE:\n");
  std::vprintf(body_format, args);
  std::printf("***********************************************************\n\n");
}

}  // namespace

void input_file_error(const char* body_format, ...) {
  va_list args;
  va_start(args, body_format);
  print_input_file_box(body_format, args);
  va_end(args);
  stop_program();
}

void input_file_error_detailed(const std::string& detail, const char* body_format, ...) {
  va_list args;
  va_start(args, body_format);
  print_input_file_box(body_format, args);
  va_end(args);
  print_input_detail(detail);
  stop_program();
}

namespace {

// Field numbers count from 1; 0 means every field was read.
int first_bad_leading_field(const std::vector<std::string_view>& fields, DataLine& record) {
  if (parse_int32(fields[0], record.h) != NumberText::valid) return 1;
  if (parse_int32(fields[1], record.k) != NumberText::valid) return 2;
  if (parse_int32(fields[2], record.l) != NumberText::valid) return 3;
  if (parse_real(fields[3], record.intensity) != NumberText::valid) return 4;
  if (parse_real(fields[4], record.sigma) != NumberText::valid) return 5;
  if (parse_int32(fields[5], record.group) != NumberText::valid) return 6;
  return 0;
}

bool is_integer_field(int field) { return field <= 3 || field == 6; }

}  // namespace

bool parse_leading_fields(const std::vector<std::string_view>& fields, DataLine& record) {
  // The size test must come first, since the helper indexes fields 0 to 5 without checking.
  return fields.size() >= 6 && first_bad_leading_field(fields, record) == 0;
}

void parse_data_line(const std::vector<std::string_view>& fields, int32_t m, int32_t line_number, DataLine& record) {
  // With m = 2 a line needs exactly 8 fields. input_file_error does not return, so the indexing
  // below stays in range.
  if (fields.size() != static_cast<size_t>(m) + 6) {
    input_file_error(
        "  Line %d of input file does not contain the same number of\n"
        "  input data as the line above\n\n",
        line_number);
  }
  int bad = first_bad_leading_field(fields, record);
  record.correlations.resize(static_cast<size_t>(m));
  // Correlation j sits at index j + 5 and is field j + 6 counted from 1: c1 is fields[6], reported
  // as field 7. The loop ends at the first bad field, so the leftmost one is named.
  for (int32_t j = 1; bad == 0 && j <= m; ++j)
    if (parse_real(fields[static_cast<size_t>(j) + 5], record.correlations[static_cast<size_t>(j) - 1]) !=
        NumberText::valid)
      bad = j + 6;
  if (bad == 0) return;
  input_file_error("  Field %d of line %d of input file is not %s\n\n", bad, line_number,
                   is_integer_field(bad) ? "a 32-bit integer" : "a finite real number");
}
