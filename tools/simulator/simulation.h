#pragma once
// One simulated refinement: a crystal of the chosen space group with a few atoms at
// random general positions, its reflections in a d-range, the observed pattern with
// background and Poisson noise, and the intensities a refinement in the
// extinction-free group of the Laue class would give (every reflection fitted freely).
// The histogram is time-of-flight neutron, or constant-wavelength lab X-ray,
// synchrotron X-ray or neutron.

#include <cstdint>
#include <string>
#include <vector>

#include "crystals.h"
#include "cw_peak_model.h"
#include "instrument_presets.h"
#include "random_stream.h"
#include "reflections.h"
#include "tof_pattern.h"

// The most points a simulated pattern may have: beyond the largest real patterns
// (about 126,000 points), and what the fits hold in memory with ease.
constexpr size_t max_simulated_points = 150000;

struct SimulationSettings {
  std::string space_group = "P b c a";
  uint64_t seed = 1;
  int atom_count = 4;             // atoms at general positions in the asymmetric unit
  double d_min = 1.0, d_max = 2.0;  // Å, reflections listed and fitted
  double peak_counts = 20000.0;   // height of the strongest peak, counts
  double background_counts = 300.0;  // background level at the low end of the abscissa, counts
  double points_per_fwhm = 20.0;
  Radiation radiation = Radiation::tof_neutron;
  // Time of flight.
  // DIFC, DIFA, DIFB, ZERO, bank angle, flight path.
  powder::TimeOfFlightSetup instrument{9760.42, -2.31, 0.0, 4.87, 150.0, 21.53};
  ProfileCoefficients profile{0.0, 4.2, 0.0251, 0.00683, 4.1, 38.5, 0.42, 0.0, 0.9, 0.0, 0.0, 0.0};
  // Constant wavelength (set from cw_preset by use_cw_preset).
  CwSetup cw{};
};

// Sets the radiation and its constant-wavelength setup of profile type 2 or 3. False
// with a message for time of flight or another type.
bool use_cw_preset(SimulationSettings& settings, Radiation radiation, int profile_type, std::string& message);

struct AtomSite {
  std::string type;  // element symbol, upper case, at most 2 letters
  Atom atom;
};

struct SimulatedRefinement {
  const SimulatedCrystal* group = nullptr;
  SimulationSettings settings;
  std::vector<AtomSite> sites;
  std::vector<Reflection> reflections;  // descending d
  PeakSet peaks;                        // time of flight
  std::vector<powder::CwLineProfile> cw_peaks;  // constant wavelength
  double area_scale = 0;                // peak area in counts = area_scale · multiplicity · |F|² · Lorentz factor
  std::vector<double> fitted_f_squared; // per reflection, on the |F|² scale
  std::vector<double> abscissa;         // µs (time of flight) or degrees 2θ (constant wavelength)
  std::vector<double> background, expected, observed;
};

bool is_constant_wavelength(const SimulatedRefinement& refinement);

// count atoms at random positions, the elements in turn from a short table (O, Si, Mg,
// Fe, Ca), with their X-ray form factors when xray is set, and small displacements.
std::vector<AtomSite> random_sites(int count, bool xray, RandomStream& stream);

// A smooth background that falls off from the low end of the abscissa, as from the
// moderator in time of flight and from air scatter at low angles: level at the start.
std::vector<double> smooth_background(const std::vector<double>& x, double level);

// The crystal of the settings, or null with a message for an unknown one or settings
// that are not positive where they must be.
const SimulatedCrystal* checked_crystal(const SimulationSettings& settings, std::string& message);

// The crystal's reflections in the settings' d-range with their |F|²; false with a
// message when there are none or the listing refuses the range.
bool crystal_reflections(const SimulatedCrystal& crystal, const std::vector<Atom>& atoms,
                         const SimulationSettings& settings, std::vector<Reflection>& reflections, std::string& message);

// The message of a pattern of too few or too many points.
std::string point_count_message(size_t count);

// Everything of a refinement from the settings. Returns false with a message on a
// space group it does not know, an unusable range, or a fit that cannot be solved.
bool simulate_refinement(const SimulationSettings& settings, SimulatedRefinement& result, std::string& message);
