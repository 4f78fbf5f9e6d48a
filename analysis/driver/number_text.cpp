#include "driver/number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits of word starting at i.
size_t digit_run(std::string_view word, size_t i) {
  size_t j = i;
  while (j < word.size() && is_digit(word[j])) ++j;
  return j - i;
}

size_t skip_sign(std::string_view word, size_t i) {
  return i < word.size() && (word[i] == '+' || word[i] == '-') ? i + 1 : i;
}

bool is_decimal_real(std::string_view word) {
  size_t i = skip_sign(word, 0);
  const size_t whole = digit_run(word, i);
  i += whole;
  size_t fraction = 0;
  if (i < word.size() && word[i] == '.') {
    fraction = digit_run(word, i + 1);
    i += 1 + fraction;
  }
  if (whole + fraction == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    i = skip_sign(word, i + 1);
    const size_t exponent = digit_run(word, i);
    if (exponent == 0) return false;
    i += exponent;
  }
  return i == word.size();
}

}  // namespace

NumberText parse_real(std::string_view word, double& value) {
  if (!is_decimal_real(word)) return NumberText::not_a_number;
  // The grammar above is a subset of what strtod takes, so it reads the whole word;
  // the program never changes the C locale, so the decimal point is '.'.
  const std::string text(word);
  const double read = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(read)) return NumberText::out_of_range;
  value = read;
  return NumberText::valid;
}

NumberText parse_int32(std::string_view word, int32_t& value) {
  const size_t start = skip_sign(word, 0);
  const size_t digits = digit_run(word, start);
  if (digits == 0 || start + digits != word.size()) return NumberText::not_a_number;
  const bool negative = word[0] == '-';
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (size_t i = start; i < word.size(); ++i) {
    magnitude = magnitude * 10 + (word[i] - '0');
    if (magnitude > limit) return NumberText::out_of_range;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return NumberText::valid;
}
