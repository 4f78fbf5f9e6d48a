#pragma once
// The reflection-intensity file in weight form (".hkl_weight") that the analysis reads:
// one line per kept reflection with its Miller indices, its intensity on the scale of
// the observed pattern, the square root of its diagonal weight, its own group number
// and its correlations in percent with the following reflections.

#include <string>

#include "extract/extraction_containers.h"

// Writes the file (trailing blanks of the name removed), replacing any old one.
void write_hkl_weight(const std::string& file_name, const ReflectionContainer& reflections, double pattern_scale);

// Correlation in percent of the weight matrix between reflection i and the m-th
// following one; 0 where there is no partner or a diagonal weight is not positive.
double weight_correlation(const ReflectionContainer& reflections, int32_t i, int32_t m);
