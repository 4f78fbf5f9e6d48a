#pragma once
// The GSAS interface from start to end: the dialogue, the GSAS programs, the two
// listings, the experiment file, the side files and the peak shapes, in this order.

#include <cstdint>

#include "gsas/frontend_dataset.h"

// Asks for the experiment and the histogram, runs the GSAS programs, reads their
// listings and the experiment file, computes the peak quantities and fills the dataset.
// argv[1], when present, is the GSAS program directory. Returns, or stops the program.
void gather_from_gsas(int argc, const char* const* argv, int32_t point_capacity, int32_t reflection_capacity,
                      FrontEndDataset& dataset);
