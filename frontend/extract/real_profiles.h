#pragma once
// The real profile of a kept reflection on the front end's abscissa: its peak as the
// refinement's profile type draws it (support/peak_shape.h), each line of unit area, the
// second line (Kα2) ratio2 times the first, so that the peak area it multiplies (the
// reflection's intensity times its Lorentz factor) is that of the first line alone.
//
// * Constant wavelength: each line the Thompson–Cox–Hastings pseudo-Voigt of the
//   reflection's full width and Lorentzian fraction, convolved with the axial divergence
//   of Finger, Cox & Jephcoat (powder/cw_profile.h, powder/axial_divergence.h): spread
//   to low angle below 90° and to high angle above it, or symmetric where S/L and H/L
//   are 0.
// * Time of flight, type 2: the symmetric pseudo-Voigt of its full width and
//   Lorentzian fraction (the pseudo-Voigt of its σ² and γ terms).
// * Time of flight, types 1, 3, 4 and 5: the back-to-back exponentials convolved with a
//   Gaussian or a pseudo-Voigt (powder/back_to_back_exponential.h), about the nominal
//   position t(d), where the rising and the decaying exponentials meet.
// * A reflection of no known shape: the Gaussian of its full width.
//
// Windows: a profile reaches to where each of its lines has fallen to
// window_height_fraction of its height, beyond which it keeps falling. For a
// pseudo-Voigt line that height is the line's own before the axial spread (which only
// lowers a line, spreading its area), and the window runs that far beyond the outermost
// of its axial nodes; for the back-to-back profile it is its maximum. What lies outside
// is the far Lorentzian tail: at most 0.64 % of a pure Lorentzian line's area, less
// with a Gaussian part; a Gaussian line or an exponential tail loses less than 10⁻⁴.

#include <cstdint>

#include "extract/extraction_containers.h"
#include "powder/cw_profile.h"

// Where a window ends, as a fraction of the height of a line.
constexpr double window_height_fraction = 1.0e-4;

// One reflection's profile, ready to be sampled.
struct RealProfile {
  PeakShapeFamily family = PeakShapeFamily::gaussian;
  double position = 0.0;  // of the (first) line; for time of flight types 1, 3, 4, 5, t(d)
  // The pseudo-Voigt families: the lines with their axial nodes, in the record of the
  // constant-wavelength lines but on the front end's abscissa (a symmetric line has one
  // node at 0), with a Lorentz factor of 1.
  powder::CwLineProfile lines;
  // The back-to-back family, on the abscissa.
  powder::BackToBackPeak exponentials;
};

// The profile of kept reflection k, from its position, width, second line and shape.
RealProfile real_profile(const ReflectionContainer& reflections, int32_t k);

// Whether the shape's numbers can make a profile: a positive width, a Lorentzian
// fraction from 0 to 1, axial divergence of at least 0 and, for the back-to-back
// family, positive rates and variance and a Lorentzian width of at least 0.
bool usable_shape(float fwhm, const PeakShape& shape);

// The profile at abscissa x, per unit of the abscissa.
double real_profile_at(const RealProfile& profile, double x);

// The lowest and the highest abscissa of the window.
struct ProfileWindow {
  double low = 0.0, high = 0.0;
};
ProfileWindow real_profile_window(const RealProfile& profile);
