/*
 * Formats numbers in two styles. The append_item overloads build free-format lines, passing
 * integers and floats through append_number for the separating blank, with shortest_real supplying
 * the digits of reals. The fixed layouts build their text first and pass it to right_aligned,
 * which pads it or replaces it with stars; non-finite values take the same route as words.
 */
#include "support/fortran_output.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

void append_number(std::string& line, const std::string& number) {
  if (line.empty() || line.back() != ' ') line.push_back(' ');
  line += number;
}

std::string right_aligned(std::string text, int width) {
  const size_t w = static_cast<size_t>(width);
  // A field is never widened: "123" in width 2 gives "**".
  if (text.size() > w) return std::string(w, '*');
  text.insert(0, w - text.size(), ' ');
  return text;
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

// The fewest digits that give the value back exactly in its own precision, always with
// a decimal point.
template <class Real>
std::string shortest_real(Real value) {
  if (!std::isfinite(value)) return non_finite_text(value);
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string number(text, result.ptr);
  if (number.find('.') == std::string::npos) {
    const size_t exponent = number.find('e');
    // to_chars may give no point: "5000" becomes "5000.0", and in "1e+20" the ".0" goes before the
    // exponent, giving "1.0e+20".
    number.insert(exponent == std::string::npos ? number.size() : exponent, ".0");
  }
  return number;
}

}  // namespace

void append_item(std::string& line, std::string_view text) { line.append(text); }

void append_item(std::string& line, int32_t value) { append_number(line, std::to_string(value)); }

void append_item(std::string& line, float value) { append_number(line, free_format_real(value)); }

void write_text_line(const OutputFile& file, const std::string& line) { std::fprintf(file.get(), "%s\n", line.c_str()); }

std::string free_format_real(float value) { return shortest_real(value); }
std::string free_format_real(double value) { return shortest_real(value); }

std::string exponent_notation(float value, int width, int digits) {
  if (!std::isfinite(value)) return right_aligned(non_finite_text(value), width);
  // printf rounds correctly to d.ddddde±xx; the Fortran form 0.dddddd moves the point
  // one place left and so adds one to the exponent (zero keeps exponent 0).
  char scientific[64];
  // One digit stands before the point, so digits - 1 after it yield the wanted count. 3.14159 with
  // 6 digits prints as "3.14159e+00", leaving mantissa "314159" and exponent 0 + 1, hence
  // "0.314159E+01".
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  std::string mantissa;
  const char* p = scientific;
  const bool negative = *p == '-';
  if (negative) ++p;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa.push_back(*p);
  const int exponent = std::atoi(p + 1) + (value != 0.0f ? 1 : 0);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  const std::string sign = negative ? "-" : "";
  std::string text = sign + "0." + mantissa + tail;
  // Dropping the zero saves one character; if that is still too long, right_aligned gives stars.
  if (text.size() > static_cast<size_t>(width)) text = sign + "." + mantissa + tail;
  return right_aligned(text, width);
}

std::string fixed_point_notation(float value, int width, int decimals) {
  if (!std::isfinite(value)) return right_aligned(non_finite_text(value), width);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  std::string number = text;
  // Fortran may leave out the zero before the decimal point to make the value fit.
  if (number.size() > static_cast<size_t>(width)) {
    // 0.1234 with width 5 and 4 decimals becomes ".1234"; rfind with position 0 tests only the
    // start, so 10.5 is left alone.
    if (number.rfind("0.", 0) == 0) number.erase(0, 1);
    else if (number.rfind("-0.", 0) == 0) number.erase(1, 1);
  }
  return right_aligned(number, width);
}

std::string integer_notation(int32_t value, int width) { return right_aligned(std::to_string(value), width); }
