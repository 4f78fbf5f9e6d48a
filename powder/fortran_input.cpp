#include "powder/fortran_input.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "powder/text_lines.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool ends_item(char c) { return is_blank(c) || c == ',' || c == '/'; }

void skip_blanks(FreeFormatCursor& cursor) {
  while (cursor.position < cursor.text.size() && is_blank(cursor.text[cursor.position])) ++cursor.position;
}

enum class ItemKind { value, no_value };

// The next item of the list: the text of a value, or no value (null, slash, end).
ItemKind next_item(FreeFormatCursor& cursor, std::string_view& item) {
  if (cursor.closed_by_slash) return ItemKind::no_value;
  skip_blanks(cursor);
  if (cursor.separator_pending && cursor.position < cursor.text.size() && cursor.text[cursor.position] == ',') {
    ++cursor.position;
    skip_blanks(cursor);
  }
  cursor.separator_pending = false;
  if (cursor.position >= cursor.text.size()) return ItemKind::no_value;
  const char c = cursor.text[cursor.position];
  if (c == '/') {
    cursor.closed_by_slash = true;
    return ItemKind::no_value;
  }
  if (c == ',') {  // a comma with no value before it: a null value
    ++cursor.position;
    return ItemKind::no_value;
  }
  const size_t start = cursor.position;
  while (cursor.position < cursor.text.size() && !ends_item(cursor.text[cursor.position])) ++cursor.position;
  item = cursor.text.substr(start, cursor.position - start);
  cursor.separator_pending = true;
  return ItemKind::value;
}

// Digits from position i on; returns how many.
size_t count_digits(std::string_view text, size_t i) {
  size_t n = 0;
  while (i + n < text.size() && is_digit(text[i + n])) ++n;
  return n;
}

}  // namespace

FreeFormatCursor free_format_cursor(std::string_view text) {
  FreeFormatCursor cursor;
  cursor.text = text;
  return cursor;
}

FreeRead read_free_int(FreeFormatCursor& cursor, int32_t& value) {
  std::string_view item;
  if (next_item(cursor, item) == ItemKind::no_value) return FreeRead::no_value;
  return parse_fortran_int(item, value) ? FreeRead::value : FreeRead::bad;
}

FreeRead read_free_real(FreeFormatCursor& cursor, float& value) {
  std::string_view item;
  if (next_item(cursor, item) == ItemKind::no_value) return FreeRead::no_value;
  return parse_fortran_real(item, value) ? FreeRead::value : FreeRead::bad;
}

bool parse_fortran_int(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = count_digits(text, i);
  if (digits == 0 || i + digits != text.size()) return false;
  // Accumulate as a negative number, whose range includes the most negative int32.
  int64_t accumulated = 0;
  for (size_t k = i; k < text.size(); ++k) {
    accumulated = accumulated * 10 - (text[k] - '0');
    if (accumulated < static_cast<int64_t>(std::numeric_limits<int32_t>::min())) return false;
  }
  if (!negative && accumulated == static_cast<int64_t>(std::numeric_limits<int32_t>::min())) return false;
  value = static_cast<int32_t>(negative ? accumulated : -accumulated);
  return true;
}

namespace {

// Checks the syntax of one number and rewrites it in the form from_chars and strtod
// read: no
// leading plus sign, the exponent always introduced by 'e'. With Fortran syntax the
// exponent may also be introduced by D or Q or by its sign alone ("1.5-3"); the plain
// syntax of text exports takes only e or E.
bool normal_number_text(std::string_view text, bool fortran, std::string& normal) {
  normal.clear();
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal.push_back('-');
    ++i;
  }
  const size_t whole = count_digits(text, i);
  normal.append(text.substr(i, whole));
  i += whole;
  size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = count_digits(text, i);
    normal.push_back('.');
    normal.append(text.substr(i, fraction));
    i += fraction;
  }
  if (whole + fraction == 0) return false;
  if (i < text.size()) {
    const char c = text[i];
    if (c == 'e' || c == 'E' || (fortran && (c == 'd' || c == 'D' || c == 'q' || c == 'Q'))) {
      ++i;
    } else if (!fortran || (c != '+' && c != '-')) {
      return false;
    }
    normal.push_back('e');
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') normal.push_back('-');
      ++i;
    }
    const size_t exponent_digits = count_digits(text, i);
    if (exponent_digits == 0) return false;
    normal.append(text.substr(i, exponent_digits));
    i += exponent_digits;
  }
  return i == text.size();
}

bool parse_double_text(std::string_view text, bool fortran, double& value) {
  std::string normal;
  if (!normal_number_text(text, fortran, normal)) return false;
  // strtod rounds correctly: a value too small to hold becomes a subnormal or zero of
  // its sign, as on a formatted read; one too large becomes infinite and is refused.
  // The normal text is a subset of what strtod takes, so it reads all of it; the
  // programs never change the C locale, so the decimal point is '.'.
  const double parsed = std::strtod(normal.c_str(), nullptr);
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace

bool parse_fortran_real(std::string_view text, float& value) {
  std::string normal;
  if (!normal_number_text(text, true, normal)) return false;

  // The float nearest to the decimal value, rounded once. A value beyond the float
  // range is refused; one too small to hold becomes zero or a subnormal, as on a
  // formatted read.
  const char* first = normal.data();
  const char* last = normal.data() + normal.size();
  float narrow = 0.0f;
  const auto result = std::from_chars(first, last, narrow);
  if (result.ptr != last) return false;
  if (result.ec == std::errc()) {
    if (!std::isfinite(narrow)) return false;
    value = narrow;
    return true;
  }
  if (result.ec != std::errc::result_out_of_range) return false;
  double wide = 0.0;
  const auto wide_result = std::from_chars(first, last, wide);
  const bool underflow = wide_result.ec == std::errc() ? std::fabs(wide) < 1.0 : normal.find("e-") != std::string::npos;
  if (!underflow) return false;
  value = static_cast<float>(wide_result.ec == std::errc() ? wide : 0.0);
  if (normal[0] == '-') value = -std::fabs(value);
  return true;
}

bool parse_fortran_double(std::string_view text, double& value) { return parse_double_text(text, true, value); }

bool parse_plain_double(std::string_view text, double& value) { return parse_double_text(text, false, value); }

bool parse_fixed_real(std::string_view field, float& value) {
  const std::string_view number = powder::trim_blanks(field);
  return !number.empty() && parse_fortran_real(number, value);
}

bool parse_fixed_double(std::string_view field, double& value) {
  const std::string_view number = powder::trim_blanks(field);
  return !number.empty() && parse_fortran_double(number, value);
}
