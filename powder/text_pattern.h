#pragma once
// Plain text exports of a pattern (.xye, .xy, .dat, text .gsa): one point a line,
// "x y" or "x y sigma" separated by blanks or tabs. Blank lines are passed over; '#'
// starts a comment, on a line of its own or after the numbers, and the first comment
// line is the pattern's description. Every data line has the column count of the first
// one. x is in the unit the caller gives (the instrument decides: degrees 2θ or µs);
// with two columns σ = √max(y, 1), the counting error with an empty bin weighed as one
// count; a listed σ is kept as it is (not above zero: no weight).
//
// Numbers are read in the plain syntax of parse_plain_double (powder/fortran_input.h). A
// comma is refused rather than read as a separator, since "10,025 179" may be a decimal
// comma, and reading it as two numbers would shift every column. A text file holds one
// bank: asking for another than 1 is an InputError.

#include <string>

#include "powder/pattern_file.h"

namespace powder {

PowderPattern read_text_pattern_file(const std::string& path, Abscissa abscissa, int bank = 1);

}  // namespace powder
