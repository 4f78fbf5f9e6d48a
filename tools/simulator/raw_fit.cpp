#include "raw_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "area_fit.h"
#include "cw_pattern.h"
#include "powder/input_error.h"
#include "powder/reflection_list.h"

namespace {
constexpr double pi = 3.14159265358979323846;

// The parameters that move the peaks or change their shape, refined by Gauss-Newton
// steps: the zero point (centidegrees) and S/L = H/L.
enum Shape : size_t { zero_point, axial_ratio, shape_count };
using ShapeParameters = std::array<double, shape_count>;

// Steps of the central differences of the pattern (a hundredth of a centidegree of
// zero point, 10⁻⁵ of S/L: far below a width, far above rounding), and the changes
// below which a cycle counts as converged.
constexpr double difference_step[shape_count] = {0.01, 1e-5};
constexpr double tolerance[shape_count] = {1e-5, 1e-8};

// The largest cube of h k l searched for reflections (a cell edge of about 135 Å at
// d = 0.5 Å), and the most points fitted: beyond the largest measured patterns.
constexpr double most_index_triples = 2e7;
constexpr size_t most_points = 150000;

// The listed |F|² are Kα1 areas in counts·centidegrees over multiplicity·Lp: GSAS
// integrates its profiles in centidegrees.
constexpr double centidegrees_per_degree = 100.0;

struct FitData {
  std::vector<double> x, yo;
  std::vector<Reflection> reflections;
  std::vector<std::vector<size_t>> members;
  std::vector<double> multiplicity;  // of each reflection
  std::vector<DesignColumn> background;  // one dense column per Chebyshev polynomial
  CwInstrument instrument;
  powder::CwProfile terms;
};

bool peaks_at(const FitData& f, const ShapeParameters& q, std::vector<powder::CwLineProfile>& peaks,
              std::string& message) {
  CwInstrument instrument = f.instrument;
  instrument.setup.zero = q[zero_point];
  powder::CwProfile terms = f.terms;
  terms.s_over_l = terms.h_over_l = q[axial_ratio];
  std::vector<double> d;
  for (const Reflection& r : f.reflections) d.push_back(r.d);
  return make_cw_peaks(d, instrument, terms, peaks, message);
}

// The columns of the peak groups (each the profiles of its members added in the ratio
// of their multiplicities, the ratio in which the group's area is divided among them),
// then those of the background.
bool columns_at(const FitData& f, const ShapeParameters& q, std::vector<DesignColumn>& columns, std::string& message) {
  std::vector<powder::CwLineProfile> peaks;
  if (!peaks_at(f, q, peaks, message)) return false;
  columns.clear();
  for (const std::vector<size_t>& group : f.members) {
    std::vector<DesignColumn> member_columns;
    for (size_t i : group) member_columns.push_back(cw_column(f.x, peaks[i]));
    columns.push_back(blended_column(member_columns, group_fractions(group, f.multiplicity)));
  }
  columns.insert(columns.end(), f.background.begin(), f.background.end());
  return true;
}

std::vector<double> pattern_of(const FitData& f, const std::vector<DesignColumn>& columns,
                               const std::vector<double>& amplitudes) {
  return add_columns(std::vector<double>(f.x.size(), 0.0), columns, amplitudes);
}

// d(pattern)/d(q_i) at fixed amplitudes, by central differences.
bool derivative_column(const FitData& f, const ShapeParameters& q, size_t i, const std::vector<double>& amplitudes,
                       DesignColumn& derivative, std::string& message) {
  const double h = difference_step[i];
  ShapeParameters up = q, down = q;
  up[i] += h;
  down[i] -= h;
  std::vector<DesignColumn> columns_up, columns_down;
  if (!columns_at(f, up, columns_up, message) || !columns_at(f, down, columns_down, message)) return false;
  const std::vector<double> y_up = pattern_of(f, columns_up, amplitudes), y_down = pattern_of(f, columns_down, amplitudes);
  derivative.first = 0;
  derivative.values.resize(f.x.size());
  for (size_t p = 0; p < f.x.size(); ++p) derivative.values[p] = (y_up[p] - y_down[p]) / (2.0 * h);
  return true;
}

bool solve(const std::vector<DesignColumn>& columns, const std::vector<double>& weight, const std::vector<double>& y,
           std::vector<double>& solution, NormalFactor& factor, std::string& message) {
  if (!factor_normal_matrix(columns, weight, factor)) {
    message = "the normal matrix of the fit is singular";
    return false;
  }
  solution = solve_with_factor(factor, weighted_projections(columns, weight, y));
  return true;
}

double chi_squared(const FitData& f, const std::vector<double>& weight, const std::vector<double>& calculated) {
  double sum = 0.0;
  for (size_t p = 0; p < f.x.size(); ++p) sum += weight[p] * (f.yo[p] - calculated[p]) * (f.yo[p] - calculated[p]);
  return sum;
}

std::vector<double> weights_of(const std::vector<double>& y) {
  std::vector<double> w;
  for (double v : y) w.push_back(1.0 / std::max(v, 1.0));
  return w;
}

// The points of the data range that no excluded region holds.
bool select_points(const powder::PowderPattern& pattern, const CwHistogramSetup& setup, FitData& f,
                   std::string& message) {
  for (size_t i = 0; i < pattern.x.size(); ++i) {
    const double x = pattern.x[i];
    bool used = x >= setup.range_low && x <= setup.range_high;
    for (const auto& [low, high] : setup.excluded) used = used && !(x >= low && x <= high);
    if (used) {
      f.x.push_back(x);
      f.yo.push_back(pattern.y[i]);
    }
  }
  if (f.x.size() < 2 || f.x.size() > most_points) {
    message = std::to_string(f.x.size()) + " points of the pattern lie in the data range; the fit takes 2 to " +
              std::to_string(most_points);
    return false;
  }
  return true;
}

// Every reflection of the group's Laue class whose Kα1 line lies in the data range at
// the file's zero point (those the group declares absent too: the fit is made in the
// extinction-free group), and the groups of unresolved ones. The search runs over a cube of
// indices up to the longest edge over d-min, which a cell of many thousand Å³ at a
// short wavelength would make too large to go through: such a range is refused.
bool select_reflections(const PhaseCell& phase, const gemmi::SpaceGroup& group,
                        const CwHistogramSetup& setup, FitData& f, std::string& message) {
  const double lambda = f.instrument.setup.lambda1;
  const double d_max = lambda / (2.0 * std::sin(std::max(setup.range_low, 1.0) * pi / 360.0));
  const double d_min = lambda / (2.0 * std::sin(setup.range_high * pi / 360.0));
  const double edge = std::max({phase.cell.a, phase.cell.b, phase.cell.c});
  const double indices = 2.0 * std::ceil(edge / (0.98 * d_min)) + 3.0;
  if (!(indices * indices * indices <= most_index_triples)) {
    message = "a cell edge of " + std::to_string(edge) + " Å down to d = " + std::to_string(d_min) +
              " Å is more reflections than the fit goes through";
    return false;
  }
  std::vector<Reflection> candidates;
  for (const powder::ListedReflection& listed : powder::list_reflections(phase.cell, group, 0.98 * d_min, 1.02 * d_max))
    candidates.push_back({listed.hkl, listed.multiplicity, listed.d, 0.0});
  std::erase_if(candidates, [&](const Reflection& r) { return !(lambda / (2.0 * r.d) < 1.0); });
  std::vector<double> d;
  for (const Reflection& r : candidates) d.push_back(r.d);
  std::vector<powder::CwLineProfile> peaks;
  if (!make_cw_peaks(d, f.instrument, f.terms, peaks, message)) return false;
  std::vector<double> position, fwhm;
  for (size_t i = 0; i < candidates.size(); ++i)
    if (peaks[i].two_theta1 >= setup.range_low && peaks[i].two_theta1 <= setup.range_high) {
      f.reflections.push_back(candidates[i]);
      position.push_back(peaks[i].two_theta1);
      fwhm.push_back(peaks[i].fwhm);
    }
  if (f.reflections.empty()) {
    message = "no reflection lies in the data range";
    return false;
  }
  f.members = unresolved_groups(position, fwhm);
  f.multiplicity.clear();
  for (const Reflection& r : f.reflections) f.multiplicity.push_back(r.multiplicity);
  return true;
}

void chebyshev_columns(int terms, FitData& f) {
  const double x_low = f.x.front(), x_high = f.x.back();
  f.background.assign(static_cast<size_t>(terms), DesignColumn{});
  for (double x : f.x) {
    std::vector<double> t = chebyshev_values(2.0 * (x - x_low) / (x_high - x_low) - 1.0, terms);
    for (size_t k = 0; k < t.size(); ++k) f.background[k].values.push_back(t[k]);
  }
}

// Gauss-Newton cycles on the shape parameters, every amplitude refined with them. A
// step that raises χ² (at the cycle's weights) is halved until it does not; a step
// that no halving makes better leaves the parameters where they are, at the minimum
// to within the noise of the differences. Leaves q, the weights of the last cycle and
// the columns at q.
bool refine_shape(const FitData& f, const std::vector<size_t>& refined, int most_cycles, ShapeParameters& q,
                  std::vector<double>& weight, std::vector<DesignColumn>& columns, int& cycles, std::string& message) {
  weight = weights_of(f.yo);
  if (!columns_at(f, q, columns, message)) return false;
  NormalFactor factor;
  for (cycles = 1; cycles <= most_cycles; ++cycles) {
    std::vector<double> amplitudes;
    if (!solve(columns, weight, f.yo, amplitudes, factor, message)) return false;
    const std::vector<double> calculated = pattern_of(f, columns, amplitudes);
    const double chi2 = chi_squared(f, weight, calculated);
    std::vector<double> residual(f.x.size());
    for (size_t p = 0; p < f.x.size(); ++p) residual[p] = f.yo[p] - calculated[p];
    std::vector<DesignColumn> extended = columns;
    for (size_t i : refined) {
      DesignColumn derivative;
      if (!derivative_column(f, q, i, amplitudes, derivative, message)) return false;
      extended.push_back(std::move(derivative));
    }
    std::vector<double> step;
    if (!solve(extended, weight, residual, step, factor, message)) return false;
    ShapeParameters shift{};
    for (size_t k = 0; k < refined.size(); ++k) shift[refined[k]] = step[columns.size() + k];
    ShapeParameters next = q;
    std::vector<DesignColumn> next_columns = columns;
    for (int halving = 0; halving <= 10; ++halving) {
      ShapeParameters trial = q;
      for (size_t i : refined) trial[i] = q[i] + shift[i];
      trial[axial_ratio] = std::max(trial[axial_ratio], 0.0);
      std::vector<DesignColumn> trial_columns;
      std::vector<double> trial_amplitudes;
      if (columns_at(f, trial, trial_columns, message) &&
          solve(trial_columns, weight, f.yo, trial_amplitudes, factor, message) &&
          chi_squared(f, weight, pattern_of(f, trial_columns, trial_amplitudes)) <= chi2) {
        next = trial;
        next_columns = std::move(trial_columns);
        break;
      }
      for (double& v : shift) v *= 0.5;
    }
    bool converged = true;
    for (size_t i : refined) converged = converged && std::fabs(next[i] - q[i]) < tolerance[i];
    q = next;
    columns = std::move(next_columns);
    weight = weights_of(calculated);
    if (converged) return true;
  }
  message = "the fit of the peak positions and shapes did not converge in " + std::to_string(most_cycles) + " cycles";
  return false;
}

void set_r_factors(const FitData& f, const std::vector<double>& weight, RawFitResult& result, size_t parameters) {
  double sum_abs = 0.0, sum_obs = 0.0, sum_w2 = 0.0, sum_wo2 = 0.0;
  const std::vector<double> observed_weight = weights_of(f.yo);
  for (size_t p = 0; p < f.x.size(); ++p) {
    const double r = f.yo[p] - result.calculated[p];
    sum_abs += std::fabs(r);
    sum_obs += f.yo[p];
    sum_w2 += observed_weight[p] * r * r;
    sum_wo2 += observed_weight[p] * f.yo[p] * f.yo[p];
  }
  result.rp = sum_abs / sum_obs;
  result.rwp = std::sqrt(sum_w2 / sum_wo2);
  result.reduced_chi_squared =
      chi_squared(f, weight, result.calculated) / static_cast<double>(f.x.size() - std::min(parameters, f.x.size() - 1));
}

// Each group's area and its uncertainty (the diagonal of the inverse normal matrix),
// divided among the members in the ratio of their multiplicities.
void set_reflections(const FitData& f, const std::vector<powder::CwLineProfile>& peaks, const std::vector<double>& amplitudes,
                     const NormalFactor& factor, RawFitResult& result) {
  const size_t groups = f.members.size();
  const std::vector<double>& multiplicity = f.multiplicity;
  std::vector<double> group_area(amplitudes.begin(), amplitudes.begin() + static_cast<std::ptrdiff_t>(groups));
  std::vector<double> group_sigma(groups);
  for (size_t g = 0; g < groups; ++g) {
    std::vector<double> unit(amplitudes.size(), 0.0);
    unit[g] = 1.0;
    group_sigma[g] = std::sqrt(solve_with_factor(factor, unit)[g]);
  }
  const std::vector<double> area = divide_group_areas(f.members, group_area, multiplicity, f.reflections.size());
  const std::vector<double> sigma = divide_group_areas(f.members, group_sigma, multiplicity, f.reflections.size());
  result.reflections.resize(f.reflections.size());
  for (size_t g = 0; g < groups; ++g) {
    result.shared_groups += f.members[g].size() > 1;
    for (size_t i : f.members[g]) result.reflections[i].group = g;
  }
  for (size_t i = 0; i < f.reflections.size(); ++i) {
    FittedReflection& out = result.reflections[i];
    out.hkl = f.reflections[i].hkl;
    out.multiplicity = f.reflections[i].multiplicity;
    out.d = f.reflections[i].d;
    out.peak = peaks[i];
    // The amplitudes multiply Lp times unit-area lines: the area of the Kα1 line is the
    // amplitude times Lp, and amplitude/multiplicity is |F|² on the scale of counts·degrees.
    out.area = area[i] * out.peak.lorentz;
    out.area_sigma = sigma[i] * out.peak.lorentz;
    out.f_squared = centidegrees_per_degree * area[i] / out.multiplicity;
    out.f_squared_sigma = centidegrees_per_degree * sigma[i] / out.multiplicity;
  }
}
}  // namespace

std::vector<double> chebyshev_values(double u, int n) {
  std::vector<double> t(static_cast<size_t>(std::max(n, 0)), 0.0);
  if (n > 0) t[0] = 1.0;
  if (n > 1) t[1] = u;
  for (size_t k = 2; k < t.size(); ++k) t[k] = 2.0 * u * t[k - 1] - t[k - 2];
  return t;
}

bool fit_raw_pattern(const powder::PowderPattern& pattern, const CwHistogramSetup& setup, const PhaseCell& phase,
                     const RawFitSettings& settings, RawFitResult& result, std::string& message) {
  result = RawFitResult{};
  FitData f;
  f.instrument = setup.instrument;
  if (!profile_terms(setup.profile, f.terms, message)) return false;
  const gemmi::SpaceGroup* group = gemmi::find_spacegroup_by_name(phase.space_group);
  if (group == nullptr) {
    message = "space group \"" + phase.space_group + "\" of the experiment file is not in gemmi's tables";
    return false;
  }
  if (!(powder::cell_volume(phase.cell) > 0.0)) {
    message = "the cell of the experiment file has no volume";
    return false;
  }
  if (settings.background_terms < 1 || settings.background_terms > 60) {
    message = "the background takes 1 to 60 Chebyshev polynomials";
    return false;
  }
  try {
    if (!select_points(pattern, setup, f, message) || !select_reflections(phase, *group, setup, f, message))
      return false;
  } catch (const powder::InputError& e) {
    message = e.what();
    return false;
  }
  chebyshev_columns(settings.background_terms, f);

  ShapeParameters q{f.instrument.setup.zero, f.terms.s_over_l};
  std::vector<size_t> refined{zero_point};
  if (settings.refine_axial) refined.push_back(axial_ratio);
  std::vector<double> weight, amplitudes;
  std::vector<DesignColumn> columns;
  if (!refine_shape(f, refined, settings.most_cycles, q, weight, columns, result.cycles, message)) return false;
  // The final areas at the refined parameters, weighted by the last calculated pattern.
  NormalFactor factor;
  std::vector<powder::CwLineProfile> peaks;
  if (!solve(columns, weight, f.yo, amplitudes, factor, message) || !peaks_at(f, q, peaks, message)) return false;

  result.axial_refined = settings.refine_axial;
  result.zero = q[zero_point];
  result.axial = q[axial_ratio];
  result.background.assign(amplitudes.begin() + static_cast<std::ptrdiff_t>(f.members.size()), amplitudes.end());
  result.two_theta = f.x;
  result.observed = f.yo;
  result.calculated = pattern_of(f, columns, amplitudes);
  result.background_curve = pattern_of(f, f.background, result.background);
  set_r_factors(f, weight, result, columns.size() + refined.size());
  set_reflections(f, peaks, amplitudes, factor, result);
  return true;
}
