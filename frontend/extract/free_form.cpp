/*
 * Takes the shortest digits from std::to_chars and adds the decimal point they may lack. Values
 * that are not finite return first, since they have no digits to extend.
 */
#include "extract/free_form.h"

#include <charconv>
#include <cmath>

std::string free_format_double(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string number(text, result.ptr);
  if (number.find('.') == std::string::npos) {
    const size_t exponent = number.find('e');
    // The point goes before an exponent, otherwise at the end: "1e+20" becomes "1.0e+20", "5"
    // becomes "5.0".
    number.insert(exponent == std::string::npos ? number.size() : exponent, ".0");
  }
  return number;
}
