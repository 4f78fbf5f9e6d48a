#include "pawley/pawley_extraction.h"

#include <algorithm>
#include <cmath>

#include "common/progress_line.h"
#include "powder/input_error.h"

namespace {

using powder::InputError;
using powder::ShapeTerm;
using powder::shown;

constexpr double pi = 3.14159265358979323846;

// Fewer points of weight than this cannot hold a pattern's peaks and background.
constexpr size_t fewest_points = 20;

// A cell from indexing is right to a small fraction of a percent; one the fit must move
// further is not the cell of the pattern.
constexpr double largest_cell_change = 0.01;     // relative, for the edges
constexpr double largest_angle_change = 0.5;     // degrees

// Peaks within this fraction of a width coincide: they are fitted with one intensity.
constexpr double coincidence_fraction = 1e-3;

// A member of an exact-overlap group whose column keeps less than this of its normal
// equation once the others are taken out (1e-4 of its length outside their span) is
// fitted with them.
constexpr double smallest_separate_pivot = 1e-8;

// The most an exact-overlap group may span, in widths of its first peak.
constexpr double longest_group_span = 0.5;

// The start of the axial divergence S/L = H/L where the file gives none.
constexpr double axial_start = 0.005;

powder::UnitCell cell_of(const PawleyRequest& request) {
  const std::array<double, 6>& c = request.cell;
  return {c[0], c[1], c[2], c[3], c[4], c[5]};
}

// The fitted points: those of the range, each weighed by its σ (none where σ ≤ 0).
void select_points(const PawleyRequest& request, PawleyExtraction& e) {
  const powder::PowderPattern& pattern = e.pattern;
  const double low = request.range_given ? request.range_low : pattern.x.front();
  const double high = request.range_given ? request.range_high : pattern.x.back();
  size_t weighted = 0;
  for (size_t p = 0; p < pattern.x.size(); ++p) {
    if (pattern.x[p] < low || pattern.x[p] > high) continue;
    const bool weight = powder::carries_weight(pattern.sigma[p]);
    e.points.x.push_back(pattern.x[p]);
    e.points.y.push_back(pattern.y[p]);
    e.points.weight.push_back(weight ? 1.0 / (pattern.sigma[p] * pattern.sigma[p]) : 0.0);
    if (weight) ++weighted;
  }
  if (weighted < fewest_points)
    throw InputError("the range " + shown(low) + " to " + shown(high) + " holds " + std::to_string(weighted) +
                     " points of weight, too few for a fit: check --range (the pattern " + pattern.source +
                     " runs from " + shown(pattern.x.front()) + " to " + shown(pattern.x.back()) + ")");
}

// The d-spacings whose peaks can fall into the fitted range, with a margin for the
// shifts of the zero point and the cell.
std::array<double, 2> d_range(const powder::InstrumentParameters& instrument, double low, double high) {
  if (powder::is_time_of_flight(instrument)) {
    const powder::TimeOfFlightSetup& tof = instrument.tof;
    // t = DIFC d + DIFA d² + zero, the root on the branch of DIFC.
    const auto d_of = [&](double t) {
      const double c = tof.difc, a = tof.difa, r = t - tof.zero;
      if (std::fabs(a) < 1e-12 * c) return r / c;
      const double disc = c * c + 4.0 * a * r;
      return disc > 0.0 ? (-c + std::sqrt(disc)) / (2.0 * a) : r / c;
    };
    return {0.97 * std::max(d_of(low), 1e-3), 1.03 * std::max(d_of(high), 1e-3)};
  }
  const double lambda = instrument.cw.lambda1;
  const double zero = instrument.cw.zero / 100.0;
  const auto d_of = [&](double two_theta) {
    const double angle = std::clamp(two_theta - zero, 0.01, 179.99);
    return lambda / (2.0 * std::sin(angle * pi / 360.0));
  };
  return {0.97 * d_of(high + 1.0), 1.03 * d_of(std::max(low - 1.0, 0.01))};
}

// The peaks of the reflections at the start: those whose first line lies in the range,
// and, beside them, those outside whose profiles reach into it (so that their tails are
// not taken up by the reflections at the ends), in order of position and gathered into
// exact-overlap groups. Only the groups inside the range are reported.
struct StartingPeaks {
  powder::PeakGroups groups;             // the intensities of the fit
  std::vector<CellReflection> reflections;
  std::vector<size_t> runs;              // the fit's intensities in each exact-overlap group
  std::vector<bool> inside;              // of each exact-overlap group
};

StartingPeaks starting_peaks(const PawleyRequest& request, const PawleyExtraction& e,
                             const std::vector<powder::ShapeParameter>& parameters) {
  std::vector<double> theta;
  for (const powder::ShapeParameter& p : parameters) theta.push_back(p.value);
  const double low = e.points.x.front(), high = e.points.x.back();
  const auto [d_min, d_max] = d_range(e.instrument, low, high);
  const std::vector<CellReflection> listed = cell_reflections(request.laue_class, request.lattice, cell_of(request), d_min, d_max);
  struct Placed {
    CellReflection reflection;
    powder::PeakShape peak;
    bool inside;
  };
  std::vector<Placed> placed;
  for (const CellReflection& r : listed) {
    const powder::PeakShape peak = powder::peak_shape(e.model, theta, r.hkl);
    if (!peak.exists) continue;
    const bool inside = peak.position >= low && peak.position <= high;
    const auto [from, to] = powder::peak_reach(e.model, peak);
    if (inside || (to >= low && from <= high)) placed.push_back({r, peak, inside});
  }
  if (std::none_of(placed.begin(), placed.end(), [](const Placed& p) { return p.inside; }))
    throw InputError("the cell puts no reflection into the range " + shown(low) + " to " + shown(high) +
                     ": check the cell, the range and the instrument file's " +
                     (powder::is_time_of_flight(e.instrument) ? "DIFC" : "wavelength"));
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.peak.position < b.peak.position; });
  // A peak joins the exact-overlap group of the one before when it lies within the
  // fraction of a width of it: those two cannot be told apart, whatever stands around
  // them. In the fit each keeps its own peak, so that the group's profile stands where
  // its members put it, unless the two coincide (within a thousandth of a width, as the
  // reflections a higher metric makes equivalent do, whose columns would be one).
  StartingPeaks start;
  size_t first = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    start.reflections.push_back(placed[i].reflection);
    start.groups.reflections.push_back(placed[i].reflection.hkl);
    const double apart = i == 0 ? 0.0
                                : (placed[i].peak.position - placed[i - 1].peak.position) /
                                      std::min(placed[i].peak.fwhm, placed[i - 1].peak.fwhm);
    const bool same_side = i > 0 && placed[i].inside == placed[i - 1].inside;
    const bool joins = same_side && apart < exact_overlap_fraction;
    const bool coincides = same_side && apart < coincidence_fraction;
    if (!joins) first = i;
    // A chain of such peaks over more than half a width is no exact overlap but a part of
    // the pattern where the reflections stand too densely for any fit to separate them.
    if (placed[i].inside && placed[i].peak.position - placed[first].peak.position > longest_group_span * placed[first].peak.fwhm)
      throw InputError("the reflections near " + shown(placed[first].peak.position) + (powder::is_time_of_flight(e.instrument) ? " microseconds" : " degrees") +
                       " stand within " + shown(exact_overlap_fraction) + " of a width of each other over more than " +
                       shown(longest_group_span) +
                       " of a width: the pattern cannot separate them; leave that part out with --range");
    if (coincides) {
      start.groups.members.back().push_back(i);
    } else {
      start.groups.members.push_back({i});
      start.groups.position.push_back(placed[i].peak.position);
      start.groups.optional.push_back(!placed[i].inside);
      if (joins) {
        ++start.runs.back();
      } else {
        start.runs.push_back(1);
        start.inside.push_back(placed[i].inside);
      }
    }
  }
  return start;
}

// The members of an exact-overlap group that the pattern cannot fit apart (three or
// more peaks within a few hundredths of a width, whose columns are all but
// combinations of each other) are fitted together with the one before them.
void merge_indistinguishable(StartingPeaks& start, const PawleyExtraction& e,
                             const std::vector<powder::ShapeParameter>& parameters) {
  std::vector<double> theta;
  for (const powder::ShapeParameter& p : parameters) theta.push_back(p.value);
  std::vector<powder::ProfileColumn> columns;
  powder::pattern_shape_model(e.model, start.groups, e.points.x).columns(theta, columns);
  powder::PeakGroups merged;
  merged.reflections = start.groups.reflections;
  std::vector<size_t> runs;
  size_t first = 0;
  for (size_t run : start.runs) {
    const std::vector<bool> joins =
        run > 1 ? powder::indistinguishable_columns(e.points, columns, first, first + run, smallest_separate_pivot)
                : std::vector<bool>(1, false);
    runs.push_back(0);
    for (size_t k = 0; k < run; ++k) {
      const size_t g = first + k;
      if (joins[k]) {
        for (size_t m : start.groups.members[g]) merged.members.back().push_back(m);
        continue;
      }
      merged.members.push_back(start.groups.members[g]);
      merged.position.push_back(start.groups.position[g]);
      merged.optional.push_back(start.groups.optional[g]);
      ++runs.back();
    }
    first += run;
  }
  start.groups = std::move(merged);
  start.runs = std::move(runs);
}

std::vector<ShapeTerm> position_terms(const PawleyExtraction& e) {
  std::vector<ShapeTerm> terms;
  for (ShapeTerm t : {ShapeTerm::a, ShapeTerm::b, ShapeTerm::c, ShapeTerm::alpha, ShapeTerm::beta, ShapeTerm::gamma})
    if (powder::independent_cell_term(e.model.metric, t)) terms.push_back(t);
  if (powder::is_time_of_flight(e.instrument)) {
    terms.push_back(ShapeTerm::tof_zero);
  } else {
    terms.push_back(ShapeTerm::zero);
    // A laboratory diffractometer (two wavelengths): the sample stands off the axis.
    if (e.instrument.radiation == powder::Radiation::cw_xray && e.instrument.cw.lambda2 > 0.0)
      terms.push_back(ShapeTerm::shft);
  }
  return terms;
}

// The widths a fit starts with: those of the sample, which the instrument file cannot
// know (the Lorentzian size and strain terms of a pseudo-Voigt profile), or for a
// Gaussian profile its Gaussian terms; for time of flight the decay of the moderator's
// pulse and the Gaussian width that grows with d, and of a pseudo-Voigt the Lorentzian
// width that grows with d.
std::vector<ShapeTerm> sample_width_terms(const PawleyExtraction& e) {
  if (e.instrument.family == powder::ProfileFamily::tof_exponentials_pseudo_voigt)
    return {ShapeTerm::beta0, ShapeTerm::beta1, ShapeTerm::sig1, ShapeTerm::gam1};
  if (powder::is_time_of_flight(e.instrument)) return {ShapeTerm::beta0, ShapeTerm::beta1, ShapeTerm::sig1};
  if (e.instrument.family == powder::ProfileFamily::cw_gaussian) return {ShapeTerm::gu, ShapeTerm::gv, ShapeTerm::gw};
  return {ShapeTerm::lx, ShapeTerm::ly};
}

std::vector<ShapeTerm> asymmetry_terms(const PawleyExtraction& e) {
  if (powder::is_time_of_flight(e.instrument)) return {};
  return {ShapeTerm::s_over_l};  // H/L follows it (PatternModel::h_over_s)
}

// The widths refined last, once the peaks stand where they belong: the Gaussian terms of
// a pseudo-Voigt (refined from the start, they can fall to a width of 0 at every angle
// while the positions are still off, and a width held at 0 has no slope to come back
// by), the constant and d⁴ Gaussian terms of time of flight. The rise α of the
// time-of-flight pulse is not refined: it is far shorter than the Gaussian width, which
// hides it.
std::vector<ShapeTerm> instrument_width_terms(const PawleyExtraction& e) {
  if (e.instrument.family == powder::ProfileFamily::tof_exponentials_pseudo_voigt)
    return {ShapeTerm::sig0, ShapeTerm::sig2, ShapeTerm::gam2};
  if (powder::is_time_of_flight(e.instrument)) return {ShapeTerm::sig0, ShapeTerm::sig2};
  if (e.instrument.family == powder::ProfileFamily::cw_gaussian) return {};
  return {ShapeTerm::gu, ShapeTerm::gv, ShapeTerm::gw};
}

powder::ShapeParameter& parameter(std::vector<powder::ShapeParameter>& parameters, ShapeTerm t) {
  return parameters[static_cast<size_t>(t)];
}

// The weighted sum of squares of the observations, for Rwp on the progress line.
double weighted_squares(const powder::FitPoints& points) {
  double sum = 0.0;
  for (size_t p = 0; p < points.y.size(); ++p) sum += points.weight[p] * points.y[p] * points.y[p];
  return sum;
}

// A cell the fit moved further than indexing can be wrong by.
void require_cell_kept(const PawleyRequest& request, const PawleyExtraction& e,
                       const std::vector<powder::ShapeParameter>& parameters) {
  for (size_t i = 0; i < 6; ++i) {
    const auto t = static_cast<ShapeTerm>(i);
    if (!powder::independent_cell_term(e.model.metric, t)) continue;
    const double given = request.cell[i], refined = parameters[i].value;
    const bool moved = i < 3 ? std::fabs(refined - given) > largest_cell_change * given
                             : std::fabs(refined - given) > largest_angle_change;
    if (moved)
      throw InputError(std::string("the fit moved the cell's ") + powder::shape_term_name(t) + " from " + shown(given) +
                       " to " + shown(refined) +
                       ", further than a cell from indexing is wrong by: check the cell (its edges in the order of "
                       "the Laue class's axes) and the zero point of the instrument file");
  }
}

// The part of the pattern above its background that the fit leaves unexplained: the
// χ² of the fit above its degrees of freedom over that of the background alone. A cell
// that is the pattern's explains all but a few thousandths of it (the lead sulphate and
// calcium fluoride patterns leave 0.3 to 0.9 %); a wrong one leaves a fifth to three
// quarters (cells 3 to 10 % off, or of other edges, on the same patterns), and a cell
// of many reflections that fits peaks by chance still 4 %.
constexpr double most_unexplained = 0.03;

// After the positions, before the asymmetry and the widths that follow them: a cell that
// leaves more than this unexplained there is stopped at once rather than after every
// stage. The right cells of the three real patterns leave 0.4 to 0.8 % there, a wrong one
// 79 %; but a simulated C 2/c pattern of 1100 reflections, its many low-angle peaks of
// S/L 0.02 against the instrument file's 0.015 and broadened anisotropically, left 11 %
// with the right cell, which the asymmetry then took to 0.3 %: so the bound is loose,
// and the one after all stages decides.
constexpr double most_unexplained_at_positions = 0.25;

void require_peaks_explained(const PawleyExtraction& e, const powder::FitSettings& settings, double most) {
  powder::ShapeModel background_alone;
  background_alone.columns = [](const std::vector<double>&, std::vector<powder::ProfileColumn>& columns) {
    columns.clear();
  };
  const powder::LinearFit background = powder::fit_linear(e.points, background_alone, settings, {});
  const double points = static_cast<double>(e.fit.weighted_points);
  const double above_background = background.chi_squared - (points - settings.background.terms);
  const double left = e.fit.linear.chi_squared - (points - static_cast<double>(e.fit.parameter_count));
  if (!(above_background > 0.0))
    throw InputError("the pattern shows no peaks above its background in the range " + shown(e.points.x.front()) +
                     " to " + shown(e.points.x.back()) + ": check the range");
  const double unexplained = std::max(left, 0.0) / above_background;
  if (unexplained > most)
    throw InputError("the reflections of the cell leave " + shown(std::round(1000.0 * unexplained) / 10.0) +
                     " % of what stands above the background unexplained (Rwp " + shown(std::round(1e4 * e.fit.rwp) / 100.0) +
                     " %), where the cell of a pattern leaves less than " + shown(100.0 * most) +
                     " %: check the cell, the lattice centring and the instrument file's " +
                     (powder::is_time_of_flight(e.instrument) ? "DIFC" : "wavelength") +
                     " (peaks of a second phase, a range that holds peaks no reflection accounts for, or too few background terms do the same)");
}

}  // namespace

PawleyExtraction extract_intensities(const PawleyRequest& request) {
  PawleyExtraction e;
  e.instrument = powder::read_instrument_file(request.instrument_file, request.bank);
  e.pattern = powder::read_pattern_file(request.pattern_file, powder::abscissa_of(e.instrument.radiation), request.bank);
  e.model = {e.instrument, cell_metric_of(request.laue_class)};
  // The axial divergence keeps the file's ratio of H/L to S/L (equal ones where it has
  // none): only their size can be refined.
  const powder::CwProfile& profile = e.instrument.cw_profile;
  e.model.h_over_s = profile.s_over_l > 0.0 ? profile.h_over_l / profile.s_over_l : 1.0;
  const std::string problem = powder::model_problem(e.model);
  if (!problem.empty()) throw InputError(request.instrument_file + ": " + problem);
  select_points(request, e);

  std::vector<powder::ShapeParameter> parameters = powder::initial_shape_parameters(e.instrument, cell_of(request));
  StartingPeaks start = starting_peaks(request, e, parameters);
  merge_indistinguishable(start, e, parameters);
  const powder::ShapeModel shape = powder::pattern_shape_model(e.model, start.groups, e.points.x);

  powder::FitSettings settings;
  settings.background = {e.points.x.front(), e.points.x.back(), request.background_terms};
  settings.most_cycles = request.most_cycles;
  settings.reported_runs = start.runs;
  const double squares = weighted_squares(e.points);
  std::string stage_name;
  settings.progress = [&](int cycle, double chi_squared) {
    show_progress("Pawley fit, %s: cycle %d, Rwp %.3f %%", stage_name.c_str(), cycle,
                  100.0 * std::sqrt(chi_squared / squares));
  };

  struct Stage {
    const char* name;
    std::vector<ShapeTerm> terms;
  };
  const std::vector<Stage> stages = {
      {"widths", sample_width_terms(e)},
      {"positions", position_terms(e)},
      {"asymmetry", asymmetry_terms(e)},
      {"all widths", instrument_width_terms(e)}};
  begin_progress(std::chrono::milliseconds(500));
  for (const Stage& stage : stages) {
    if (stage.terms.empty()) continue;
    for (ShapeTerm t : stage.terms) parameter(parameters, t).free = true;
    if (stage.terms.front() == ShapeTerm::s_over_l && parameter(parameters, ShapeTerm::s_over_l).value == 0.0)
      parameter(parameters, ShapeTerm::s_over_l).value = axial_start;
    stage_name = stage.name;
    e.fit = powder::fit_pattern(e.points, shape, settings, parameters);
    if (!e.fit.converged) {
      end_progress();
      throw InputError("the fit of the " + stage_name + " did not converge in " + std::to_string(e.fit.cycles) +
                       " cycles (Rwp " + shown(100.0 * e.fit.rwp) +
                       " %): check the cell, the zero point and the widths of the instrument file, or allow more "
                       "cycles with --cycles");
    }
    parameters = e.fit.parameters;
    e.stages.push_back({stage_name, e.fit.cycles, e.fit.rwp});
    if (stage_name == "positions") {
      require_cell_kept(request, e, parameters);
      require_peaks_explained(e, settings, most_unexplained_at_positions);
    }
  }
  end_progress();
  require_cell_kept(request, e, parameters);
  require_peaks_explained(e, settings, most_unexplained);

  std::vector<double> theta;
  for (const powder::ShapeParameter& p : parameters) theta.push_back(p.value);
  // The exact-overlap groups inside the range follow each other in position order.
  const size_t end = static_cast<size_t>(std::find(start.inside.rbegin(), start.inside.rend(), true).base() - start.inside.begin());
  size_t intensity = 0;
  for (size_t g = 0; g < start.runs.size(); ++g) {
    const size_t run_first = intensity;
    intensity += start.runs[g];
    if (!start.inside[g]) continue;
    ExtractedGroup group;
    for (size_t f = run_first; f < intensity; ++f)
      for (size_t m : start.groups.members[f]) group.members.push_back(start.reflections[m]);
    group.peak = powder::peak_shape(e.model, theta, group.members.front().hkl);
    group.intensity = e.fit.covariance.intensity[g];
    group.sigma = e.fit.covariance.sigma[g];
    group.following = e.fit.covariance.following[g];
    group.following.resize(std::min(group.following.size(), end - g - 1));
    e.reflection_count += group.members.size();
    e.groups.push_back(std::move(group));
  }
  e.edge_groups = start.runs.size() - e.groups.size();
  return e;
}
