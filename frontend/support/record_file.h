#pragma once
// Text files read as 80-character records, the way GSAS writes its files and listings:
// every line is padded with blanks or cut to exactly 80 characters (a line end of
// CR LF counts as a line end), so that fixed columns can be taken without bounds checks. Each record is numbered, so that a read
// error can name the file and the record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/files.h"

constexpr size_t record_length = 80;

// The file closes itself, also when a stop ends the reading early.
struct RecordFile {
  FileHandle file;
  std::string name;
  int64_t record_number = 0;  // records read so far
};

// Opens the file for reading; a file that cannot be opened stops the program with a
// message naming it.
RecordFile open_record_file(const std::string& name);

// The next record into record (always 80 characters). False at the end of the file;
// a failing read stops the program with a message naming the file.
bool next_record(RecordFile& file, std::string& record);

void close_record_file(RecordFile& file);

// Columns first to last of a record, counted from 1 as GSAS documents them.
inline std::string_view columns(const std::string& record, size_t first, size_t last) {
  return std::string_view(record).substr(first - 1, last - first + 1);
}

// A record that is recognised but cannot be read: names the file, the record and
// what was wanted from it, shows the record, and stops the program.
[[noreturn]] void stop_on_bad_record(const RecordFile& file, const std::string& record, const char* wanted);

// The same for a record read earlier, named by its file and number.
[[noreturn]] void stop_on_bad_record(const std::string& file_name, int64_t record_number, const std::string& record,
                                     const char* wanted);

// The file ended before the line that had to come.
[[noreturn]] void stop_on_early_end(const RecordFile& file, const char* missing_line);
