#pragma once
// The last step of the GSAS interface: the peaks of the chosen histogram. Every
// reflection gets its position, width and Lorentz factor (and, for a second
// wavelength, its second line) from the histogram's peak model; the console names the
// model and every profile term it leaves out, and the side files of the data type
// are written.

#include <cstdint>
#include <string>

#include "gsas/experiment_file.h"
#include "support/frontend_dataset.h"
#include "gsas/histogram_peak_model.h"
#include "common/one_based.h"

// Fills refl_position, refl_fwhm, refl_lorentz, refl_position2, refl_ratio2 and
// refl_shape of every reflection from its d-spacing. A peak that is not a finite
// number, or that has no width, stops the program with a message naming the
// reflection.
void compute_peaks(const std::string& experiment_name, int32_t histogram_number, const HistogramPeakModel& model,
                   const OneBased<float>& refl_d, ReflectionTable& table);

// Reports the radiation and the peak model of the chosen histogram, with the shape of
// the real profiles and every profile term the model leaves out, and writes the side
// files of its data: the .inst file for X-ray data, the profile terms of
// time-of-flight types 1 and 3 in experiment_name + ".profile".
void report_peak_shape(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                       const HistogramPeakModel& model);
