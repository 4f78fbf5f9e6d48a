#pragma once
// The GSAS interface from start to end: the dialogue, the GSAS programs, the two
// listings, the experiment file, the side files and the peak shapes, in this order.

#include <cstdint>
#include <string>

#include "support/frontend_dataset.h"
#include "common/one_based.h"

// Asks for the experiment and the histogram, runs the GSAS programs, reads their
// listings and the experiment file, computes the peak quantities and fills the dataset.
// gsas_directory_argument is the GSAS program directory as the command line gave it
// (empty for the default); profiles, the profiles the run samples, decide which profile
// terms the console names as left out. Returns, or stops the program.
void gather_from_gsas(const std::string& gsas_directory_argument, ProfileModel profiles, int32_t point_capacity,
                      int32_t reflection_capacity, FrontEndDataset& dataset);

// The part after the listings: reads the experiment file, refuses a histogram that
// cannot be modelled and gives every reflection of d-spacing refl_d its peak (both
// may stop, before any side file is written), then writes the X-ray form factors and
// the .bragg file and reports the peak model.
void apply_experiment_file(const std::string& experiment_name, int32_t histogram_number, ProfileModel profiles,
                           const OneBased<float>& refl_d, FrontEndDataset& dataset);
