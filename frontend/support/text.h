#pragma once
// Blank-padded text fields, as names and replies arrive from the console and from GSAS.

#include <string>

// The text without its leading and trailing blanks.
std::string trim_blanks(const std::string& text);

// The text without its trailing blanks.
std::string without_trailing_blanks(const std::string& text);
