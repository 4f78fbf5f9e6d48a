#pragma once
// The run parameter files of the analysis as the front end writes them, with the lines
// a test varies given.

#include <string>

// The text with a carriage return before every line feed.
std::string with_dos_line_ends(const std::string& text);

// parameter_input.asc in the layout the front end writes, with the given name line and
// Laue-class line (each without its line feed).
std::string parameter_input_text(const std::string& name_line, const std::string& letter_line);

// The first 24 lines of advanced.asc in the layout the front end writes, with the given
// lines 8, 13, 14 and 15.
std::string advanced_text(const std::string& line8, const std::string& line13, const std::string& line14,
                          const std::string& line15);
