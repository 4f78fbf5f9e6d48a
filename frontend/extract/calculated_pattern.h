#pragma once
// The calculated pattern: the sum of every kept peak, I·L·P(x), on the histogram
// points, and the one unweighted least-squares scale that brings it onto the scaled
// observed pattern.

#include <string>

#include "extract/extraction_containers.h"

// Builds the pattern, fits its scale, writes the scaled pattern to the named file and
// returns the scale. The file's first line holds the number of points and the unit of
// the abscissa ("microseconds" or "millidegrees"), each further line a point's
// abscissa and calculated value. Stops the program when the pattern is zero everywhere (no scale can
// be fitted) or the scale is not a finite number.
float cal_pattern(const ReflectionContainer& reflections, const DataContainer& data, const std::string& file_name);
