#include "area_fit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double unresolved_fraction = 0.2;

// Σ_p w_p a(p) b(p) over the points both columns cover; 0 when they share none.
double weighted_product(const DesignColumn& a, const DesignColumn& b, const std::vector<double>& weight) {
  double sum = 0.0;
  const size_t lo = std::max(a.first, b.first), hi = std::min(a.end(), b.end());
  for (size_t p = lo; p < hi; ++p) sum += weight[p] * a.values[p - a.first] * b.values[p - b.first];
  return sum;
}

bool overlap(const DesignColumn& a, const DesignColumn& b) {
  return std::max(a.first, b.first) < std::min(a.end(), b.end());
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
      if (position[i] - position[last] < unresolved_fraction * fwhm[last]) {
        members.back().push_back(i);
        continue;
      }
    }
    members.push_back({i});
  }
  return members;
}

bool factor_normal_matrix(const std::vector<DesignColumn>& columns, const std::vector<double>& weight,
                          NormalFactor& factor) {
  const size_t m = columns.size();
  factor.row_start.assign(m, 0);
  factor.rows.assign(m, {});
  // The envelope: each row from its first column that shares a point with it, less
  // the leading entries whose sums come out exactly zero.
  for (size_t i = 0; i < m; ++i) {
    size_t start = i;
    for (size_t g = 0; g < i; ++g)
      if (overlap(columns[g], columns[i])) {
        start = g;
        break;
      }
    std::vector<double> row(i - start + 1, 0.0);
    for (size_t g = start; g <= i; ++g)
      if (g == i || overlap(columns[g], columns[i])) row[g - start] = weighted_product(columns[g], columns[i], weight);
    size_t lead = 0;
    while (lead < i - start && row[lead] == 0.0) ++lead;
    factor.row_start[i] = start + lead;
    factor.rows[i].assign(row.begin() + static_cast<std::ptrdiff_t>(lead), row.end());
  }
  // Cholesky, row by row: L_ij = (N_ij − Σ_k L_ik L_jk) / L_jj, each sum in rising k
  // over the columns both rows hold.
  for (size_t i = 0; i < m; ++i) {
    std::vector<double>& row = factor.rows[i];
    const size_t rs_i = factor.row_start[i];
    for (size_t j = rs_i; j < i; ++j) {
      const std::vector<double>& other = factor.rows[j];
      const size_t rs_j = factor.row_start[j];
      double v = row[j - rs_i];
      for (size_t k = std::max(rs_i, rs_j); k < j; ++k) v -= row[k - rs_i] * other[k - rs_j];
      row[j - rs_i] = v / other[j - rs_j];
    }
    double diagonal = row[i - rs_i];
    for (size_t k = rs_i; k < i; ++k) diagonal -= row[k - rs_i] * row[k - rs_i];
    if (!(diagonal > 0.0)) return false;
    row[i - rs_i] = std::sqrt(diagonal);
  }
  return true;
}

std::vector<double> solve_with_factor(const NormalFactor& factor, const std::vector<double>& rhs) {
  const size_t m = factor.rows.size();
  std::vector<double> x(m, 0.0);
  for (size_t i = 0; i < m; ++i) {
    const size_t rs = factor.row_start[i];
    double v = rhs[i];
    for (size_t k = rs; k < i; ++k) v -= factor.rows[i][k - rs] * x[k];
    x[i] = v / factor.rows[i][i - rs];
  }
  for (size_t i = m; i-- > 0;) {
    double v = x[i];
    for (size_t k = i + 1; k < m; ++k)
      if (factor.row_start[k] <= i) v -= factor.rows[k][i - factor.row_start[k]] * x[k];
    x[i] = v / factor.rows[i][i - factor.row_start[i]];
  }
  return x;
}

std::vector<double> weighted_projections(const std::vector<DesignColumn>& columns, const std::vector<double>& weight,
                                         const std::vector<double>& y) {
  std::vector<double> r(columns.size(), 0.0);
  for (size_t g = 0; g < columns.size(); ++g)
    for (size_t p = columns[g].first; p < columns[g].end(); ++p)
      r[g] += weight[p] * columns[g].values[p - columns[g].first] * y[p];
  return r;
}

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
    weight[p] = 1.0 / std::max(observed[p], 1.0);
  }
  NormalFactor factor;
  if (!factor_normal_matrix(columns, weight, factor)) return false;
  amplitudes = solve_with_factor(factor, weighted_projections(columns, weight, net));
  const std::vector<double> calculated = add_columns(fixed, columns, amplitudes);
  for (size_t p = 0; p < observed.size(); ++p) weight[p] = 1.0 / std::max(calculated[p], 1.0);
  if (!factor_normal_matrix(columns, weight, factor)) return false;
  amplitudes = solve_with_factor(factor, weighted_projections(columns, weight, net));
  return true;
}

std::vector<double> group_fractions(const std::vector<size_t>& members, const std::vector<double>& share) {
  double total_share = 0.0;
  for (size_t i : members) total_share += std::max(share[i], 0.0);
  std::vector<double> fractions;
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
