#pragma once
// A constant-wavelength powder pattern of a list of reflections, and the least-squares
// fit of all their intensities with the same peak model (cw_peak_model.h). Angles are
// degrees 2θ; each peak counts out to 40 full widths beyond its outermost line.

#include <string>
#include <vector>

#include "area_fit.h"
#include "cw_peak_model.h"

constexpr double cw_window_widths = 40.0;

// One peak per spacing, in order. False with the model's message for a reflection it
// cannot place.
bool make_cw_peaks(const std::vector<double>& d_spacings, const CwInstrument& instrument,
                   const powder::CwProfile& terms, std::vector<powder::CwLineProfile>& peaks, std::string& message);

// Points start, start + step, ... up to end, each computed from its index.
std::vector<double> make_cw_points(double start, double end, double step);

// The peak's profile (Lp·(Kα1 + KRATIO·Kα2), unit-area lines) over its window.
DesignColumn cw_column(const std::vector<double>& two_theta, const powder::CwLineProfile& peak);

// Σ area·profile over the peaks at every point, plus the background.
std::vector<double> cw_pattern_at(const std::vector<double>& two_theta, const std::vector<powder::CwLineProfile>& peaks,
                                  const std::vector<double>& areas, const std::vector<double>& background);

// Weighted least-squares Kα1 areas of all peaks at once, the background taken as
// known (area_fit.h: two weighting passes; peaks within a fifth of a width share one
// area, divided in the ratio of share, whose peaks added in that ratio make the
// group's column). Returns false when the normal matrix is not
// positive definite.
bool fit_cw_areas(const std::vector<double>& two_theta, const std::vector<double>& observed,
                  const std::vector<double>& background, const std::vector<powder::CwLineProfile>& peaks,
                  const std::vector<double>& share, std::vector<double>& areas);
