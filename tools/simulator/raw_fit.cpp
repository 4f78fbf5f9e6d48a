#include "raw_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "area_fit.h"
#include "cw_pattern.h"
#include "powder/input_error.h"
#include "powder/intensity_fit.h"
#include "powder/reflection_list.h"

namespace {
constexpr double pi = 3.14159265358979323846;

// The parameters that move the peaks or change their shape: the zero point
// (centidegrees) and S/L = H/L, refined by the library's fit with every area and
// background coefficient solved for at each of their values.
enum Shape : size_t { zero_point, axial_ratio, shape_count };

// Steps of the central differences of the pattern (a hundredth of a centidegree of
// zero point, 10⁻⁵ of S/L: far below a width, far above rounding).
constexpr double difference_step[shape_count] = {0.01, 1e-5};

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
  CwInstrument instrument;
  powder::CwProfile terms;
};

// The peaks of every reflection at θ = (zero point, S/L = H/L). The model refuses
// nothing at these values that it took at the file's own (the ratio is kept at or
// above 0), so a failure here is a fault of the fit.
std::vector<powder::CwLineProfile> peaks_at(const FitData& f, const std::vector<double>& theta) {
  CwInstrument instrument = f.instrument;
  instrument.setup.zero = theta[zero_point];
  powder::CwProfile terms = f.terms;
  terms.s_over_l = terms.h_over_l = theta[axial_ratio];
  std::vector<double> d;
  for (const Reflection& r : f.reflections) d.push_back(r.d);
  std::vector<powder::CwLineProfile> peaks;
  std::string message;
  if (!make_cw_peaks(d, instrument, terms, peaks, message)) throw powder::InputError(message);
  return peaks;
}

// The columns of the peak groups, each the profiles of its members added in the ratio
// of their multiplicities, the ratio in which the group's area is divided among them.
std::vector<DesignColumn> group_columns(const FitData& f, const std::vector<double>& theta) {
  const std::vector<powder::CwLineProfile> peaks = peaks_at(f, theta);
  std::vector<DesignColumn> columns;
  for (const std::vector<size_t>& group : f.members) {
    std::vector<DesignColumn> member_columns;
    for (size_t i : group) member_columns.push_back(cw_column(f.x, peaks[i]));
    columns.push_back(blended_column(member_columns, group_fractions(group, f.multiplicity)));
  }
  return columns;
}

// The peak model as the library's fit takes it; the derivatives of the pattern in θ
// at fixed areas by central differences.
powder::ShapeModel shape_model(const FitData& f) {
  powder::ShapeModel model;
  model.columns = [&f](const std::vector<double>& theta, std::vector<powder::ProfileColumn>& columns) {
    columns = group_columns(f, theta);
  };
  model.jacobian = [&f](const std::vector<double>& theta, const std::vector<size_t>& free,
                        const std::vector<double>& intensity, std::vector<double>& jacobian) {
    const size_t count = f.x.size(), m = free.size();
    jacobian.assign(count * m, 0.0);
    const std::vector<double> nothing(count, 0.0);
    for (size_t a = 0; a < m; ++a) {
      const double h = difference_step[free[a]];
      std::vector<double> up = theta, down = theta;
      up[free[a]] += h;
      down[free[a]] -= h;
      const std::vector<double> y_up = add_columns(nothing, group_columns(f, up), intensity);
      const std::vector<double> y_down = add_columns(nothing, group_columns(f, down), intensity);
      for (size_t p = 0; p < count; ++p) jacobian[p * m + a] = (y_up[p] - y_down[p]) / (2.0 * h);
    }
  };
  model.name = [&f](size_t group) {
    const Miller& hkl = f.reflections[f.members[group].front()].hkl;
    return "area of the reflection " + std::to_string(hkl[0]) + " " + std::to_string(hkl[1]) + " " +
           std::to_string(hkl[2]);
  };
  return model;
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

// Each group's area and its counting uncertainty, divided among the members in the
// ratio of their multiplicities. The library scales its standard deviations by the
// fit's √(reduced χ²); the listings give the counting statistics alone.
void set_reflections(const FitData& f, const std::vector<powder::CwLineProfile>& peaks,
                     const powder::FitResult& fit, RawFitResult& result) {
  const size_t groups = f.members.size();
  const double scale = std::sqrt(std::max(fit.reduced_chi_squared, 1e-300));
  std::vector<double> group_sigma(groups);
  for (size_t g = 0; g < groups; ++g) group_sigma[g] = fit.covariance.sigma[g] / scale;
  const std::vector<double> area = divide_group_areas(f.members, fit.linear.intensity, f.multiplicity,
                                                      f.reflections.size());
  const std::vector<double> sigma = divide_group_areas(f.members, group_sigma, f.multiplicity, f.reflections.size());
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

// Rp and Rwp with the weights of the observed counts, the reduced χ² with the final
// weights (those of the calculated pattern).
void set_r_factors(const FitData& f, const powder::FitResult& fit, RawFitResult& result) {
  double sum_abs = 0.0, sum_obs = 0.0, sum_w2 = 0.0, sum_wo2 = 0.0;
  const std::vector<double> observed_weight = weights_of(f.yo);
  for (size_t p = 0; p < f.x.size(); ++p) {
    const double r = f.yo[p] - fit.calculated[p];
    sum_abs += std::fabs(r);
    sum_obs += f.yo[p];
    sum_w2 += observed_weight[p] * r * r;
    sum_wo2 += observed_weight[p] * f.yo[p] * f.yo[p];
  }
  result.rp = sum_abs / sum_obs;
  result.rwp = std::sqrt(sum_w2 / sum_wo2);
  result.reduced_chi_squared = fit.reduced_chi_squared;
}
}  // namespace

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
    const powder::ShapeModel model = shape_model(f);
    powder::FitSettings fit_settings;
    fit_settings.background = {f.x.front(), f.x.back(), settings.background_terms};
    fit_settings.most_cycles = settings.most_cycles;
    std::vector<powder::ShapeParameter> parameters{
        {"zero point", f.instrument.setup.zero, true},
        {"S/L = H/L", f.terms.s_over_l, settings.refine_axial, 0.0}};
    // Weights from the counts would favour the points that fell low and bias every weak
    // peak downwards: as a converged refinement weighs by the calculated pattern, the
    // fit is made again from where the first one ended, weighted by the pattern it
    // calculated.
    powder::FitPoints points{f.x, f.yo, weights_of(f.yo)};
    powder::FitResult fit;
    for (int pass = 0; pass < 2; ++pass) {
      fit = powder::fit_pattern(points, model, fit_settings, parameters);
      result.cycles += fit.cycles;
      if (!fit.converged) {
        message = "the fit of the peak positions and shapes did not converge in " +
                  std::to_string(settings.most_cycles) + " cycles";
        return false;
      }
      parameters = fit.parameters;
      points.weight = weights_of(fit.calculated);
    }
    const std::vector<double> theta{fit.parameters[zero_point].value, fit.parameters[axial_ratio].value};
    result.axial_refined = settings.refine_axial;
    result.zero = theta[zero_point];
    result.axial = theta[axial_ratio];
    result.background = fit.linear.background;
    result.two_theta = f.x;
    result.observed = f.yo;
    result.calculated = fit.calculated;
    result.background_curve = fit.background_curve;
    set_r_factors(f, fit, result);
    set_reflections(f, peaks_at(f, theta), fit, result);
  } catch (const powder::InputError& e) {
    message = e.what();
    return false;
  }
  return true;
}
