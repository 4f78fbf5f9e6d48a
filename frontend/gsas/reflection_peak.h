#pragma once
// What the intensity extraction needs to know of one reflection's peak, on the
// abscissa scale of its histogram (support/abscissa_units.h), in single precision,
// and the peaks of the powder library put on that scale.
//
// A peak is one line, or two lines of one width (the Kα1 and Kα2 lines of a
// laboratory X-ray source): the second at second_position with second_ratio times the
// area of the first. The reflection's intensity refers to the first line. Its shape
// beyond position and width (support/peak_shape.h) serves the real profiles.

#include "powder/cw_peak_shape.h"
#include "powder/tof_peak_shape.h"
#include "support/peak_shape.h"

struct ReflectionPeak {
  float position = 0.0f;  // centre of the (first) line
  float fwhm = 0.0f;      // full width at half maximum of each line
  float lorentz = 0.0f;   // Lorentz factor: the integrated intensity of the first line is I·lorentz
  float second_position = 0.0f;  // centre of the second line; meaningless when second_ratio is 0
  float second_ratio = 0.0f;     // area of the second line over that of the first; 0: a single line
  PeakShape shape;
};

// A constant-wavelength peak (degrees, centidegrees) on the abscissa: millidegrees;
// its shape the pseudo-Voigt of its widths with the axial divergence s_over_l and
// h_over_l.
ReflectionPeak on_abscissa(const powder::CwPeak& peak, double s_over_l, double h_over_l);

// A time-of-flight peak (µs) on the abscissa, of the symmetric pseudo-Voigt shape with
// Lorentzian width lorentzian_fwhm (µs; type 2).
ReflectionPeak on_abscissa(const powder::TofPeak& peak, float lorentzian_fwhm);

// A time-of-flight peak (µs) on the abscissa, of the back-to-back shape with the rates
// and widths of exponentials (per µs, µs², µs; types 1, 3, 4, 5).
ReflectionPeak on_abscissa(const powder::TofPeak& peak, const powder::BackToBackPeak& exponentials);
