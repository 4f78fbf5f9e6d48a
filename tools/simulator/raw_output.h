#pragma once
// A simulated measurement as a diffractometer hands it out: the counts of a crystal of
// the chosen space group at every point of the pattern, with the instrument parameter
// file of the diffractometer, for vantrel_pawley and its tests. No refinement is made.
//
// The peaks are the powder library's: for constant wavelength the type-3 profile of the
// radiation's preset (instrument_presets.h: pseudo-Voigt with axial divergence, the
// Kα2 line of a laboratory tube), for time of flight the back-to-back exponentials
// convolved with a Gaussian of GSAS type 1 with the constants of a real bank
// (raw_tof_bank). Every reflection of the crystal's Laue class in the d-range is drawn
// with its area scale·multiplicity·|F|²·Lp (absent ones have none), over a smooth
// background, with Poisson noise.
//
// The files, in <folder>:
//   <name>.gsa       GSAS raw: a title, "BANK 1 NCHAN NREC CONST start step 0 0 STD"
//                    (start and step in centidegrees or µs), ten counts to a record;
//   <name>.xye       the same points as text: x, counts, √max(counts, 1);
//   <name>.prm       the GSAS instrument parameter file of the simulated instrument
//                    (HTYPE, ICONS, for time of flight BNKPAR, one profile set);
//   <name>_truth.txt the crystal, its cell and every reflection with its true
//                    intensity (area over Lp, the scale vantrel_pawley reports) and
//                    whether the space group forbids it.

#include <string>
#include <vector>

#include "powder/instrument_file.h"
#include "simulation.h"

// The time-of-flight bank of the raw patterns: bank 1 of the calcium fluoride
// calibration's instrument file (DIFC 5074.11, DIFA −2.10, ZERO 3.29 µs, 2θ 151°,
// type 1 with alp-1 5, bet-0 0.0281732, bet-1 0.00712807, sig-1 38.2428).
powder::InstrumentParameters raw_tof_bank();

struct RawSimulation {
  const SimulatedCrystal* crystal = nullptr;
  SimulationSettings settings;
  powder::InstrumentParameters instrument;  // what <name>.prm holds
  std::vector<Reflection> reflections;      // descending d
  std::vector<double> position;             // of each reflection: degrees 2θ or µs
  std::vector<double> intensity;            // true: scale·multiplicity·|F|², the area of its first line over Lp
  std::vector<double> abscissa, expected, observed;
};

// The simulation of the settings (radiation, crystal, d-range, counts, points across a
// width). False with a message for an unknown crystal, a range that holds no
// reflection or too many points.
bool simulate_raw_pattern(const SimulationSettings& settings, RawSimulation& result, std::string& message);

// Writes the four files; false with a message naming the one that could not be written.
bool write_raw_files(const RawSimulation& simulation, const std::string& folder, const std::string& name,
                     std::string& message);
