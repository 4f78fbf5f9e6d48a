#pragma once
// What every pattern reader does with a point: the checks a point must pass, made at
// the line it came from, and the counting error of a count.

#include "powder/pattern_file.h"
#include "powder/text_lines.h"

namespace powder {

// Appends the point to the pattern, or throws an InputError at the current line of
// `at`: an abscissa outside the range of the pattern's unit (PatternLimits) or not
// above the one before, a value or sigma beyond PatternLimits::max_magnitude, or one
// point more than PatternLimits::max_points.
void add_point(PowderPattern& pattern, double x, double y, double sigma, const TextLines& at);

// The standard deviation of a value that is the mean of `counters` counters whose
// counts add up to counts·counters: √N / counters for the N = counts·counters counts
// behind it, with N taken as at least one count, so that an empty bin weighs as one
// count instead of infinitely (σ = 0 would give it no weight at all, and a fit that
// drops the empty bins is biased upward). With one counter this is √max(counts, 1).
double counting_sigma(double counts, int counters = 1);

}  // namespace powder
