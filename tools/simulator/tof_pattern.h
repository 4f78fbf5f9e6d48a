#pragma once
// A time-of-flight powder pattern of a list of reflections, and the least-squares fit
// of all their intensities with the same peak model.
//
// The peak model is the one the front end assumes for GSAS type 2: a unit-area
// Gaussian in time of flight (the pseudo-Voigt of η = 0, powder/pseudo_voigt.h),
// centred at the instrument's position DIFC·d + DIFA·d² + ZERO and as wide as the
// Thompson-Cox-Hastings width of the type-2 profile coefficients, times the Lorentz
// factor d⁴·sin θ (powder/tof_peak_shape.h). Times are in microseconds.

#include <array>
#include <cstdint>
#include <vector>

#include "powder/instrument_file.h"

// Type-2 profile coefficients P1 ... P12 (index 0 holds P1). P5 + P6·d² + P7·d⁴ is the
// Gaussian variance (µs², at least 0.1), P8 + P9·d + P10·d² the Lorentzian width (µs,
// at least 0).
using ProfileCoefficients = std::array<double, 12>;

// The Thompson-Cox-Hastings full width of the coefficients at spacing d, in double
// precision (the front end's model of type 2 computes it in single precision).
double tch_fwhm(double d, const ProfileCoefficients& profile);

// The Lorentz factor d⁴·sin θ of a bank at two_theta_degrees.
double lorentz_factor(double d, double two_theta_degrees);

// One peak per reflection, in the order of the reflection list.
struct PeakSet {
  std::vector<double> position, fwhm, lorentz;
};

PeakSet make_peaks(const std::vector<double>& d_spacings, const powder::TimeOfFlightSetup& instrument,
                   const ProfileCoefficients& profile);

// Points log-spaced in time of flight (constant Δt/t, as the widths grow with t), about
// points_per_fwhm of them across the full width at half maximum in the middle.
std::vector<double> make_tof_points(double t_low, double t_high, double relative_step);

// Σ area·lorentz·Gaussian over the peaks at every point, plus the background. Peaks
// count out to 6 widths from their centres.
std::vector<double> pattern_at(const std::vector<double>& tof, const PeakSet& peaks,
                               const std::vector<double>& areas, const std::vector<double>& background);

// Weighted least-squares areas of all peaks at once, the background taken as known;
// weights from the counts, then from the fitted pattern. Peaks closer than a fifth of
// their width (exact overlaps of the Laue class, and accidental near-coincidences)
// cannot be told apart by any fit, whose normal matrix would be all but singular:
// they share one fitted area, divided in the ratio of share (the structure's own
// intensities, as a refinement with a model divides them; equally when all shares
// are 0), and their peaks, added in that ratio, are the group's column of the fit. Returns false when the normal matrix is not positive definite.
bool fit_peak_areas(const std::vector<double>& tof, const std::vector<double>& observed,
                    const std::vector<double>& background, const PeakSet& peaks, const std::vector<double>& share,
                    std::vector<double>& areas);
