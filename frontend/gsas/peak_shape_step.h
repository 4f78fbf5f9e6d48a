#pragma once
// The last step of the GSAS interface: the peaks of the chosen histogram. Every
// reflection gets its position, width and Lorentz factor (and, for a second
// wavelength, its second line) from the histogram's peak model; the console names the
// model and every profile term it leaves out, and the side files of the data type
// are written.

#include <cstdint>
#include <string>

#include "gsas/experiment_file.h"
#include "gsas/frontend_dataset.h"
#include "gsas/histogram_peak_model.h"
#include "support/one_based.h"

// Reports the radiation and the peak model of the chosen histogram and fills
// refl_position, refl_fwhm, refl_lorentz, refl_position2 and refl_ratio2 from the
// d-spacings. X-ray data get the .inst file; time-of-flight types 1 and 3 get their
// profile terms listed in experiment_name + ".profile". A peak that is not a finite
// number, or that has no width, stops the program.
void apply_peak_shape(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const HistogramPeakModel& model, const OneBased<float>& refl_d, ReflectionTable& table);
