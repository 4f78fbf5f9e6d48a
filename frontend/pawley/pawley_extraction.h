#pragma once
// The order of work of a Pawley extraction: the pattern and the instrument file, the
// reflections of the cell in the range, their exact-overlap groups, and the fit in
// stages, each refining more of the peak shape with every intensity and the background:
//
//   1. widths: those of the sample, LX and LY of a pseudo-Voigt (GU, GV, GW of a
//      Gaussian profile); beta0, beta1 and sig1 of time of flight, and gam1 of its
//      pseudo-Voigt types;
//   2. positions: the cell's independent terms and the zero point (for laboratory X-ray
//      data, with two wavelengths, the sample displacement shft as well);
//   3. asymmetry (constant wavelength): the size of the axial divergence S/L, H/L
//      following it at the file's ratio, from the file's value or, when it has none,
//      from a small start (a zero asymmetry has no slope to leave it by);
//   4. all widths: the Gaussian GU, GV, GW of a pseudo-Voigt; sig0 and sig2 of time of
//      flight (and gam2 of its pseudo-Voigt types);
// each stage keeps the terms of the ones before free, so the last refines them all. The
// intensities' covariance comes from the final profile.
//
// A failure stops with a message on standard output that says what to check, and a
// powder::InputError: bad files, a range or a cell that puts no reflection in the
// range, a singular fit, a fit that does not converge, a cell that the fit had to move
// or whose peaks it had to widen far beyond the instrument's (a wrong cell).

#include <array>
#include <string>
#include <vector>

#include "pawley/cell_reflections.h"
#include "powder/instrument_file.h"
#include "powder/intensity_fit.h"
#include "powder/pattern_file.h"
#include "powder/pattern_model.h"

struct PawleyRequest {
  std::string pattern_file, instrument_file;
  std::array<double, 6> cell{};  // a b c α β γ
  char laue_class = 0;  // a letter of common/laue_classes.h
  char lattice = 'P';
  bool range_given = false;
  double range_low = 0.0, range_high = 0.0;  // the pattern's unit
  int bank = 1;
  int background_terms = 12;
  int most_cycles = 100;
};

// Peaks closer than this fraction of their width share one intensity (README: the
// measurement behind it).
constexpr double exact_overlap_fraction = 0.1;

// One intensity of the fit: its reflections (an exact-overlap group), their peak at
// the final profile, the intensity, its standard deviation and its correlations with
// the following groups.
struct ExtractedGroup {
  std::vector<CellReflection> members;
  powder::PeakShape peak;  // of the first member
  double intensity = 0.0, sigma = 0.0;
  std::vector<double> following;  // correlations with the next groups, kept up to the last above 1 %
};

// One stage of the fit and where it ended.
struct FitStage {
  std::string name;
  int cycles = 0;
  double rwp = 0.0;
};

struct PawleyExtraction {
  powder::PowderPattern pattern;  // the whole pattern as read
  powder::InstrumentParameters instrument;
  powder::PatternModel model;
  powder::FitPoints points;        // the fitted range
  powder::FitResult fit;           // of the last stage
  std::vector<ExtractedGroup> groups;  // by position
  std::vector<FitStage> stages;
  size_t reflection_count = 0;  // in the groups
  size_t edge_groups = 0;       // fitted beside them: outside the range, their tails inside it
};

PawleyExtraction extract_intensities(const PawleyRequest& request);
