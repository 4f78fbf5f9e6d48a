#pragma once
// The numbers of the input files as text. The notation is decimal: an integer is an
// optionally signed run of digits; a real is optionally signed digits with at most one
// decimal point and an optional exponent (e or E, optional sign, digits). "nan",
// "inf", hexadecimal ("0x1p3"), Fortran exponents ("1d3"), decimal commas ("1,5") are
// not numbers, and neither is a real beyond the range of double or an integer beyond
// 32 bits: reading part of them would give a value the file does not hold.
//
// Two readings share the notation. The fields of the reflection-intensity file are
// whole words: a field that holds anything besides its number is a fault in the data.
// A value of the parameter files is the longest number at the start of its text, and
// the explanation written behind it is ignored ("40abc" is 40, "500000.7" read as an
// integer is 500000), unless that text continues the number in a notation the reader
// does not take, where reading the leading part would give a value the writer did not
// mean: a hexadecimal "0x", an exponent letter without its digits ("1e", "1e+"), a
// Fortran exponent ("1.5d0", "2D-3"), a digit after a comma ("1,5", "500,000"), and for
// an integer an exponent ("5e5").

#include <cstdint>
#include <string_view>

enum class NumberText { valid, not_a_number, out_of_range };

// A real that rounds to a finite double; values below the smallest double round to
// it or to zero, as any decimal is rounded to the nearest double.
NumberText parse_real(std::string_view word, double& value);

NumberText parse_int32(std::string_view word, int32_t& value);

// The number at the start of the text, read as the parameter files are read.
NumberText parse_leading_real(std::string_view text, double& value);
NumberText parse_leading_int32(std::string_view text, int32_t& value);
