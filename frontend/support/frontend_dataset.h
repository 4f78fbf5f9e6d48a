#pragma once
// What the GSAS interface hands to the intensity extraction: the observed histogram of
// the chosen GSAS histogram and the table of its Bragg reflections with the peak
// quantities the profiles need. Filled once by gather_from_gsas, only read afterwards.

#include <cstdint>
#include <string>

#include "common/one_based.h"
#include "support/abscissa_units.h"
#include "support/peak_shape.h"

// The room the dataset is made with. A longer listing grows the storage as a growing
// array does (doubling it), up to the limits below.
constexpr int32_t max_points = 15000;
constexpr int32_t max_reflections = 10000;

// The most points and reflections a run takes. Neither the method nor the time sets a
// limit (every step of the extraction is linear in the points and the reflections);
// memory does. Per histogram point a run holds 24 bytes (abscissa and count as read;
// scaled abscissa, intensity and variance; the calculated pattern). Per reflection it
// holds about 4.4 kB: 32 bytes as read with its d-spacing; in the container 48 bytes of
// peak and window fields and its place in position order, the peak shape (64 bytes, in
// the table and again in the container), the room of 1000 profile values (4000 bytes;
// a wider window takes 4 bytes a point more: the real profiles of a Lorentzian line
// reach 100 widths, 1000 points at ten a width) and the weight band of 15 doubles (120
// bytes), each with 40 bytes of array bookkeeping. A run at both limits, with ten
// points across a peak, measured 4.2 GiB at its peak and 39 s with the Gaussian
// profiles, before the peak shapes added 0.13 GB: as much as a desktop of 8 GB can
// give, which longer listings would exhaust. The limits
// are 80 times the 125,801 points of the largest pattern we know of, and 20 times the
// 52,000 reflections of a 130,000-point pattern at one reflection to 2.5 points.
constexpr int32_t point_limit = 10'000'000;
constexpr int32_t reflection_limit = 1'000'000;

// The observed pattern in the order of the histogram dump.
struct HistogramPoints {
  int32_t point_count = 0;
  OneBased<float> point_x;      // listed abscissa × abscissa_per_listed_unit (support/abscissa_units.h)
  OneBased<float> point_y;      // observed intensity as listed
  OneBased<float> point_sigma;  // its standard deviation as listed; not a number where the dump says "NaN"
  bool sigma_listed = false;    // whether the dump lists a standard deviation beside each intensity
  std::string name;             // "histogram N of NAME", for messages
  AbscissaUnit unit = AbscissaUnit::unknown;  // of point_x, once the experiment file has said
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
  // The shape of the peak beyond its position and width, for the real profiles.
  OneBased<PeakShape> refl_shape;
};

struct FrontEndDataset {
  HistogramPoints points;
  ReflectionTable reflections;
};

// A dataset with room for the given capacities, every value zero.
FrontEndDataset make_empty_dataset(int32_t point_capacity, int32_t reflection_capacity);
