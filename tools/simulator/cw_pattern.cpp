/*
 * Turns reflection spacings into peaks, samples each peak on the 2θ grid as a column, and uses the
 * columns in two directions: summed with known areas they make a pattern, and fitted to observed
 * counts they yield the areas. Both directions sample through cw_column, so a pattern and its fit
 * share one profile and one cut-off window. Peaks, areas and shares are matched by index.
 */
#include "cw_pattern.h"

#include <algorithm>
#include <cmath>

#include "powder/pattern_model.h"

bool make_cw_peaks(const std::vector<double>& d_spacings, const CwInstrument& instrument,
                   const powder::CwProfile& terms, std::vector<powder::CwLineProfile>& peaks, std::string& message) {
  // After a false return, the entries from the failing reflection on are still default ones.
  peaks.assign(d_spacings.size(), powder::CwLineProfile{});
  for (size_t i = 0; i < d_spacings.size(); ++i)
    if (!cw_peak(d_spacings[i], instrument, terms, peaks[i], message)) return false;
  return true;
}

std::vector<double> make_cw_points(double start, double end, double step) {
  std::vector<double> x;
  // The negated tests also catch NaN, which would otherwise reach the cast to a count.
  if (!(step > 0.0) || !(end > start)) return x;
  // From 10 to 11 in steps of 0.3 the quotient is 3.33, so 4 points result and the last is 10.9.
  const size_t count = static_cast<size_t>(std::floor((end - start) / step)) + 1;
  for (size_t p = 0; p < count; ++p) x.push_back(start + step * static_cast<double>(p));
  return x;
}

DesignColumn cw_column(const std::vector<double>& two_theta, const powder::CwLineProfile& peak) {
  auto [lo, hi] = powder::cw_profile_reach(peak, cw_window_widths);
  DesignColumn column;
  const auto [first, end] = powder::point_span(two_theta, lo, hi);
  column.first = first;
  for (size_t p = first; p < end; ++p) column.values.push_back(powder::cw_profile_at(two_theta[p], peak));
  return column;
}

std::vector<double> cw_pattern_at(const std::vector<double>& two_theta, const std::vector<powder::CwLineProfile>& peaks,
                                  const std::vector<double>& areas, const std::vector<double>& background) {
  std::vector<DesignColumn> columns;
  for (const powder::CwLineProfile& peak : peaks) columns.push_back(cw_column(two_theta, peak));
  return add_columns(background, columns, areas);
}

bool fit_cw_areas(const std::vector<double>& two_theta, const std::vector<double>& observed,
                  const std::vector<double>& background, const std::vector<powder::CwLineProfile>& peaks,
                  const std::vector<double>& share, std::vector<double>& areas) {
  std::vector<double> position, fwhm;
  for (const powder::CwLineProfile& peak : peaks) {
    position.push_back(peak.two_theta1);
    fwhm.push_back(peak.fwhm);
  }
  // Nearly coincident peaks would give almost equal columns and a near-singular normal matrix, so
  // each group is fitted as one column.
  const std::vector<std::vector<size_t>> members = unresolved_groups(position, fwhm);
  std::vector<DesignColumn> columns;
  for (const std::vector<size_t>& group : members) {
    std::vector<DesignColumn> member_columns;
    for (size_t i : group) member_columns.push_back(cw_column(two_theta, peaks[i]));
    columns.push_back(blended_column(member_columns, group_fractions(group, share)));
  }
  std::vector<double> group_areas;
  if (!fit_column_amplitudes(observed, background, columns, group_areas)) return false;
  areas = divide_group_areas(members, group_areas, share, peaks.size());
  return true;
}
