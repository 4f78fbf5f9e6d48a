/*
 * Turns simulation settings into a noisy synthetic powder pattern and the intensities that a
 * least-squares fit recovers from it. simulate_refinement drives the run: it checks the settings,
 * draws atoms, lists reflections, builds peaks and abscissa for the chosen radiation, scales the
 * intensities, draws the counts and fits them. One random stream feeds first the atoms and then
 * the counts, so a change in the number of draws for the atoms also changes the noise. A step that
 * fails fills message, and the driver stops there. Per-peak vectors keep the order of the
 * reflection list, because later steps pair them by index.
 */
#include "simulation.h"

#include <algorithm>
#include <cmath>

#include "cw_pattern.h"
#include "powder/input_error.h"
#include "powder/pseudo_voigt.h"
#include "powder/tof_peak_shape.h"
#include "random_stream.h"

namespace {
struct Element {
  const char* symbol;
  double scattering_length;              // coherent neutron scattering length, fm
  std::array<double, 9> form_factor;     // X-ray, International Tables Vol. C, Table 6.1.1.4
};
// random_sites walks this table by index, so reordering or inserting rows changes which elements a
// given atom count produces.
constexpr Element elements[] = {
    {"O", 5.803, {3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508}},
    {"SI", 4.1491, {6.2915, 2.4386, 3.0353, 32.3337, 1.9891, 0.6785, 1.541, 81.6937, 1.1407}},
    {"MG", 5.375, {5.4204, 2.8275, 2.1735, 79.2611, 1.2269, 0.3808, 2.3073, 7.1937, 0.8584}},
    {"FE", 9.45, {11.7695, 4.7611, 7.3573, 0.3072, 3.5222, 15.3535, 2.3045, 76.8805, 1.0369}},
    {"CA", 4.70, {8.6266, 10.4421, 7.3873, 0.6599, 1.5899, 85.7484, 1.0211, 178.437, 1.3751}},
};

}  // namespace

std::string point_count_message(size_t count) {
  return "the pattern would have " + std::to_string(count) + " points; the simulator makes 2 to " +
         std::to_string(max_simulated_points);
}

namespace {

// The Lorentz factor of each peak and the height of its unit-area profile.
struct PeakHeights {
  std::vector<double> lorentz, unit_height;
};

// Peaks and abscissa of a time-of-flight histogram.
bool tof_peaks(const SimulationSettings& settings, SimulatedRefinement& result, PeakHeights& heights,
               std::string& message) {
  std::vector<double> d;
  for (const Reflection& r : result.reflections) d.push_back(r.d);
  const powder::TimeOfFlightSetup& instrument = settings.instrument;
  result.peaks = make_peaks(d, instrument, settings.profile);
  // The histogram reaches three widths beyond the outermost peaks.
  double t_low = powder::tof_position(instrument, settings.d_min) - 3.0 * tch_fwhm(settings.d_min, settings.profile);
  double t_high = powder::tof_position(instrument, settings.d_max) + 3.0 * tch_fwhm(settings.d_max, settings.profile);
  double d_mid = 0.5 * (settings.d_min + settings.d_max);
  // The grid has a constant relative step, so the wanted spacing at mid-range is divided by the
  // flight time there. A width of 40 µs at 16000 µs with 20 points per width gives 0.000125, which
  // is a 2 µs step at that time.
  double relative_step =
      tch_fwhm(d_mid, settings.profile) / (settings.points_per_fwhm * powder::tof_position(instrument, d_mid));
  result.abscissa = make_tof_points(t_low, t_high, relative_step);
  // make_tof_points returns an empty vector for a range it cannot use, such as a start at or below
  // zero, so this test catches that case too and the message then reports 0 points.
  if (result.abscissa.size() < 2 || result.abscissa.size() > max_simulated_points) {
    message = point_count_message(result.abscissa.size());
    return false;
  }
  heights.lorentz = result.peaks.lorentz;
  // The mixing argument is 0 here because the time-of-flight pattern is drawn with pure Gaussians;
  // the heights must come from the same shape or the strongest peak would miss the requested
  // counts.
  for (double fwhm : result.peaks.fwhm) heights.unit_height.push_back(powder::pseudo_voigt(0.0, fwhm, 0.0));
  return true;
}

// Peaks and abscissa of a constant-wavelength histogram: a constant step in 2θ, about
// points_per_fwhm points across the full width in the middle of the d-range, reaching
// five widths beyond the outermost lines.
bool cw_peaks(const SimulationSettings& settings, SimulatedRefinement& result, PeakHeights& heights,
              std::string& message) {
  powder::CwProfile terms;
  if (!profile_terms(settings.cw.profile, terms, message)) return false;
  std::vector<double> d;
  for (const Reflection& r : result.reflections) d.push_back(r.d);
  // Holds three lines, not two: largest d (lowest angle), middle of the d-range, and smallest d
  // (highest angle). They stand at the limits of the d-range whether or not a reflection falls
  // there, so the grid does not depend on the reflections found.
  std::vector<powder::CwLineProfile> ends;
  if (!make_cw_peaks(d, settings.cw.instrument, terms, result.cw_peaks, message) ||
      !make_cw_peaks({settings.d_max, 0.5 * (settings.d_min + settings.d_max), settings.d_min}, settings.cw.instrument,
                     terms, ends, message))
    return false;
  auto [low, unused_high] = powder::cw_profile_reach(ends[0], 5.0);
  auto [unused_low, high] = powder::cw_profile_reach(ends[2], 5.0);
  // Written as negated comparisons so that a NaN reach is refused as well.
  if (!(low > 0.0) || !(high < 180.0)) {
    message = "the pattern of this d-range would reach beyond 0° to 180°";
    return false;
  }
  const double step = ends[1].fwhm / settings.points_per_fwhm;
  // Counted in floating point before the grid is built, so an oversized pattern is refused without
  // allocating it. From 20° to 120° in steps of 0.5° this gives 200 + 1 = 201 points, both ends
  // included.
  const double points = std::floor((high - low) / step) + 1.0;
  if (points < 2.0 || points > static_cast<double>(max_simulated_points)) {
    message = point_count_message(static_cast<size_t>(points));
    return false;
  }
  result.abscissa = make_cw_points(low, high, step);
  for (const powder::CwLineProfile& peak : result.cw_peaks) {
    heights.lorentz.push_back(peak.lorentz);
    heights.unit_height.push_back(powder::pseudo_voigt(0.0, peak.fwhm, peak.eta));
  }
  return true;
}
}  // namespace

std::vector<AtomSite> random_sites(int count, bool xray, RandomStream& stream) {
  std::vector<AtomSite> sites;
  for (int i = 0; i < count; ++i) {
    // The elements repeat after the end of the table: with five rows, the sixth atom is oxygen
    // again.
    const Element& element = elements[static_cast<size_t>(i) % std::size(elements)];
    AtomSite site;
    site.type = element.symbol;
    // Each atom takes its three coordinates and then its displacement from the stream, and the
    // order of these draws decides what a seed produces. The xray flag draws nothing, so it leaves
    // positions and displacements unchanged.
    for (double& x : site.atom.position) x = next_uniform(stream);
    site.atom.scattering_length = element.scattering_length;
    if (xray) site.atom.form_factor = element.form_factor;
    site.atom.b_iso = 0.3 + 0.5 * next_uniform(stream);
    sites.push_back(site);
  }
  return sites;
}

// Decays from level at the first point towards 0.7 of it, with a decay length of 0.4 of the span.
// At the last point the exponential is exp(-2.5), about 0.082, so a level of 300 ends near 217.
// Needs a non-empty x whose last value differs from its first, since the span is a divisor.
std::vector<double> smooth_background(const std::vector<double>& x, double level) {
  std::vector<double> background;
  double span = x.back() - x.front();
  for (double t : x) background.push_back(level * (0.7 + 0.3 * std::exp(-(t - x.front()) / (0.4 * span))));
  return background;
}

const SimulatedCrystal* checked_crystal(const SimulationSettings& settings, std::string& message) {
  const SimulatedCrystal* crystal = find_crystal(settings.space_group);
  if (!crystal) {
    message = "unknown space group \"" + settings.space_group + "\"";
    return nullptr;
  }
  // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
  if (!(settings.d_min > 0.0) || !(settings.d_max > settings.d_min) || !(settings.points_per_fwhm > 0.0) ||
      !(settings.peak_counts > 0.0) || !(settings.background_counts > 0.0) || settings.atom_count < 1) {
    message = "the d-range, counts, background, points per width and atom count must be positive";
    return nullptr;
  }
  return crystal;
}

bool crystal_reflections(const SimulatedCrystal& crystal, const std::vector<Atom>& atoms,
                         const SimulationSettings& settings, std::vector<Reflection>& reflections,
                         std::string& message) {
  // Only InputError becomes a message and a false return; other exceptions pass on to the caller.
  try {
    reflections = list_reflections(crystal.cell, space_group_of(crystal), atoms, settings.d_min, settings.d_max);
  } catch (const powder::InputError& e) {
    message = e.what();
    return false;
  }
  if (reflections.empty()) {
    message = "no reflection lies in the d-range";
    return false;
  }
  return true;
}

bool use_cw_preset(SimulationSettings& settings, Radiation radiation, int profile_type, std::string& message) {
  // The radiation is changed only once the preset has been accepted, so a refused request leaves
  // the previous radiation selected.
  if (!cw_preset(radiation, profile_type, settings.cw, message)) return false;
  settings.radiation = radiation;
  return true;
}

bool is_constant_wavelength(const SimulatedRefinement& refinement) {
  return refinement.settings.radiation != Radiation::tof_neutron;
}

bool simulate_refinement(const SimulationSettings& settings, SimulatedRefinement& result, std::string& message) {
  // The result is cleared before the settings are copied in, so settings must not refer to
  // result.settings. After a failure, result keeps whatever the completed steps stored.
  result = SimulatedRefinement{};
  result.settings = settings;
  result.group = checked_crystal(settings, message);
  if (!result.group) return false;
  const bool cw = is_constant_wavelength(result);
  RandomStream stream = make_random_stream(settings.seed);
  // The constant-wavelength setup is consulted only when that kind of histogram is selected; time
  // of flight gets no form factors whatever the setup holds.
  result.sites = random_sites(settings.atom_count, cw && settings.cw.instrument.radiation == powder::Radiation::cw_xray, stream);
  std::vector<Atom> atoms;
  for (const AtomSite& site : result.sites) atoms.push_back(site.atom);
  if (!crystal_reflections(*result.group, atoms, settings, result.reflections, message)) return false;
  PeakHeights heights;
  if (!(cw ? cw_peaks(settings, result, heights, message) : tof_peaks(settings, result, heights, message)))
    return false;

  // Scale the structure factors so that the tallest peak has the requested height.
  double tallest = 0.0;
  for (size_t i = 0; i < result.reflections.size(); ++i) {
    const Reflection& r = result.reflections[i];
    // Each reflection is judged alone and without background, so overlapping peaks can add up to
    // more than peak_counts in the pattern.
    tallest = std::max(tallest, r.multiplicity * r.f_squared * heights.lorentz[i] * heights.unit_height[i]);
  }
  if (!(tallest > 0.0)) {
    message = "every reflection in the range is absent";
    return false;
  }
  // With a tallest product of 50 and 20000 requested counts the scale is 400. The test above keeps
  // this division from meeting zero.
  result.area_scale = settings.peak_counts / tallest;
  std::vector<double> true_area;
  // The Lorentz factor is left out of these areas because the peak model applies it; including it
  // here would count it twice.
  for (const Reflection& r : result.reflections) true_area.push_back(result.area_scale * r.multiplicity * r.f_squared);

  result.background = smooth_background(result.abscissa, settings.background_counts);
  result.expected = cw ? cw_pattern_at(result.abscissa, result.cw_peaks, true_area, result.background)
                       : pattern_at(result.abscissa, result.peaks, true_area, result.background);
  // Noise is drawn on peaks plus background together, while the fit below receives the smooth,
  // noise-free background as known.
  for (double mean : result.expected) result.observed.push_back(static_cast<double>(next_poisson(stream, mean)));

  std::vector<double> fitted_area;
  const bool solved = cw ? fit_cw_areas(result.abscissa, result.observed, result.background, result.cw_peaks,
                                        true_area, fitted_area)
                         : fit_peak_areas(result.abscissa, result.observed, result.background, result.peaks,
                                          true_area, fitted_area);
  if (!solved) {
    message = "the least-squares fit of the intensities is singular";
    return false;
  }
  // Undoes the scaling used for true_area. With scale 400 and multiplicity 8, a fitted area of
  // 6480 gives 6480 / 3200 = 2.025 where the true value 2 had area 6400.
  for (size_t i = 0; i < fitted_area.size(); ++i)
    result.fitted_f_squared.push_back(fitted_area[i] / (result.area_scale * result.reflections[i].multiplicity));
  return true;
}
