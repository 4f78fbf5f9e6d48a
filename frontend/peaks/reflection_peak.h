#pragma once
// What the intensity extraction needs to know of one reflection's peak, on the
// abscissa scale of its histogram, in single precision. Each peak model of this
// folder gives it from the reflection's d-spacing.

struct ReflectionPeak {
  float position = 0.0f;  // centre of the peak
  float fwhm = 0.0f;      // full width at half maximum
  float lorentz = 0.0f;   // Lorentz factor: the integrated intensity is I·lorentz
};
