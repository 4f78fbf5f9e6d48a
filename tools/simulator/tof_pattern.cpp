#include "tof_pattern.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double window_widths = 6.0;
constexpr double unresolved_fraction = 0.2;

// Indices of the first point at or above t_low and one past the last point at or below t_high.
std::pair<size_t, size_t> point_window(const std::vector<double>& tof, double t_low, double t_high) {
  size_t first = static_cast<size_t>(std::lower_bound(tof.begin(), tof.end(), t_low) - tof.begin());
  size_t end = static_cast<size_t>(std::upper_bound(tof.begin(), tof.end(), t_high) - tof.begin());
  return {first, std::max(first, end)};
}

// Solves the weighted normal equations of the design columns (each nonzero over the
// points first..end of its parameter) for the areas.
bool solve_normal_equations(const std::vector<double>& observed, const std::vector<double>& background,
                            const std::vector<double>& weight, const std::vector<size_t>& first,
                            const std::vector<size_t>& end, const std::vector<std::vector<double>>& column,
                            std::vector<double>& solution) {
  const size_t m = column.size();
  // Normal equations N a = r, dense: a few hundred parameters at most.
  std::vector<double> normal(m * m, 0.0), rhs(m, 0.0);
  for (size_t g = 0; g < m; ++g) {
    for (size_t p = first[g]; p < end[g]; ++p)
      rhs[g] += weight[p] * column[g][p - first[g]] * (observed[p] - background[p]);
    for (size_t h = g; h < m && first[h] < end[g]; ++h) {
      double sum = 0.0;
      size_t lo = std::max(first[g], first[h]), hi = std::min(end[g], end[h]);
      for (size_t p = lo; p < hi; ++p) sum += weight[p] * column[g][p - first[g]] * column[h][p - first[h]];
      normal[g * m + h] = normal[h * m + g] = sum;
    }
  }
  // Cholesky factor N = L Lᵀ in the lower triangle, then the two triangular solves.
  // In position order N is banded: row i is zero left of row_start[i], and the factor
  // keeps that envelope, so every inner sum starts there.
  std::vector<size_t> row_start(m);
  for (size_t i = 0; i < m; ++i) {
    size_t k = 0;
    while (k < i && normal[i * m + k] == 0.0) ++k;
    row_start[i] = k;
  }
  for (size_t j = 0; j < m; ++j) {
    double diagonal = normal[j * m + j];
    for (size_t k = row_start[j]; k < j; ++k) diagonal -= normal[j * m + k] * normal[j * m + k];
    if (!(diagonal > 0.0)) return false;
    double root = std::sqrt(diagonal);
    normal[j * m + j] = root;
    for (size_t i = j + 1; i < m; ++i) {
      if (row_start[i] > j) continue;
      double v = normal[i * m + j];
      for (size_t k = std::max(row_start[i], row_start[j]); k < j; ++k) v -= normal[i * m + k] * normal[j * m + k];
      normal[i * m + j] = v / root;
    }
  }
  solution.assign(m, 0.0);
  for (size_t i = 0; i < m; ++i) {
    double v = rhs[i];
    for (size_t k = row_start[i]; k < i; ++k) v -= normal[i * m + k] * solution[k];
    solution[i] = v / normal[i * m + i];
  }
  for (size_t i = m; i-- > 0;) {
    double v = solution[i];
    for (size_t k = i + 1; k < m; ++k)
      if (row_start[k] <= i) v -= normal[k * m + i] * solution[k];
    solution[i] = v / normal[i * m + i];
  }
  return true;
}
}  // namespace

double tof_position(double d, const TofInstrument& instrument) {
  return instrument.difa * d * d + instrument.difc * d + instrument.zero;
}

double tch_fwhm(double d, const ProfileCoefficients& p) {
  double variance = std::max(p[4] + p[5] * d * d + p[6] * d * d * d * d, 0.1);
  double g = std::sqrt(8.0 * std::log(2.0) * variance);
  double l = std::max(p[7] + p[8] * d + p[9] * d * d, 0.0);
  double s = std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
             4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5);
  return std::pow(s, 0.2);
}

double lorentz_factor(double d, double two_theta_degrees) {
  return d * d * d * d * std::sin(two_theta_degrees * pi / 360.0);
}

double unit_gaussian(double offset, double fwhm) {
  double c = 4.0 * std::log(2.0) / (fwhm * fwhm);
  return std::exp(-c * offset * offset) * 2.0 * std::sqrt(std::log(2.0) / pi) / fwhm;
}

PeakSet make_peaks(const std::vector<double>& d_spacings, const TofInstrument& instrument,
                   const ProfileCoefficients& profile) {
  PeakSet peaks;
  for (double d : d_spacings) {
    peaks.position.push_back(tof_position(d, instrument));
    peaks.fwhm.push_back(tch_fwhm(d, profile));
    peaks.lorentz.push_back(lorentz_factor(d, instrument.two_theta));
  }
  return peaks;
}

std::vector<double> make_tof_points(double t_low, double t_high, double relative_step) {
  std::vector<double> tof;
  if (!(t_low > 0.0) || !(t_high > t_low) || !(relative_step > 0.0)) return tof;
  size_t count = static_cast<size_t>(std::floor(std::log(t_high / t_low) / relative_step)) + 1;
  for (size_t p = 0; p < count; ++p) tof.push_back(t_low * std::exp(relative_step * static_cast<double>(p)));
  return tof;
}

std::vector<double> pattern_at(const std::vector<double>& tof, const PeakSet& peaks,
                               const std::vector<double>& areas, const std::vector<double>& background) {
  std::vector<double> y = background;
  for (size_t i = 0; i < areas.size(); ++i) {
    double reach = window_widths * peaks.fwhm[i];
    auto [first, end] = point_window(tof, peaks.position[i] - reach, peaks.position[i] + reach);
    for (size_t p = first; p < end; ++p)
      y[p] += areas[i] * peaks.lorentz[i] * unit_gaussian(tof[p] - peaks.position[i], peaks.fwhm[i]);
  }
  return y;
}

bool fit_peak_areas(const std::vector<double>& tof, const std::vector<double>& observed,
                    const std::vector<double>& background, const PeakSet& peaks, const std::vector<double>& share,
                    std::vector<double>& areas) {
  const size_t n = peaks.position.size();
  // Sort the peaks by position and gather the unresolved ones into one parameter.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return peaks.position[a] < peaks.position[b]; });
  std::vector<std::vector<size_t>> members;
  for (size_t i : order) {
    if (!members.empty()) {
      size_t last = members.back().back();
      if (peaks.position[i] - peaks.position[last] < unresolved_fraction * peaks.fwhm[last]) {
        members.back().push_back(i);
        continue;
      }
    }
    members.push_back({i});
  }
  const size_t m = members.size();

  // Design columns: profile times Lorentz factor of each parameter, over its window.
  std::vector<size_t> first(m), end(m);
  std::vector<std::vector<double>> column(m);
  for (size_t g = 0; g < m; ++g) {
    size_t i = members[g].front();
    double reach = window_widths * peaks.fwhm[i];
    std::tie(first[g], end[g]) = point_window(tof, peaks.position[i] - reach, peaks.position[i] + reach);
    for (size_t p = first[g]; p < end[g]; ++p)
      column[g].push_back(peaks.lorentz[i] * unit_gaussian(tof[p] - peaks.position[i], peaks.fwhm[i]));
  }
  // Weights from the counts would favour the points that fell low and bias every weak
  // peak downwards; as a converged refinement does, the second pass weights each point
  // by the pattern the first pass calculated.
  std::vector<double> weight(tof.size()), solution;
  for (size_t p = 0; p < tof.size(); ++p) weight[p] = 1.0 / std::max(observed[p], 1.0);
  if (!solve_normal_equations(observed, background, weight, first, end, column, solution)) return false;
  std::vector<double> calculated = background;
  for (size_t g = 0; g < m; ++g)
    for (size_t p = first[g]; p < end[g]; ++p) calculated[p] += solution[g] * column[g][p - first[g]];
  for (size_t p = 0; p < tof.size(); ++p) weight[p] = 1.0 / std::max(calculated[p], 1.0);
  if (!solve_normal_equations(observed, background, weight, first, end, column, solution)) return false;
  areas.assign(n, 0.0);
  for (size_t g = 0; g < m; ++g) {
    double total_share = 0.0;
    for (size_t i : members[g]) total_share += std::max(share[i], 0.0);
    for (size_t i : members[g])
      areas[i] = solution[g] * (total_share > 0.0 ? std::max(share[i], 0.0) / total_share
                                                  : 1.0 / static_cast<double>(members[g].size()));
  }
  return true;
}
