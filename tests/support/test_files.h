#pragma once
// Whole files read and written, and a temporary directory of a test's own.

#include <filesystem>
#include <string>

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
