#pragma once
// The reflection-intensity file in weight form (".hkl_weight") that the analysis reads:
// one line per kept reflection with its Miller indices, then the intensity of its group
// on the scale of the observed pattern, the square root of the group's diagonal weight,
// the group number and the group's correlations in percent with the following groups.
//
// A group is one reflection, or several whose peaks coincide (reflection_groups.h):
// their lines follow each other with one group number, and the group's intensity is
// the sum of theirs. Every line of a group repeats the group's intensity, weight and
// correlations, and only its Miller indices are its own. The analysis takes the
// intensity and weight from a group's first line and the correlations from its last;
// repeated, the values read the same whichever line a reader takes them from, and no
// line claims a share of the intensity that the pattern cannot tell apart.

#include <string>

#include "extract/extraction_containers.h"

// Writes the file (trailing blanks of the name removed), replacing any old one. data is
// the histogram the profiles were sampled on: the weights between groups of coincident
// reflections come from the profiles again, since a group's neighbour may lie more
// reflections away than the band of the container reaches.
void write_hkl_weight(const std::string& file_name, const ReflectionContainer& reflections, const DataContainer& data,
                      double pattern_scale);

// Correlation in percent of the weight matrix between reflection i and the m-th
// following one; 0 where there is no partner or a diagonal weight is not positive.
double weight_correlation(const ReflectionContainer& reflections, int32_t i, int32_t m);
