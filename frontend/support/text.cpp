/*
 * Finds the outermost characters other than ' ' and copies the span up to them; text of blanks
 * alone gives an empty string, and tabs stay.
 */
#include "support/text.h"

std::string trim_blanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string without_trailing_blanks(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
