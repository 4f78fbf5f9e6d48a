#pragma once
// The last steps of the GSAS interface: the X-ray side files (.xray form factors,
// .inst instrument and profile parameters) and, for time of flight with GSAS peak
// shape 2, the position, width and Lorentz factor of every reflection. Every other
// combination of radiation and peak shape is only reported.

#include <cstdint>
#include <string>

#include "gsas/experiment_file.h"
#include "gsas/frontend_dataset.h"
#include "support/one_based.h"

// X-ray data: prints the atom types and writes experiment_name + ".xray", one line per
// form-factor card of each atom type, in the order of the atom types.
void write_form_factor_file(const std::string& experiment_name, const ExperimentInfo& info);

// Reports the radiation and the peak shape of the chosen histogram and, for time of
// flight with peak shape 2, fills refl_position, refl_fwhm and refl_lorentz from the
// d-spacings. X-ray data get the .inst file; time-of-flight peak shapes 1 and 3 get
// their profile coefficients listed in experiment_name + ".profile".
void apply_peak_shape(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const OneBased<float>& refl_d, ReflectionTable& table);
