#pragma once
// Side files of the peak-shape step, for programs outside this system: the X-ray
// form factors (.xray), the instrument and profile parameters of X-ray data (.inst)
// and the profile coefficients of time-of-flight peak shapes 1 and 3 (.profile).

#include <cstdint>
#include <string>

#include "gsas/experiment_file.h"
#include "common/one_based.h"

// X-ray data: prints the atom types and writes experiment_name + ".xray", one line per
// form-factor card of each atom type, in the order of the atom types. When no card
// belongs to an atom type, says so on the console and writes no file (an earlier one
// is removed).
void write_form_factor_file(const std::string& experiment_name, const ExperimentInfo& info);

// X-ray data: experiment_name + ".inst", the instrument constants of every histogram
// and, when the chosen histogram has peak shape 2, their profile coefficients P1-P9.
void write_inst_file(const std::string& experiment_name, int32_t peak_shape, const ExperimentInfo& info);

// Time-of-flight peak shapes 1 and 3: the chosen histogram's profile coefficients in
// experiment_name + ".profile".
void write_profile_listing(const std::string& experiment_name, int32_t peak_shape, const OneBased<float>& profile);
