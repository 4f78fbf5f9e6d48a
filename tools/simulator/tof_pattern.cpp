/*
 * Builds time-of-flight peaks and grids, sums them into a pattern, and fits peak areas back from
 * counts. make_peaks prepares the parallel per-peak vectors that both pattern_at and
 * fit_peak_areas read. These two use the same Gaussian, window and Lorentz factor, so a fit to a
 * noise-free pattern describes exactly the model that made it.
 */
#include "tof_pattern.h"

#include <algorithm>
#include <cmath>

#include "area_fit.h"
#include "powder/pattern_model.h"
#include "powder/pseudo_voigt.h"
#include "powder/tof_peak_shape.h"

namespace {
constexpr double pi = 3.14159265358979323846;
// Half-width of the window around each peak, in full widths at half maximum. The Gaussian has
// dropped to 2^-144 of its height there, so the cut leaves no visible step.
constexpr double window_widths = 6.0;

// Indices of the first point at or above t_low and one past the last point at or below t_high.
// The unit-area Gaussian of full width fwhm at offset from its centre.
double gaussian(double offset, double fwhm) { return powder::pseudo_voigt(offset, fwhm, 0.0); }
}  // namespace

double tch_fwhm(double d, const ProfileCoefficients& p) {
  // Index 4 is P5. With the coefficients 4.1, 38.5 and 0.42 at d = 1 the variance is 43.02, and
  // the Gaussian full width about 15.4 µs. The floor of 0.1 keeps the width above zero, which the
  // profile divides by.
  double variance = std::max(p[4] + p[5] * d * d + p[6] * d * d * d * d, 0.1);
  double g = std::sqrt(8.0 * std::log(2.0) * variance);
  double l = std::max(p[7] + p[8] * d + p[9] * d * d, 0.0);
  return powder::pseudo_voigt_fwhm(g, l);
}

double lorentz_factor(double d, double two_theta_degrees) {
  // Dividing by 360 instead of 180 converts to radians and halves 2θ in one step: 150° gives sin
  // 75°, about 0.966.
  return powder::tof_lorentz_factor(d, std::sin(two_theta_degrees * pi / 360.0));
}

PeakSet make_peaks(const std::vector<double>& d_spacings, const powder::TimeOfFlightSetup& instrument,
                   const ProfileCoefficients& profile) {
  PeakSet peaks;
  for (double d : d_spacings) {
    peaks.position.push_back(powder::tof_position(instrument, d));
    peaks.fwhm.push_back(tch_fwhm(d, profile));
    peaks.lorentz.push_back(lorentz_factor(d, instrument.two_theta));
  }
  return peaks;
}

std::vector<double> make_tof_points(double t_low, double t_high, double relative_step) {
  std::vector<double> tof;
  if (!(t_low > 0.0) || !(t_high > t_low) || !(relative_step > 0.0)) return tof;
  // From 1000 to 2000 with a step of 0.01, ln 2 / 0.01 is 69.3, so 70 points result and the last
  // lies near 1994, short of t_high. Each point is computed from its index, so rounding errors do
  // not build up along the grid.
  size_t count = static_cast<size_t>(std::floor(std::log(t_high / t_low) / relative_step)) + 1;
  for (size_t p = 0; p < count; ++p) tof.push_back(t_low * std::exp(relative_step * static_cast<double>(p)));
  return tof;
}

std::vector<double> pattern_at(const std::vector<double>& tof, const PeakSet& peaks,
                               const std::vector<double>& areas, const std::vector<double>& background) {
  // Starting from the background requires it to have one value for each point of tof.
  std::vector<double> y = background;
  for (size_t i = 0; i < areas.size(); ++i) {
    double reach = window_widths * peaks.fwhm[i];
    auto [first, end] = powder::point_span(tof, peaks.position[i] - reach, peaks.position[i] + reach);
    for (size_t p = first; p < end; ++p)
      y[p] += areas[i] * peaks.lorentz[i] * gaussian(tof[p] - peaks.position[i], peaks.fwhm[i]);
  }
  return y;
}

bool fit_peak_areas(const std::vector<double>& tof, const std::vector<double>& observed,
                    const std::vector<double>& background, const PeakSet& peaks, const std::vector<double>& share,
                    std::vector<double>& areas) {
  // Each group becomes one fit parameter; a peak that stands apart forms a group of its own.
  const std::vector<std::vector<size_t>> members = unresolved_groups(peaks.position, peaks.fwhm);
  // Design columns: profile times Lorentz factor of each parameter, over its window.
  std::vector<DesignColumn> columns;
  for (const std::vector<size_t>& group : members) {
    std::vector<DesignColumn> member_columns;
    for (size_t i : group) {
      DesignColumn column;
      const double reach = window_widths * peaks.fwhm[i];
      auto [first, end] = powder::point_span(tof, peaks.position[i] - reach, peaks.position[i] + reach);
      // Only the window is stored, and first records where its values begin in the full pattern.
      column.first = first;
      for (size_t p = first; p < end; ++p)
        column.values.push_back(peaks.lorentz[i] * gaussian(tof[p] - peaks.position[i], peaks.fwhm[i]));
      member_columns.push_back(std::move(column));
    }
    columns.push_back(blended_column(member_columns, group_fractions(group, share)));
  }
  std::vector<double> group_areas;
  // A failed solve returns before areas is assigned, so the caller's vector stays as it was.
  if (!fit_column_amplitudes(observed, background, columns, group_areas)) return false;
  // Goes back from one area per group to one per peak, in the original peak order. Two peaks with
  // shares 300 and 100 and a group area of 440 receive 330 and 110.
  areas = divide_group_areas(members, group_areas, share, peaks.position.size());
  return true;
}
