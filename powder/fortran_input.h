#pragma once
// Reading numbers the way GSAS writes them: Fortran "free-format" (list-directed)
// values separated by blanks or commas, and fixed-width fields that may run into each
// other ("3.539210.2825" is two 7-character fields).
//
// Free-format rules kept here: blanks (and tabs) separate values, so does one comma
// with blanks around it; a comma with no value before it is a null value; a slash ends
// the list. A null value, a slash or the end of the text supply no value, and the
// variable keeps what it held. Repeat counts ("3*1.0") are not GSAS output and read as
// bad values, so they stop with a clear message rather than being misread.

#include <cstdint>
#include <string_view>

// A position in the text of one free-format record.
struct FreeFormatCursor {
  std::string_view text;
  size_t position = 0;
  bool closed_by_slash = false;
  bool separator_pending = false;  // a value was just read: a comma now closes it
};

FreeFormatCursor free_format_cursor(std::string_view text);

enum class FreeRead {
  value,     // a value was read into the variable
  no_value,  // a null value, a slash or the end of the text: the variable is unchanged
  bad,       // the next item is not a number of the wanted kind: the variable is unchanged
};

FreeRead read_free_int(FreeFormatCursor& cursor, int32_t& value);
FreeRead read_free_real(FreeFormatCursor& cursor, float& value);

// Whole texts of one number, as a Fortran read accepts them: an optional sign and
// digits for an integer; for a real also a decimal point, an exponent introduced by
// E, D or Q or by its sign alone ("1.5-3"), or none. Values outside the range of the
// type, infinities and NaNs are refused.
bool parse_fortran_int(std::string_view text, int32_t& value);
bool parse_fortran_real(std::string_view text, float& value);

// The same in double precision, for the readers that keep doubles: the double nearest
// to the decimal value; one beyond the double range is refused, one too small to hold
// becomes zero of its sign.
bool parse_fortran_double(std::string_view text, double& value);

// A number as a text export writes it: an optional sign, digits with an optional
// decimal point, an optional exponent introduced by e or E; the range as above. The
// Fortran exponents (D, Q, a sign alone) are refused here, since in a text export
// "2020-01" is a date and not 202.0.
bool parse_plain_double(std::string_view text, double& value);

// A fixed-width real field: blanks around the number are ignored, a field without a
// decimal point is a whole number. A blank field or junk is refused (false).
bool parse_fixed_real(std::string_view field, float& value);
bool parse_fixed_double(std::string_view field, double& value);
