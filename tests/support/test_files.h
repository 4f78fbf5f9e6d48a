#pragma once
// Whole files read and written, a temporary directory of a test's own, and the lines
// and fields of the texts the programs write.

#include <filesystem>
#include <string>
#include <vector>

// The bytes of the file; "" when it cannot be read (a missing output shows as empty).
std::string read_file(const std::filesystem::path& path);

// Replaces the file by the text; throws std::runtime_error when that fails, so that a
// test does not go on with an input it never wrote.
void write_file(const std::filesystem::path& path, const std::string& text);

// A fresh empty directory under the system's temporary folder, removed with all it
// holds on destruction. Throws std::system_error when none can be made.
struct TemporaryDirectory {
  std::filesystem::path path;
  TemporaryDirectory();
  // The path of the named file in the directory, as text.
  std::string file(const std::string& name) const { return (path / name).string(); }
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

// Whether the text holds the part anywhere.
bool contains(const std::string& text, const std::string& part);

// The lines of the text without their '\n' (a carriage return stays on its line); a
// final line end starts no further, empty line, but a final line without one counts.
std::vector<std::string> lines_of(const std::string& text);

// The lines of the file as lines_of splits them; none when it cannot be read.
std::vector<std::string> read_lines(const std::filesystem::path& path);

// The fields of the line between runs of white space, as the analysis reads its data
// files.
std::vector<std::string> split_fields(const std::string& line);
