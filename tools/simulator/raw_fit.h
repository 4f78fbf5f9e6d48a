#pragma once
// The intensity fit of a measured constant-wavelength pattern, as a refinement in the
// extinction-free group of the Laue class gives it: every reflection of that group
// whose Kα1 line lies in the data range gets a free area (peaks within a fifth of a
// width share one, divided in the ratio of the multiplicities, so that the members
// are listed with equal |F|²), under a background of Chebyshev polynomials of 2θ
// refined with them, with the peak model of cw_peak_model.h (the experiment file's
// widths, shifts, Kα doublet and axial-divergence asymmetry) out to 40 widths. The
// zero point and the asymmetry S/L = H/L are refined by the powder library's
// whole-pattern fit (powder/intensity_fit.h), which solves for every area and
// background coefficient at each of their values.
//
// Points are weighted by 1/max(y, 1): y the observed counts in a first fit, then the
// pattern that fit calculated in a second one from where it ended, so that points
// which fell low are not favoured and weak peaks are not biased downwards.

#include <string>
#include <vector>

#include "cw_peak_model.h"
#include "experiment_reader.h"
#include "powder/pattern_file.h"
#include "reflections.h"

struct RawFitSettings {
  // Chebyshev polynomials T0 ... T(n-1) over the data range. 16 is the number the
  // Bayesian information criterion picks for the lead sulphate pattern among 8 to 24.
  int background_terms = 16;
  // Refine S/L = H/L beside the zero point, starting from the profile's own value (for
  // type 2, the reading of asym); otherwise keep that value.
  bool refine_axial = true;
  int most_cycles = 30;
};

struct FittedReflection {
  Miller hkl{};
  int multiplicity = 0;
  double d = 0;           // Å
  powder::CwLineProfile peak;  // at the refined zero point
  double area = 0;        // counts·degrees of the Kα1 line
  double area_sigma = 0;  // its standard uncertainty from counting statistics
  double f_squared = 0;   // 100·area/(multiplicity·Lp): counts·centidegrees, as the reflection list gives it
  double f_squared_sigma = 0;
  size_t group = 0;       // the reflections of one group share one fitted area
};

struct RawFitResult {
  double zero = 0;                  // centidegrees, refined
  double axial = 0;                 // S/L = H/L used
  bool axial_refined = false;
  std::vector<double> background;   // Chebyshev coefficients, counts
  double rp = 0, rwp = 0;           // Σ|yo − yc|/Σyo and √(Σw(yo − yc)²/Σw·yo²) with w = 1/max(yo, 1)
  double reduced_chi_squared = 0;   // with the final weights
  int cycles = 0;
  size_t shared_groups = 0;         // groups of more than one reflection
  std::vector<FittedReflection> reflections;  // by descending d
  std::vector<double> two_theta, observed, calculated, background_curve;  // the fitted points
};

// False with a message for a space group that gemmi's tables do not know, a profile or
// polarisation form the model does not hold, a range with no points or reflections,
// or a fit that cannot be solved. The pattern is one of 2θ in degrees (powder/pattern_file.h).
bool fit_raw_pattern(const powder::PowderPattern& pattern, const CwHistogramSetup& setup, const PhaseCell& phase,
                     const RawFitSettings& settings, RawFitResult& result, std::string& message);
