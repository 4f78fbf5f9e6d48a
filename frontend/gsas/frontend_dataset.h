#pragma once
// What the GSAS interface hands to the intensity extraction: the observed histogram of
// the chosen GSAS histogram and the table of its Bragg reflections with the peak
// quantities the profiles need. Filled once by gather_from_gsas, only read afterwards.
// Its capacities are the largest histogram and reflection list the front end takes.

#include <cstdint>

#include "support/one_based.h"

constexpr int32_t max_points = 15000;
constexpr int32_t max_reflections = 10000;

// The observed pattern in the order of the histogram dump.
struct HistogramPoints {
  int32_t point_count = 0;
  OneBased<float> point_x;  // listed abscissa × 1000 (time of flight in the unit of the data range)
  OneBased<float> point_y;  // observed intensity as listed
};

// The reflections of the chosen histogram in the order of the reflection list.
struct ReflectionTable {
  int32_t reflection_count = 0;
  OneBased<int32_t> refl_h, refl_k, refl_l;
  OneBased<float> refl_intensity;  // first × third real value of the list line
  OneBased<float> refl_position;   // peak position on the point_x scale
  OneBased<float> refl_fwhm;       // full width at half maximum, same scale
  OneBased<float> refl_lorentz;    // Lorentz factor: the peak area is intensity × lorentz
  // A second line of the same width (the Kα2 line of a laboratory X-ray tube): its
  // position, and its area over that of the first line; ratio 0 where there is none.
  OneBased<float> refl_position2;
  OneBased<float> refl_ratio2;
};

struct FrontEndDataset {
  HistogramPoints points;
  ReflectionTable reflections;
};

// A dataset with room for the given capacities, every value zero.
FrontEndDataset make_empty_dataset(int32_t point_capacity, int32_t reflection_capacity);
