#include "simulation.h"

#include <algorithm>
#include <cmath>

#include "random_stream.h"

namespace {
struct Element {
  const char* symbol;
  double scattering_length;  // coherent neutron scattering length, fm
};
constexpr Element elements[] = {{"O", 5.803}, {"SI", 4.1491}, {"MG", 5.375}, {"FE", 9.45}, {"CA", 4.70}};

std::vector<AtomSite> random_sites(int count, RandomStream& stream) {
  std::vector<AtomSite> sites;
  for (int i = 0; i < count; ++i) {
    const Element& element = elements[static_cast<size_t>(i) % std::size(elements)];
    AtomSite site;
    site.type = element.symbol;
    for (double& x : site.atom.position) x = next_uniform(stream);
    site.atom.scattering_length = element.scattering_length;
    site.atom.b_iso = 0.3 + 0.5 * next_uniform(stream);
    sites.push_back(site);
  }
  return sites;
}
}  // namespace

bool simulate_refinement(const SimulationSettings& settings, SimulatedRefinement& result, std::string& message) {
  result = SimulatedRefinement{};
  result.settings = settings;
  result.group = find_space_group(settings.space_group);
  if (!result.group) {
    message = "unknown space group \"" + settings.space_group + "\"";
    return false;
  }
  if (!(settings.d_min > 0.0) || !(settings.d_max > settings.d_min) || !(settings.points_per_fwhm > 0.0) ||
      !(settings.peak_counts > 0.0) || !(settings.background_counts > 0.0) || settings.atom_count < 1) {
    message = "the d-range, counts, background, points per width and atom count must be positive";
    return false;
  }
  std::vector<SymmetryOperator> group = expand_space_group(*result.group);
  RandomStream stream = make_random_stream(settings.seed);
  result.sites = random_sites(settings.atom_count, stream);
  std::vector<Atom> atoms;
  for (const AtomSite& site : result.sites) atoms.push_back(site.atom);
  result.reflections = list_reflections(result.group->cell, group, atoms, settings.d_min, settings.d_max);
  if (result.reflections.empty()) {
    message = "no reflection lies in the d-range";
    return false;
  }
  std::vector<double> d;
  for (const Reflection& r : result.reflections) d.push_back(r.d);
  const TofInstrument& instrument = settings.instrument;
  result.peaks = make_peaks(d, instrument, settings.profile);

  // The histogram reaches three widths beyond the outermost peaks.
  double t_low = tof_position(settings.d_min, instrument) - 3.0 * tch_fwhm(settings.d_min, settings.profile);
  double t_high = tof_position(settings.d_max, instrument) + 3.0 * tch_fwhm(settings.d_max, settings.profile);
  double d_mid = 0.5 * (settings.d_min + settings.d_max);
  double relative_step =
      tch_fwhm(d_mid, settings.profile) / (settings.points_per_fwhm * tof_position(d_mid, instrument));
  result.tof = make_tof_points(t_low, t_high, relative_step);
  if (result.tof.size() < 2 || result.tof.size() > 15000) {
    message = "the pattern would have " + std::to_string(result.tof.size()) +
              " points; the front end takes 2 to 15000";
    return false;
  }

  // Scale the structure factors so that the tallest peak has the requested height.
  double tallest = 0.0;
  for (size_t i = 0; i < result.reflections.size(); ++i) {
    const Reflection& r = result.reflections[i];
    tallest = std::max(tallest, r.multiplicity * r.f_squared * result.peaks.lorentz[i] *
                                    unit_gaussian(0.0, result.peaks.fwhm[i]));
  }
  if (!(tallest > 0.0)) {
    message = "every reflection in the range is absent";
    return false;
  }
  result.area_scale = settings.peak_counts / tallest;
  std::vector<double> true_area;
  for (const Reflection& r : result.reflections) true_area.push_back(result.area_scale * r.multiplicity * r.f_squared);

  // A smooth background that falls off towards long times, as from the moderator.
  double span = result.tof.back() - result.tof.front();
  for (double t : result.tof)
    result.background.push_back(settings.background_counts * (0.7 + 0.3 * std::exp(-(t - result.tof.front()) / (0.4 * span))));
  result.expected = pattern_at(result.tof, result.peaks, true_area, result.background);
  for (double mean : result.expected) result.observed.push_back(static_cast<double>(next_poisson(stream, mean)));

  std::vector<double> fitted_area;
  if (!fit_peak_areas(result.tof, result.observed, result.background, result.peaks, true_area, fitted_area)) {
    message = "the least-squares fit of the intensities is singular";
    return false;
  }
  for (size_t i = 0; i < fitted_area.size(); ++i)
    result.fitted_f_squared.push_back(fitted_area[i] / (result.area_scale * result.reflections[i].multiplicity));
  return true;
}
