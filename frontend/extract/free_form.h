#pragma once
// The one free-format value the GSAS interface's writers (gsas/fortran_output.h) do not
// cover: a double, as calculated_pattern.txt lists the scaled pattern.

#include <string>

// The fewest digits that give the double back exactly, always with a decimal point
// ("0.0", "12.5", "1.0e+20"), without a leading blank.
std::string free_format_double(double value);
