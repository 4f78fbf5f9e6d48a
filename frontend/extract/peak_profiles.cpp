#include "extract/peak_profiles.h"

#include <cmath>
#include <string>

#include "common/progress_line.h"
#include "extract/extraction_stop.h"
#include "extract/real_profiles.h"
#include "support/fortran_output.h"

float gaussian_profile(float d, float w) {
  const float four_ln2 = 2.7725887f;
  const float unit_height = 0.93943727f;  // 2·√(ln 2 / π): peak of a unit-area Gaussian of width 1
  const float c = four_ln2 / (w * w);
  const float g = std::exp(-(d * c * d));
  return g * (unit_height / w);
}

namespace {

const char* const profiles_routine = "ERROR in subroutine cal_gaussian_profiles";

// The first point whose abscissa lies strictly above edge, n + 1 when there is none,
// by bisection of the ascending abscissa. Every window is found whole whatever the
// window before it was: reflections in position order need not have window edges in
// order, as when a narrow peak follows a broad one of another phase.
int32_t first_point_above(const DataContainer& data, float edge) {
  int32_t low = 1;
  int32_t high = data.point_count + 1;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (data.x[middle] > edge)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// The windows of the Gaussian profiles: 4 widths either side; a doublet's window
// reaches from below its lower line to above its upper one.
void gaussian_windows(ReflectionContainer& r) {
  for (int32_t k = 1; k <= r.kept_count; ++k) {
    float low = r.position[k], high = r.position[k];
    if (has_second_line(r, k)) {
      if (r.position2[k] < low) low = r.position2[k];
      if (r.position2[k] > high) high = r.position2[k];
    }
    r.window_low[k] = low - window_half_width * r.fwhm[k];
    r.window_high[k] = r.fwhm[k] * window_half_width + high;
  }
}

// A width of zero divides by zero in a profile, and a negative or undefined one turns
// the window inside out: neither can be sampled.
void require_usable_width(float fwhm) {
  if (!(fwhm > 0.0f) || !std::isfinite(fwhm))
    extraction_stop(profiles_routine, "peak width zero, negative or not a number");
}

// A peak broader than the pattern itself is no peak: it overlaps every other one and
// would make all reflections one block of exact overlaps. Such a width comes from a
// profile coefficient gone wrong, which is what the user must look at.
void require_narrower_than_the_data(const ReflectionContainer& r, int32_t k, float x_lo, float x_hi,
                                    ProfileModel model) {
  if (!(2.0f * window_half_width * r.fwhm[k] > x_hi - x_lo)) return;
  const char* const span = model == ProfileModel::gaussian
                               ? " wide (FWHM): its window of 4 widths either side is wider than the whole data range, "
                               : " wide (FWHM): 4 widths either side of it span more than the whole data range, ";
  const std::string cause = "the peak of reflection " + std::to_string(r.h[k]) + " " + std::to_string(r.k[k]) + " " +
                            std::to_string(r.l[k]) + " is " + free_format_real(r.fwhm[k]) + span +
                            free_format_real(x_lo) + " to " + free_format_real(x_hi) +
                            "; check the profile coefficients of the histogram";
  extraction_stop(profiles_routine, cause.c_str());
}

// The points of reflection k's window, and room for its values. A point exactly on the
// lower edge is outside the window, one exactly on the upper edge inside. A window
// above the last point is empty: it starts at n + 1.
int32_t find_window_points(ReflectionContainer& r, int32_t k, const DataContainer& data) {
  r.first_point[k] = first_point_above(data, r.window_low[k]);
  r.last_point[k] = first_point_above(data, r.window_high[k]) - 1;
  const int32_t count = r.last_point[k] - r.first_point[k] + 1;
  if (count > r.profile[k].size()) r.profile[k] = OneBased<float>(count);
  return count;
}

void require_inside_the_data(const ReflectionContainer& r, int32_t k, float x_lo, float x_hi) {
  if (x_lo > r.window_high[k] || r.window_low[k] > x_hi)
    extraction_stop(profiles_routine, "reflection outside data range");
}

void gaussian_profiles(ReflectionContainer& r, const DataContainer& data, float x_lo, float x_hi) {
  gaussian_windows(r);
  for (int32_t k = 1; k <= r.kept_count; ++k) {
    show_progress("peak profiles %d of %d", k - 1, r.kept_count);
    require_inside_the_data(r, k, x_lo, x_hi);
    require_usable_width(r.fwhm[k]);
    require_narrower_than_the_data(r, k, x_lo, x_hi, ProfileModel::gaussian);
    const int32_t count = find_window_points(r, k, data);
    OneBased<float>& profile = r.profile[k];
    for (int32_t a = 1; a <= count; ++a)
      profile[a] = gaussian_profile(r.position[k] - data.x[r.first_point[k] + a - 1], r.fwhm[k]);
    if (has_second_line(r, k))
      for (int32_t a = 1; a <= count; ++a)
        profile[a] += r.ratio2[k] * gaussian_profile(r.position2[k] - data.x[r.first_point[k] + a - 1], r.fwhm[k]);
  }
}

void real_profiles(ReflectionContainer& r, const DataContainer& data, float x_lo, float x_hi) {
  for (int32_t k = 1; k <= r.kept_count; ++k) {
    show_progress("peak profiles %d of %d", k - 1, r.kept_count);
    // The width and shape first: the window is found from them.
    require_usable_width(r.fwhm[k]);
    if (!usable_shape(r.fwhm[k], shape_of(r, k)))
      extraction_stop(profiles_routine, "peak shape with a rate, variance or fraction that is no usable number");
    require_narrower_than_the_data(r, k, x_lo, x_hi, ProfileModel::real);
    const RealProfile profile = real_profile(r, k);
    const ProfileWindow window = real_profile_window(profile);
    r.window_low[k] = static_cast<float>(window.low);
    r.window_high[k] = static_cast<float>(window.high);
    require_inside_the_data(r, k, x_lo, x_hi);
    const int32_t count = find_window_points(r, k, data);
    for (int32_t a = 1; a <= count; ++a) {
      const double x = data.x[r.first_point[k] + a - 1];
      r.profile[k][a] = static_cast<float>(real_profile_at(profile, x));
    }
  }
}

}  // namespace

void cal_profiles(ReflectionContainer& r, const DataContainer& data, ProfileModel model) {
  const ValueRange x_range = value_range(data.x, data.point_count);
  r.profiles = model;
  if (model == ProfileModel::gaussian)
    gaussian_profiles(r, data, x_range.low, x_range.high);
  else
    real_profiles(r, data, x_range.low, x_range.high);
}

void cal_weight_band(ReflectionContainer& r, const DataContainer& data) {
  const int32_t band = r.max_neighbours + 1;
  for (int32_t i = 1; i <= r.kept_count; ++i)
    for (int32_t l = 1; l <= r.weight_band[i].size(); ++l) r.weight_band[i][l] = 0.0;
  if (band < 1) return;

  for (int32_t i = 1; i <= r.kept_count; ++i) {
    double sum = 0.0;
    const int32_t count = r.last_point[i] - r.first_point[i] + 1;
    for (int32_t a = 1; a <= count; ++a) {
      const double value = r.profile[i][a];
      sum += value * value / static_cast<double>(data.variance[r.first_point[i] + a - 1]);
    }
    r.weight_band[i][1] = sum;
  }

  for (int32_t k = 1; k <= r.kept_count; ++k) {
    show_progress("weight band %d of %d", k - 1, r.kept_count);
    for (int32_t l = 2; l <= band; ++l) {
      const int32_t j = k + l - 1;
      if (j > r.kept_count) break;
      // A neighbour whose window starts after this one ends is not coupled to it; a
      // broader peak further on may still be, so the band goes on.
      if (r.first_point[j] > r.last_point[k]) continue;
      const int32_t from = r.first_point[j] > r.first_point[k] ? r.first_point[j] : r.first_point[k];
      const int32_t to = r.last_point[j] < r.last_point[k] ? r.last_point[j] : r.last_point[k];
      double sum = 0.0;
      for (int32_t p = from; p <= to; ++p) {
        const double pk = r.profile[k][p - r.first_point[k] + 1];
        const double pj = r.profile[j][p - r.first_point[j] + 1];
        sum += pk * pj / static_cast<double>(data.variance[p]);
      }
      r.weight_band[k][l] = sum;
    }
  }
}
