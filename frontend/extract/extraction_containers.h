#pragma once
// The two containers of the intensity extraction: the observed histogram as the
// profile fit uses it, and the reflections that lie inside its data range, with room
// for their peak windows, profile values and the band of the weight matrix.
//
// Both are plain records of arrays addressed from 1, built once by the driver and
// kept until the program ends.

#include <cstddef>  // size_t, which the one-based arrays use
#include <cstdint>

#include "support/frontend_dataset.h"
#include "common/one_based.h"

// Profile values held per reflection when the container is made; a wider window makes
// cal_profiles enlarge that reflection's storage.
constexpr int32_t max_profile_points = 1000;

// Where the variance of each point comes from.
enum class PointVariance {
  // The standard deviation the histogram dump lists beside each intensity: on the
  // data scale s the variance is (s·σ)², whatever the pattern was normalised to. A
  // dump without standard deviations is weighed by its scaled counts as a whole.
  listed_sigma,
  // The scaled intensity itself, as if the scaled values were counts: the weights of
  // the earliest runs, kept so that they can be reproduced.
  scaled_count,
};

// The histogram in ascending abscissa, scaled so that its largest value is 100.
struct DataContainer {
  int32_t point_count = 0;
  AbscissaUnit unit = AbscissaUnit::unknown;  // of x
  OneBased<float> x;
  OneBased<float> intensity;  // observed intensity × data scale
  // Of the scaled intensity; infinite for a point that carries no weight (a listed
  // standard deviation that is zero, negative or not a number, or an empty bin weighed
  // by its count), so that every sum of profile products over the variance passes it
  // over exactly.
  OneBased<float> variance;
};

// The kept reflections in ascending peak position; the entry index is the
// reflection's number in every later output.
struct ReflectionContainer {
  int32_t kept_count = 0;
  int32_t max_neighbours = 0;  // band half-width: weight_band holds max_neighbours + 1 values
  OneBased<int32_t> h, k, l;
  OneBased<float> intensity;
  OneBased<float> position;
  OneBased<float> fwhm;
  OneBased<float> lorentz;
  // The second line of a doublet (Kα2): its position and its area over that of the
  // first line, 0 for a single line.
  OneBased<float> position2;
  OneBased<float> ratio2;
  // The shape of the peak beyond position and width, for the real profiles.
  OneBased<PeakShape> shape;
  // Filled by cal_profiles: which profiles the windows and values below are.
  ProfileModel profiles = ProfileModel::gaussian;
  OneBased<float> window_low, window_high;
  OneBased<int32_t> first_point, last_point;
  OneBased<OneBased<float>> profile;  // profile[k][a]: value at point first_point[k] + a - 1
  // Filled by cal_weight_band: [k][1] = W(k,k), [k][m+1] = W(k,k+m).
  OneBased<OneBased<double>> weight_band;
};

// Scales the points to a largest value of 100, stores them in ascending abscissa and
// gives each its variance. Prints the "scale = " line, then a line when the dump lists
// no standard deviations (the scaled counts weigh the points) and one saying how many
// points carry no weight, when any. Stops the program when no point has a positive
// observed value or an observed value is not a number; with the scaled counts, when a
// count is negative; with the listed standard deviations, when no point carries weight.
DataContainer make_data_container(const HistogramPoints& points, PointVariance model);

// The smallest and the largest of values 1 to count; with no values the largest float
// and its negative, so that nothing lies between them.
struct ValueRange {
  float low;
  float high;
};
ValueRange value_range(const OneBased<float>& values, int32_t count);

// How far the band of the weight matrix reaches: 14 reflections ahead, or every other
// reflection of a table of 14 or fewer (-1 for an empty table: no band at all).
int32_t band_half_width(int32_t reflection_count);

// Keeps the reflections with x_min < position < x_max, in ascending position whatever
// the order of the listing (reflections at equal positions in the order the listing
// reaches them going up in position).
ReflectionContainer make_reflection_container(const ReflectionTable& table, float x_min, float x_max,
                                              int32_t profile_points, int32_t max_neighbours);

// Whether kept reflection k has a second line (Kα2).
bool has_second_line(const ReflectionContainer& reflections, int32_t k);

// The shape of kept reflection k; the plain Gaussian shape where the container holds
// no shapes.
PeakShape shape_of(const ReflectionContainer& reflections, int32_t k);

// Stops the program when no reflection was kept: nothing could be extracted.
void require_kept_reflections(const ReflectionContainer& reflections);
