#pragma once
// A fresh temporary working directory for each test: the readers of the analysis open
// their files by relative name in the working directory. The test changes into it
// and back again, and removes it afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ScratchDirectory : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the text as it stands (no line end is added).
  void write_file(const std::string& name, const std::string& text) const;

  std::filesystem::path directory;

 private:
  std::filesystem::path previous;
};

// The text with a carriage return before every line feed.
std::string with_dos_line_ends(const std::string& text);

// parameter_input.asc in the layout the front end writes, with the given name line and
// Laue-class line (each without its line feed).
std::string parameter_input_text(const std::string& name_line, const std::string& letter_line);

// The first 24 lines of advanced.asc in the layout the front end writes, with the given
// lines 8, 13, 14 and 15.
std::string advanced_text(const std::string& line8, const std::string& line13, const std::string& line14,
                          const std::string& line15);
