#pragma once
// Two dumps of what the GSAS interface delivered, written after the analysis for
// checking by eye: testout.hkl (every reflection of the table, also those outside the
// data range) and testout.bragg (the histogram as listed, not scaled, not reordered).

#include <string>

#include "gsas/frontend_dataset.h"

void write_reflection_dump(const ReflectionTable& table);
void write_histogram_dump(const HistogramPoints& points);

// A real in exponent notation with a mantissa between 0.1 and 1 and the given number
// of digits after the point, right-aligned in width (as .12345E+02 in 10 characters).
// The leading zero of the mantissa is shown when the width leaves room for it; a value
// that does not fit widens the field.
std::string exponent_field(float value, int width, int digits);
