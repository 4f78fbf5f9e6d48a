/*
 * Reads a text file line by line through C stdio into a string the caller supplies, counting
 * records so that messages can say where reading stood. A RecordFile comes from open_record_file
 * and goes through next_record until that returns false; after close_record_file it holds no
 * stream to read. Failures are not returned: they print a line and end in stop_program.
 */
#include "support/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/program_stop.h"
#include "support/fortran_output.h"

namespace {

[[noreturn]] void stop_on_failed_read(const RecordFile& file) {
  print_stop_line("Cannot read file " + file.name + " after record " + std::to_string(file.record_number) + ": " +
                  std::strerror(errno));
  stop_program(1);
}

}  // namespace

RecordFile open_record_file(const std::string& name) {
  RecordFile file;
  file.name = name;
  file.file.reset(std::fopen(name.c_str(), "r"));
  if (file.file == nullptr) {
    print_stop_line("Cannot open file " + name + " for reading: " + std::strerror(errno));
    stop_program(1);
  }
  return file;
}

bool next_record(RecordFile& file, std::string& record) {
  record.clear();
  int c = std::getc(file.file.get());
  // End of file before any character means no record, so a final newline adds no blank one.
  if (c == EOF) {
    if (std::ferror(file.file.get())) stop_on_failed_read(file);
    return false;
  }
  // Keep one character beyond the record, to tell a CR before the line end from a
  // character of the record; the rest of a long line is passed over.
  for (; c != EOF && c != '\n'; c = std::getc(file.file.get()))
    if (record.size() <= record_length) record.push_back(static_cast<char>(c));
  // A last line without a newline also ends here with EOF and still counts as a record.
  if (c == EOF && std::ferror(file.file.get())) stop_on_failed_read(file);
  // With 80 characters plus CR, the CR is the 81st kept and goes; of 100 characters, 81 are kept
  // and resize cuts the last.
  if (!record.empty() && record.back() == '\r') record.pop_back();
  record.resize(record_length, ' ');
  ++file.record_number;
  return true;
}

void close_record_file(RecordFile& file) { file.file.reset(); }

void stop_on_bad_record(const RecordFile& file, const std::string& record, const char* wanted) {
  stop_on_bad_record(file.name, file.record_number, record, wanted);
}

void stop_on_bad_record(const std::string& file_name, int64_t record_number, const std::string& record,
                        const char* wanted) {
  // An all-blank record gives npos and is shown as an empty line.
  const size_t end = record.find_last_not_of(' ');
  const std::string shown = end == std::string::npos ? std::string() : record.substr(0, end + 1);
  print_stop_line("Read error in file " + file_name + ", record " + std::to_string(record_number) + ": cannot read " +
                  wanted + " from");
  print_stop_line(shown);
  stop_program(1);
}

void stop_on_early_end(const RecordFile& file, const char* missing_line) {
  print_stop_line("End of file " + file.name + " after record " + std::to_string(file.record_number) + ": no line " +
                  missing_line);
  stop_program(1);
}
