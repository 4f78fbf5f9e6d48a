/*
 * Moves whole files in binary mode, so their bytes pass unchanged, and splits texts into lines and
 * fields with string streams; read_lines simply joins read_file to lines_of.
 */
#include "test_files.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing first flushes the buffer, so a write that fails only then still sets the state tested
  // next.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> read_lines(const std::filesystem::path& path) { return lines_of(read_file(path)); }

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern must be writable and afterwards holds the real
  // name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a directory like " + pattern);
  path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // A destructor must not throw, so remove_all reports its failure here instead.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}
