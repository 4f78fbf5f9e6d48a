/*
 * Builds the messages of input errors: both throwing functions end in throw_input_error, while
 * quoted, shown and listed turn raw text, doubles and integers into pieces for its found and
 * expected parts.
 */
#include "powder/input_error.h"

#include <cstdio>

namespace powder {

void throw_input_error(const std::string& file, long line, const std::string& found, const std::string& expected) {
  std::string message = file;
  if (line > 0) message += ", line " + std::to_string(line);
  message += ": found " + found + "; expected " + expected;
  throw InputError(message);
}

void throw_missing_bank(const std::string& file, const std::vector<int>& banks, int bank) {
  throw_input_error(file, 0, "the banks " + listed(banks), "bank " + std::to_string(bank));
}

std::string quoted(std::string_view text) {
  constexpr size_t longest = 40;
  std::string out = "\"";
  // The limit counts input bytes, not output: 40 control bytes give 160 characters, and a 41st
  // byte adds only the dots.
  for (size_t i = 0; i < text.size() && i < longest; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for \x0A and the terminating null; the unsigned c keeps it to two hex digits.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  if (text.size() > longest) out += "...";
  out += "\"";
  return out;
}

std::string shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string listed(const std::vector<int>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
  return text;
}

}  // namespace powder
