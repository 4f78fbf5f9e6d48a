#pragma once
// Every kept reflection is modelled as a peak of unit area, sampled at the histogram
// points of its window, and the peaks give the least-squares weight matrix of the peak
// areas:  W(i,j) = Σ_p P_i(x_p) · P_j(x_p) / v_p.
//
// Two models of the peak (ProfileModel, support/peak_shape.h):
// * real, the default: the peak as the refinement's profile type draws it, with its
//   asymmetry and tails, over a window that holds it down to a small fraction of its
//   height (extract/real_profiles.h);
// * gaussian: the Gaussian of the reflection's full width over ±4 widths, the model of
//   earlier versions.
//
// A reflection with a second line (the Kα2 line of a laboratory tube) has the profile
// P = P1 + ratio2 · P2, both lines of unit area and the same width and shape: the area
// of the profile is 1 + ratio2, and the peak area it multiplies (the reflection's
// intensity times its Lorentz factor) is that of the first line alone.

#include "extract/extraction_containers.h"

// Half-width of a Gaussian profile's window in units of the full width at half maximum.
constexpr float window_half_width = 4.0f;

// The unit-area Gaussian of full width at half maximum w at distance d from its centre.
float gaussian_profile(float d, float w);

// Fills the windows, their first and last points and the profile values of every kept
// reflection, for the given model, and records the model in the container. A Gaussian
// doublet's window runs from 4 widths below its lower line to 4 widths above its upper
// one. Stops the program when a window misses the data altogether, a peak width is not
// a positive number, a peak is so broad that 4 widths either side span more than the
// whole data range, or (real profiles) a peak's shape is not usable.
void cal_profiles(ReflectionContainer& reflections, const DataContainer& data, ProfileModel model);

// Fills the weight band of every kept reflection from the profiles.
void cal_weight_band(ReflectionContainer& reflections, const DataContainer& data);

// Both count the reflections done on the progress line (common/progress_line.h) when
// the caller has begun one.
