#include "gsas/reflection_peak.h"

#include "support/abscissa_units.h"

ReflectionPeak on_abscissa(const powder::CwPeak& cw) {
  ReflectionPeak peak;
  peak.position = static_cast<float>(cw.two_theta1 * abscissa_per_degree);
  peak.fwhm = static_cast<float>(cw.fwhm * abscissa_per_centidegree);
  peak.lorentz = static_cast<float>(cw.lorentz);
  if (cw.ratio2 > 0.0) {
    peak.second_position = static_cast<float>(cw.two_theta2 * abscissa_per_degree);
    peak.second_ratio = static_cast<float>(cw.ratio2);
  }
  return peak;
}

ReflectionPeak on_abscissa(const powder::TofPeak& tof) {
  ReflectionPeak peak;
  peak.position = static_cast<float>(tof.position * abscissa_per_microsecond);
  peak.fwhm = static_cast<float>(tof.fwhm * abscissa_per_microsecond);
  peak.lorentz = tof.lorentz;
  return peak;
}
