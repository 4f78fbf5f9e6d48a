#include "extract/peak_profiles.h"

#include <cmath>

#include "extract/extraction_stop.h"

float gaussian_profile(float d, float w) {
  const float four_ln2 = 2.7725887f;
  const float unit_height = 0.93943727f;  // 2·√(ln 2 / π): peak of a unit-area Gaussian of width 1
  const float c = four_ln2 / (w * w);
  const float g = std::exp(-(d * c * d));
  return g * (unit_height / w);
}

namespace {

const char* const profiles_routine = "ERROR in subroutine cal_gaussian_profiles";

bool has_second_line(const ReflectionContainer& r, int32_t k) {
  return k <= r.ratio2.size() && r.ratio2[k] > 0.0f;
}

// The first point at or after start whose abscissa lies strictly above edge, or 0.
int32_t first_point_above(const DataContainer& data, int32_t start, float edge) {
  for (int32_t p = start; p <= data.point_count; ++p)
    if (data.x[p] > edge) return p;
  return 0;
}

}  // namespace

void cal_gaussian_profiles(ReflectionContainer& r, const DataContainer& data) {
  const int32_t n = data.point_count;
  const ValueRange x_range = value_range(data.x, n);
  const float x_lo = x_range.low;
  const float x_hi = x_range.high;

  // A doublet's window reaches from below its lower line to above its upper one.
  for (int32_t k = 1; k <= r.kept_count; ++k) {
    float low = r.position[k], high = r.position[k];
    if (has_second_line(r, k)) {
      if (r.position2[k] < low) low = r.position2[k];
      if (r.position2[k] > high) high = r.position2[k];
    }
    r.window_low[k] = low - window_half_width * r.fwhm[k];
    r.window_high[k] = r.fwhm[k] * window_half_width + high;
  }

  // The scans only move forward: for reflections in ascending position whose widths
  // do not shrink, the window edges never decrease, and the search stays linear.
  int32_t scan_first = 1;
  int32_t scan_last = 1;
  for (int32_t k = 1; k <= r.kept_count; ++k) {
    if (x_lo > r.window_high[k] || r.window_low[k] > x_hi)
      extraction_stop(profiles_routine, "reflection outside data range");
    // A width of zero divides by zero in the profile, and a negative or undefined one
    // turns the window inside out: neither can be sampled.
    if (!(r.fwhm[k] > 0.0f) || !std::isfinite(r.fwhm[k]))
      extraction_stop(profiles_routine, "peak width zero, negative or not a number");

    // A point exactly on the lower edge is outside the window.
    const int32_t first = first_point_above(data, scan_first, r.window_low[k]);
    if (first > 0) {
      r.first_point[k] = first;
      scan_first = first;
    } else {
      r.first_point[k] = n + 1;
    }

    // A point exactly on the upper edge is inside. On a histogram whose abscissa is not
    // monotone the scan could step back before point 1; it never starts there.
    const int32_t beyond = first_point_above(data, scan_last > 1 ? scan_last : 1, r.window_high[k]);
    if (beyond > 0) {
      r.last_point[k] = beyond - 1;
      scan_last = beyond - 1;
    } else {
      r.last_point[k] = n;
      scan_last = n;
    }

    const int32_t count = r.last_point[k] - r.first_point[k] + 1;
    OneBased<float>& profile = r.profile[k];
    if (count > profile.size()) profile = OneBased<float>(count);
    for (int32_t a = 1; a <= count; ++a)
      profile[a] = gaussian_profile(r.position[k] - data.x[r.first_point[k] + a - 1], r.fwhm[k]);
    if (has_second_line(r, k))
      for (int32_t a = 1; a <= count; ++a)
        profile[a] += r.ratio2[k] * gaussian_profile(r.position2[k] - data.x[r.first_point[k] + a - 1], r.fwhm[k]);
  }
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
    for (int32_t l = 2; l <= band; ++l) {
      const int32_t j = k + l - 1;
      // Windows ascend: once a neighbour starts after this window ends, so do all
      // further neighbours, and their couplings stay 0.
      if (j > r.kept_count || r.first_point[j] > r.last_point[k]) break;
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
