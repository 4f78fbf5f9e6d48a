#pragma once
// One simulated time-of-flight refinement: a crystal of the chosen space group with a
// few atoms at random general positions, its reflections in a d-range, the observed
// pattern with background and Poisson noise, and the intensities a refinement in the
// extinction-free group of the Laue class would give (every reflection fitted freely).

#include <cstdint>
#include <string>
#include <vector>

#include "reflections.h"
#include "space_groups.h"
#include "tof_pattern.h"

struct SimulationSettings {
  std::string space_group = "P b c a";
  uint64_t seed = 1;
  int atom_count = 4;             // atoms at general positions in the asymmetric unit
  double d_min = 1.0, d_max = 2.0;  // Å, reflections listed and fitted
  double peak_counts = 20000.0;   // height of the strongest peak, counts
  double background_counts = 300.0;  // background level at the short-time end, counts
  double points_per_fwhm = 20.0;
  TofInstrument instrument{9760.42, -2.31, 4.87, 150.0, 21.53};
  ProfileCoefficients profile{0.0, 4.2, 0.0251, 0.00683, 4.1, 38.5, 0.42, 0.0, 0.9, 0.0, 0.0, 0.0};
};

struct AtomSite {
  std::string type;  // element symbol, upper case, at most 2 letters
  Atom atom;
};

struct SimulatedRefinement {
  const SpaceGroupEntry* group = nullptr;
  SimulationSettings settings;
  std::vector<AtomSite> sites;
  std::vector<Reflection> reflections;  // descending d
  PeakSet peaks;
  double area_scale = 0;                // peak area = area_scale · multiplicity · |F|²
  std::vector<double> fitted_f_squared; // per reflection, on the |F|² scale
  std::vector<double> tof, background, expected, observed;
};

// Everything of a refinement from the settings. Returns false with a message on a
// space group it does not know, an unusable range, or a fit that cannot be solved.
bool simulate_refinement(const SimulationSettings& settings, SimulatedRefinement& result, std::string& message);
