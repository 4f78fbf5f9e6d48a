/*
 * Writes a finished extraction out as three text files: the intensities with their correlations
 * for the analysis, a readable report of the fit, and a table of the fitted points. The three
 * writers are independent of one another: each reads the extraction without changing it, opens its
 * own file and ends by closing it through close_output_file. The group numbers of the first two
 * files are both the place in e.groups plus 1, so a reflection carries the same number in each.
 */
#include "pawley/pawley_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/files.h"

namespace {

using powder::ShapeTerm;

// Correlations smaller than this are left out of pawley.hkl (written as 0).
constexpr double smallest_written_correlation = 0.01;

const char* unit_of(const PawleyExtraction& e) { return powder::is_time_of_flight(e.instrument) ? "microseconds" : "degrees 2theta"; }

// The terms a report lists: the cell's independent ones and every other term of the
// method that was refined or is not 0.
bool reported(const PawleyExtraction& e, size_t i) {
  // The place in fit.parameters is also the ShapeTerm value, with the six cell terms first.
  const auto t = static_cast<ShapeTerm>(i);
  if (i < 6) return powder::independent_cell_term(e.model.metric, t);
  // Rests on the order of the enum: every term from difc on counts as time of flight, every one
  // between the cell and difc as constant wavelength. A term added on the wrong side would be
  // listed for the wrong method.
  const bool tof_term = t >= ShapeTerm::difc;
  if (tof_term != powder::is_time_of_flight(e.instrument)) return false;
  // With a ratio h_over_s the term is listed even if its own stored value is 0, because the report
  // works the value out from S/L. NaN means there is no ratio.
  if (t == ShapeTerm::h_over_l) return !std::isnan(e.model.h_over_s) || e.fit.parameters[i].value != 0.0;
  return e.fit.parameters[i].free || e.fit.parameters[i].value != 0.0;
}

}  // namespace

void write_pawley_hkl(const PawleyExtraction& e) {
  // The first pass finds the number of correlation columns, which must be known before the first
  // line is written. Correlations of 0.30, 0.004 and -0.02 in one group and 0.05 in another give
  // lengths of 3 and 1, so both groups get three columns.
  size_t width = 0;
  for (const ExtractedGroup& g : e.groups) {
    size_t last = 0;
    for (size_t k = 0; k < g.following.size(); ++k)
      if (std::fabs(g.following[k]) >= smallest_written_correlation) last = k + 1;
    width = std::max(width, last);
  }
  OutputFile file = open_output_file(pawley_hkl_file, "");
  for (size_t n = 0; n < e.groups.size(); ++n) {
    const ExtractedGroup& g = e.groups[n];
    for (const CellReflection& r : g.members) {
      std::fprintf(file.get(), "%4d %4d %4d %15.6e %13.6e %6zu", r.hkl[0], r.hkl[1], r.hkl[2], g.intensity, g.sigma, n + 1);
      for (size_t k = 0; k < width; ++k) {
        // A group whose list is shorter than width, as near the end of the pattern, is padded with
        // zeros to keep the column count equal.
        const double c = k < g.following.size() ? g.following[k] : 0.0;
        std::fprintf(file.get(), " %7.2f", std::fabs(c) >= smallest_written_correlation ? 100.0 * c : 0.0);
      }
      std::fputc('\n', file.get());
    }
  }
  close_output_file(file);
}

void write_pawley_fit(const PawleyExtraction& e, const PawleyRequest& request) {
  OutputFile file = open_output_file(pawley_fit_file, "");
  std::FILE* out = file.get();
  const powder::FitResult& fit = e.fit;
  std::fprintf(out, "# Pawley fit of %s with %s (bank %d), %s\n", request.pattern_file.c_str(),
               request.instrument_file.c_str(), request.bank, powder::radiation_name(e.instrument.radiation));
  std::fprintf(out, "Rwp = %.4f %%\n", 100.0 * fit.rwp);
  std::fprintf(out, "Rp = %.4f %%\n", 100.0 * fit.rp);
  std::fprintf(out, "chi2 = %.6g (reduced: chi-squared %.8g over %zu points less %zu parameters)\n",
               fit.reduced_chi_squared, fit.linear.chi_squared, fit.weighted_points, fit.parameter_count);
  // The count takes in only points of weight, while the two limits are the first and last of all
  // fitted points, so there must be at least one.
  std::fprintf(out, "points = %zu (of weight, from %.6g to %.6g %s)\n", fit.weighted_points, e.points.x.front(),
               e.points.x.back(), unit_of(e));
  std::fprintf(out, "reflections = %zu\n", e.reflection_count);
  std::fprintf(out, "groups = %zu (peaks within %.2f of a width share one intensity)\n", e.groups.size(),
               exact_overlap_fraction);
  std::fprintf(out, "edge reflections = %zu (outside the range, fitted for their tails inside it, not reported)\n",
               e.edge_groups);
  std::fprintf(out, "background = %zu Chebyshev terms\n", fit.linear.background.size());
  for (const FitStage& s : e.stages)
    std::fprintf(out, "stage %s: %d cycles, Rwp %.4f %%\n", s.name.c_str(), s.cycles, 100.0 * s.rwp);
  std::fprintf(out, "# parameter  value  esd (fixed: not refined; no effect: refined, but the pattern does not change with it)\n");
  for (size_t i = 0; i < fit.parameters.size(); ++i) {
    if (!reported(e, i)) continue;
    const powder::ShapeParameter& p = fit.parameters[i];
    // Tested before p.free, since a tied H/L has no value of its own to print: a ratio of 1.2 and
    // an S/L of 0.02 are written as 0.024.
    if (static_cast<ShapeTerm>(i) == ShapeTerm::h_over_l && !std::isnan(e.model.h_over_s)) {
      const double s_over_l = fit.parameters[static_cast<size_t>(ShapeTerm::s_over_l)].value;
      std::fprintf(out, "%-8s %16.8g          follows S/L (times %.6g)\n", p.name.c_str(), e.model.h_over_s * s_over_l,
                   e.model.h_over_s);
    } else if (p.free && fit.no_effect[i])
      std::fprintf(out, "%-8s %16.8g      no effect\n", p.name.c_str(), p.value);
    else if (p.free)
      std::fprintf(out, "%-8s %16.8g %14.6g\n", p.name.c_str(), p.value, fit.esd[i]);
    else
      std::fprintf(out, "%-8s %16.8g          fixed\n", p.name.c_str(), p.value);
  }
  std::fprintf(out, "# background coefficients of T0 ...\n");
  for (size_t k = 0; k < fit.linear.background.size(); ++k) std::fprintf(out, "T%-7zu %16.8g\n", k, fit.linear.background[k]);
  std::fprintf(out, "#    h    k    l  group         d      position          fwhm       intensity           sigma\n");
  // Members of a group differ here only in indices and d; position and width are those of the
  // group's one peak.
  for (size_t n = 0; n < e.groups.size(); ++n) {
    const ExtractedGroup& g = e.groups[n];
    for (const CellReflection& r : g.members)
      std::fprintf(out, "%6d %4d %4d %6zu %9.5f %13.6f %13.6f %15.6e %15.6e\n", r.hkl[0], r.hkl[1], r.hkl[2], n + 1, r.d,
                   g.peak.position, g.peak.fwhm, g.intensity, g.sigma);
  }
  close_output_file(file);
}

void write_pawley_pattern(const PawleyExtraction& e) {
  OutputFile file = open_output_file(pawley_pattern_file, "");
  std::fprintf(file.get(), "# x (%s) observed calculated background difference\n", unit_of(e));
  // The calculated and background curves are read by the index of the point, so both must run
  // parallel to e.points.
  for (size_t p = 0; p < e.points.x.size(); ++p)
    std::fprintf(file.get(), "%.8g %.8g %.8g %.8g %.8g\n", e.points.x[p], e.points.y[p], e.fit.calculated[p],
                 e.fit.background_curve[p], e.points.y[p] - e.fit.calculated[p]);
  close_output_file(file);
}
