#include "input/number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The character at i, or NUL beyond the end (NUL is no part of any number).
char at(std::string_view text, size_t i) { return i < text.size() ? text[i] : '\0'; }

// Length of the run of digits of text starting at i.
size_t digit_run(std::string_view text, size_t i) {
  size_t j = i;
  while (is_digit(at(text, j))) ++j;
  return j - i;
}

size_t skip_sign(std::string_view text, size_t i) { return at(text, i) == '+' || at(text, i) == '-' ? i + 1 : i; }

// The longest real in decimal notation at the start of a text, by its parts.
struct DecimalScan {
  size_t digits_start = 0;  // behind the sign
  size_t whole_end = 0;     // behind the digits before the decimal point
  size_t mantissa_end = 0;  // behind the decimal point and its fraction
  size_t end = 0;           // behind the exponent; 0 when the text starts with no number
  bool has_point = false;
  bool has_exponent = false;
};

DecimalScan scan_decimal(std::string_view text) {
  DecimalScan s;
  s.digits_start = skip_sign(text, 0);
  s.whole_end = s.digits_start + digit_run(text, s.digits_start);
  size_t i = s.whole_end;
  size_t fraction = 0;
  if (at(text, i) == '.') fraction = digit_run(text, i + 1);
  if (i == s.digits_start && fraction == 0) return s;  // no digit: no number
  if (at(text, i) == '.') {
    s.has_point = true;
    i += 1 + fraction;
  }
  s.mantissa_end = i;
  if (at(text, i) == 'e' || at(text, i) == 'E') {
    const size_t digits = skip_sign(text, i + 1);
    const size_t exponent = digit_run(text, digits);
    if (exponent > 0) {
      s.has_exponent = true;
      i = digits + exponent;
    }
  }
  s.end = i;
  return s;
}

bool has_number(const DecimalScan& s) { return s.end > 0; }

// Whether the text behind the scanned number goes on as a number of a notation that is
// not read, so that its leading part is not what the writer meant.
bool continues_in_other_notation(std::string_view text, const DecimalScan& s) {
  const char next = at(text, s.end);
  const bool unfinished_exponent = !s.has_exponent && (next == 'e' || next == 'E');
  const bool hexadecimal = !s.has_point && !s.has_exponent &&
                           text.substr(s.digits_start, s.whole_end - s.digits_start) == "0" &&
                           (next == 'x' || next == 'X');
  const bool fortran_exponent =
      !s.has_exponent && (next == 'd' || next == 'D') && is_digit(at(text, skip_sign(text, s.end + 1)));
  const bool after_comma = next == ',' && is_digit(at(text, s.end + 1));
  return unfinished_exponent || hexadecimal || fortran_exponent || after_comma;
}

NumberText real_of(std::string_view number, double& value) {
  // The notation is a subset of what strtod takes, so it reads the whole text; the
  // program never changes the C locale, so the decimal point is '.'.
  const std::string text(number);
  const double read = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(read)) return NumberText::out_of_range;
  value = read;
  return NumberText::valid;
}

// The value of the optional sign at text[0] and the digits [digits_start, digits_end).
NumberText int32_of(std::string_view text, size_t digits_start, size_t digits_end, int32_t& value) {
  const bool negative = at(text, 0) == '-';
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (size_t i = digits_start; i < digits_end; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) return NumberText::out_of_range;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return NumberText::valid;
}

}  // namespace

NumberText parse_real(std::string_view word, double& value) {
  const DecimalScan s = scan_decimal(word);
  if (!has_number(s) || s.end != word.size()) return NumberText::not_a_number;
  return real_of(word, value);
}

NumberText parse_int32(std::string_view word, int32_t& value) {
  const DecimalScan s = scan_decimal(word);
  if (s.whole_end == s.digits_start || s.whole_end != word.size()) return NumberText::not_a_number;
  return int32_of(word, s.digits_start, s.whole_end, value);
}

NumberText parse_leading_real(std::string_view text, double& value) {
  const DecimalScan s = scan_decimal(text);
  if (!has_number(s) || continues_in_other_notation(text, s)) return NumberText::not_a_number;
  return real_of(text.substr(0, s.end), value);
}

NumberText parse_leading_int32(std::string_view text, int32_t& value) {
  const DecimalScan s = scan_decimal(text);
  // Digits after a decimal point are dropped, but an exponent would scale the digits
  // read: "5e5" is not 5.
  if (s.whole_end == s.digits_start || s.has_exponent || continues_in_other_notation(text, s))
    return NumberText::not_a_number;
  return int32_of(text, s.digits_start, s.whole_end, value);
}
