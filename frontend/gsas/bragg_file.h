#pragma once
// The data-range summary and the .bragg side file: the histogram points at or above
// the low end of the chosen histogram's data range, for programs outside this system.

#include <cstdint>
#include <string>

#include "gsas/experiment_file.h"
#include "support/frontend_dataset.h"

// The histogram's data range ("HST hh TRNGE") on the scale of point_x: degrees 2θ
// become millidegrees; a time-of-flight range is taken as written, in the unit of the
// abscissa.
struct DataRange {
  float low, high;
};
DataRange data_range_on_abscissa(const HistogramSettings& settings);

// Prints the data range and the points used, and writes experiment_name + ".bragg".
// The high end of the range is shown but limits nothing.
void write_bragg_file(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const HistogramPoints& points);
