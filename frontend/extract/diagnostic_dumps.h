#pragma once
// Two dumps of what the GSAS interface delivered, written after the analysis for
// checking by eye: testout.hkl (every reflection of the table, also those outside the
// data range) and testout.bragg (the histogram as listed, not scaled, not reordered).

#include "support/frontend_dataset.h"

void write_reflection_dump(const ReflectionTable& table);
void write_histogram_dump(const HistogramPoints& points);
