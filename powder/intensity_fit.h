#pragma once
// The whole-pattern fit in which every reflection group has a free intensity (a Pawley
// fit): weighted least squares of
//
//   y(x_p) = Σ_j I_j c_j(x_p; θ) + Σ_k b_k T_k(x_p)
//
// with c_j the profile of group j (unit area times its Lorentz-polarisation factor, from
// the peak model), T_k the Chebyshev background (powder/chebyshev_background.h) and θ
// the shape parameters (cell, zero point, widths, asymmetry). Weights w_p = 1/σ_p²; a
// point of no weight counts for nothing.
//
// The intensities and the background enter linearly and are solved for exactly at every
// θ (variable projection): the fit is a Levenberg–Marquardt search in θ alone on χ²
// minimised over the linear parameters, with the Jacobian of Kaufman (the derivatives
// of the pattern in θ projected onto what the linear parameters cannot take up). The
// normal matrix of the linear parameters is banded in the intensities, whose profiles
// reach only their neighbours in position, with a dense border of the background
// terms: it is factored as a sparse LDLᵀ in that order, which is a banded Cholesky
// factor with the Schur complement of the border.
//
// The covariance of the intensities is the intensity block of the inverse of that
// normal matrix at the final θ (intensities and background together), scaled by the
// reduced χ² of the fit, as a refinement scales its standard uncertainties: where the
// peak model follows the pattern χ² is near 1 and the scale changes nothing, and where
// it does not the misfit widens every standard deviation alike (the README gives the
// measurement on simulated patterns behind this).
//
// Failures are powder::InputErrors with a message that says what to check: a normal
// matrix that is singular (an intensity no point determines), a search that does not
// converge within the cycles allowed.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "powder/chebyshev_background.h"

namespace powder {

// The points of the fit: abscissa, observed value and weight 1/σ² (0: no weight).
struct FitPoints {
  std::vector<double> x, y, weight;
};

// The profile of one intensity over consecutive points first, first + 1, ...
struct ProfileColumn {
  size_t first = 0;
  std::vector<double> values;
  size_t end() const { return first + values.size(); }
};

// One shape parameter θ_i: refined when free, between its bounds.
struct ShapeParameter {
  std::string name;
  double value = 0.0;
  bool free = false;
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();
};

// What the fit knows of the peak model. columns fills one column per intensity at θ (all
// parameters, free or not), best in the order of position: the columns a column
// overlaps are then its neighbours in the list, and the normal matrix is banded. jacobian fills J (row-major, points × free) with
// J(p, i) = Σ_j I_j ∂c_j(x_p)/∂θ_free[i]. name says what intensity j is, for messages.
struct ShapeModel {
  std::function<void(const std::vector<double>& theta, std::vector<ProfileColumn>& columns)> columns;
  std::function<void(const std::vector<double>& theta, const std::vector<size_t>& free,
                     const std::vector<double>& intensity, std::vector<double>& jacobian)>
      jacobian;
  std::function<std::string(size_t intensity)> name;
  // Intensities that may lose every point under their profile as θ moves (reflections
  // beside the range, fitted only for their tails in it): such an intensity then takes
  // 0 and no part in the fit. Empty: none. Any other intensity without points makes the
  // fit singular.
  std::vector<bool> optional;
};

struct FitSettings {
  ChebyshevBackground background;
  int most_cycles = 60;
  // Converged when a step moves no free parameter by more than this fraction of its
  // standard uncertainty (the usual criterion of a refinement; on the real and simulated
  // patterns 0.01 took twice the cycles for the same figures to the fourth digit).
  double shift_over_esd = 0.05;
  // The correlations kept with the following intensities: up to the last one whose
  // correlation is at least this in size.
  double smallest_correlation = 0.01;
  // The covariance is given for sums of intensities: runs of consecutive intensities of
  // these sizes (adding up to their number), such as reflections that lie too close for
  // the pattern to tell their parts but are fitted each with its own peak, so that none
  // is drawn at a place between them. Empty: each intensity alone.
  std::vector<size_t> reported_runs;
  // Told after each cycle: its number and the χ² reached (may be empty).
  std::function<void(int cycle, double chi_squared)> progress;
};

// The linear parameters at one θ.
struct LinearFit {
  std::vector<double> intensity, background;
  double chi_squared = 0.0;
};

// The intensities of the reported runs (FitSettings::reported_runs) with their
// covariance: each run's summed intensity and standard deviation (scaled by the square
// root of the reduced χ²), and its correlations with the runs after it, up to the last
// with a correlation of at least FitSettings::smallest_correlation in size
// (following[g][0] is with g + 1).
struct IntensityCovariance {
  std::vector<double> intensity;
  std::vector<double> sigma;
  std::vector<std::vector<double>> following;
};

struct FitResult {
  std::vector<ShapeParameter> parameters;  // as refined
  std::vector<double> esd;                 // of each parameter: 0 for a fixed one; scaled by √(reduced χ²)
  std::vector<bool> no_effect;             // free, but the pattern does not change with it (esd 0)
  LinearFit linear;
  IntensityCovariance covariance;
  double reduced_chi_squared = 0.0;  // χ² / (weighted points − parameters)
  double rwp = 0.0;                  // √(Σ w (y − y_c)² / Σ w y²)
  double rp = 0.0;                   // Σ |y − y_c| / Σ |y| over the weighted points
  size_t weighted_points = 0;
  size_t parameter_count = 0;  // intensities, background terms and free shape parameters
  int cycles = 0;
  bool converged = false;
  std::vector<double> calculated, background_curve;  // at every point
};

// The intensities and background that fit best at θ. An InputError naming the intensity
// when the normal matrix is singular there.
LinearFit fit_linear(const FitPoints& points, const ShapeModel& model, const FitSettings& settings,
                     const std::vector<double>& theta);

// Which intensities of a run of consecutive columns first ... last − 1 the pattern
// cannot fit apart from the ones before them in the run: those whose column keeps less
// than √smallest_pivot of its weighted length outside the span of the columns before it
// that are kept (a pivot of the run's normal matrix below smallest_pivot of its
// diagonal). joins[k] is true for each such column, which a caller fits together with
// the kept one before it.
std::vector<bool> indistinguishable_columns(const FitPoints& points, const std::vector<ProfileColumn>& columns,
                                            size_t first, size_t last, double smallest_pivot);

// Refines the free shape parameters from their values, every intensity and the
// background with them, for at most settings.most_cycles cycles; then the final linear
// fit with its covariance and the figures of merit. converged is false when the cycles
// ran out first (the caller decides what that means).
FitResult fit_pattern(const FitPoints& points, const ShapeModel& model, const FitSettings& settings,
                      const std::vector<ShapeParameter>& parameters);

}  // namespace powder
