#pragma once
// The last step of the GSAS interface: what the radiation and the peak shape of the
// chosen histogram allow. Time of flight with GSAS peak shape 2 gives every reflection
// its position, width and Lorentz factor; every other combination is only reported
// (with its side files), and leaves those quantities 0.

#include <cstdint>
#include <string>

#include "gsas/experiment_file.h"
#include "gsas/frontend_dataset.h"
#include "support/one_based.h"

// Reports the radiation and the peak shape of the chosen histogram and, for time of
// flight with peak shape 2, fills refl_position, refl_fwhm and refl_lorentz from the
// d-spacings. X-ray data get the .inst file; time-of-flight peak shapes 1 and 3 get
// their profile coefficients listed in experiment_name + ".profile". A peak that is
// not a finite number stops the program.
void apply_peak_shape(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const OneBased<float>& refl_d, ReflectionTable& table);
