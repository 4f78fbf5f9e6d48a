#pragma once
// The numbers of the input files as text. A number is a whole word: an optionally
// signed run of decimal digits for an integer; for a real, optionally signed digits
// with at most one decimal point and an optional exponent (e or E, optional sign,
// digits). Words such as "nan", "inf", "0x1p3", "1,5" or "1d3" are not numbers, and
// neither is a real beyond the range of double or an integer beyond 32 bits: reading
// a prefix of them would give a value the file does not hold.

#include <cstdint>
#include <string_view>

enum class NumberText { valid, not_a_number, out_of_range };

// A real that rounds to a finite double; values below the smallest double round to
// it or to zero, as any decimal is rounded to the nearest double.
NumberText parse_real(std::string_view word, double& value);

NumberText parse_int32(std::string_view word, int32_t& value);
