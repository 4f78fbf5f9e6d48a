#pragma once
// The two GSAS listings the front end reads: the histogram dump written by hstdmp and
// the reflection list written by reflist, both as 80-character records. Each reader
// fills its half of the dataset and prints its summary.

#include <cstdint>
#include <string>

#include "support/frontend_dataset.h"
#include "common/one_based.h"

// Both readers make room for `room` entries at once and grow the storage when the
// listing holds more; more entries than `limit` stop the program with "Sorry maximum
// number of points exceeded" and a line naming the limit.

// The histogram dump: after the line starting " RecNo", every line whose record
// number (columns 1-8) is one more than the points taken so far gives a point from
// columns 9-80: the abscissa × abscissa_per_listed_unit, the intensity and, when the
// dump lists one, its standard deviation. Other lines, and a second table
// numbered from 1 again, are passed over. The abscissa must run one way, up or down
// (equal neighbours allowed); the first point that turns back stops the program.
void read_histogram_dump(const std::string& path, int32_t room, HistogramPoints& points,
                         int32_t limit = point_limit);

// The reflection list: after the line starting "  Iref", every line that starts with
// a reflection number (columns 1-6) gives a reflection: h, k, l from columns 7-9,
// 10-12, 13-15, then from column 16 r1, an integer, the d-spacing and r3; the
// intensity is r1·r3. The d-spacings go to refl_d for the peak shapes.
void read_reflection_list(const std::string& path, int32_t room, ReflectionTable& table, OneBased<float>& refl_d,
                          int32_t limit = reflection_limit);
