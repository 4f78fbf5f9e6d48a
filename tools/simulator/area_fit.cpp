/*
 * Fits the areas of overlapping peaks as amplitudes of known columns, and shares each group's area
 * among its peaks. Groups come from unresolved_groups, group_fractions and blended_column turn a
 * group into one column, fit_column_amplitudes solves for the areas, and divide_group_areas splits
 * them again. The split recomputes its fractions from share, so the blend must have been made with
 * the same share values for the two to agree. No state is kept between calls.
 */
#include "area_fit.h"

#include <algorithm>
#include <cmath>

#include "powder/input_error.h"

namespace {
constexpr double unresolved_fraction = 0.2;

// The amplitudes of the columns that fit net at the weights: the linear part of the
// library's fit, with no background terms (the caller's fixed part holds it).
bool solve_amplitudes(const std::vector<DesignColumn>& columns, const std::vector<double>& net,
                      const std::vector<double>& weight, std::vector<double>& amplitudes) {
  powder::FitPoints points;
  points.y = net;
  points.weight = weight;
  points.x.resize(net.size());
  // The columns are already evaluated point by point, so the point index stands in for a real
  // abscissa.
  for (size_t p = 0; p < net.size(); ++p) points.x[p] = static_cast<double>(p);
  powder::ShapeModel model;
  model.columns = [&](const std::vector<double>&, std::vector<powder::ProfileColumn>& out) { out = columns; };
  powder::FitSettings settings;
  settings.background.terms = 0;
  // An InputError leaves amplitudes as they were, because the assignment happens only after
  // fit_linear returns; other exceptions pass through.
  try {
    amplitudes = powder::fit_linear(points, model, settings, {}).intensity;
  } catch (const powder::InputError&) {
    return false;
  }
  return true;
}
}  // namespace

std::vector<std::vector<size_t>> unresolved_groups(const std::vector<double>& position, const std::vector<double>& fwhm) {
  const size_t n = position.size();
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return position[a] < position[b]; });
  std::vector<std::vector<size_t>> members;
  for (size_t i : order) {
    if (!members.empty()) {
      size_t last = members.back().back();
      // The distance is taken from the last member, not the first, so groups can chain: with
      // widths of 10 the limit is 2, and peaks at 100, 101.5 and 103 form one group although its
      // ends are 3 apart.
      if (position[i] - position[last] < unresolved_fraction * fwhm[last]) {
        members.back().push_back(i);
        continue;
      }
    }
    members.push_back({i});
  }
  return members;
}

// Each column's run must lie inside base, and amplitudes needs an entry for each column; neither
// is checked.
std::vector<double> add_columns(const std::vector<double>& base, const std::vector<DesignColumn>& columns,
                                const std::vector<double>& amplitudes) {
  std::vector<double> y = base;
  for (size_t g = 0; g < columns.size(); ++g)
    for (size_t p = columns[g].first; p < columns[g].end(); ++p)
      y[p] += amplitudes[g] * columns[g].values[p - columns[g].first];
  return y;
}

bool fit_column_amplitudes(const std::vector<double>& observed, const std::vector<double>& fixed,
                           const std::vector<DesignColumn>& columns, std::vector<double>& amplitudes) {
  std::vector<double> net(observed.size()), weight(observed.size());
  for (size_t p = 0; p < observed.size(); ++p) {
    net[p] = observed[p] - fixed[p];
    // The floor of 1 keeps zero or negative counts from giving an infinite or negative weight: 0
    // counts weigh 1, 400 counts weigh 0.0025.
    weight[p] = 1.0 / std::max(observed[p], 1.0);
  }
  if (!solve_amplitudes(columns, net, weight, amplitudes)) return false;
  const std::vector<double> calculated = add_columns(fixed, columns, amplitudes);
  for (size_t p = 0; p < observed.size(); ++p) weight[p] = 1.0 / std::max(calculated[p], 1.0);
  // Only the weights differ from the first pass; net is unchanged. If this pass fails, amplitudes
  // still holds the first-pass result.
  return solve_amplitudes(columns, net, weight, amplitudes);
}

std::vector<double> group_fractions(const std::vector<size_t>& members, const std::vector<double>& share) {
  double total_share = 0.0;
  for (size_t i : members) total_share += std::max(share[i], 0.0);
  std::vector<double> fractions;
  // Negative shares count as 0: shares 3, -1 and 1 give 0.75, 0 and 0.25. The fractions add up to
  // 1, so the group's area is preserved.
  for (size_t i : members)
    fractions.push_back(total_share > 0.0 ? std::max(share[i], 0.0) / total_share
                                          : 1.0 / static_cast<double>(members.size()));
  return fractions;
}

DesignColumn blended_column(const std::vector<DesignColumn>& member_columns, const std::vector<double>& fractions) {
  DesignColumn blend;
  if (member_columns.empty()) return blend;
  size_t first = member_columns.front().first, end = member_columns.front().end();
  for (const DesignColumn& c : member_columns) {
    first = std::min(first, c.first);
    end = std::max(end, c.end());
  }
  // The blend covers the union of the runs: points 10 to 14 and 12 to 17 give first 10 and 8
  // values. Points that no member covers stay 0.
  blend.first = first;
  blend.values.assign(end - first, 0.0);
  for (size_t m = 0; m < member_columns.size(); ++m) {
    const DesignColumn& c = member_columns[m];
    for (size_t p = c.first; p < c.end(); ++p) blend.values[p - first] += fractions[m] * c.values[p - c.first];
  }
  return blend;
}

std::vector<double> divide_group_areas(const std::vector<std::vector<size_t>>& members,
                                       const std::vector<double>& group_areas, const std::vector<double>& share,
                                       size_t peak_count) {
  std::vector<double> areas(peak_count, 0.0);
  for (size_t g = 0; g < members.size(); ++g) {
    const std::vector<double> fractions = group_fractions(members[g], share);
    for (size_t m = 0; m < members[g].size(); ++m) areas[members[g][m]] = group_areas[g] * fractions[m];
  }
  return areas;
}
