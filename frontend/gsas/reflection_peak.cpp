#include "gsas/reflection_peak.h"

#include <algorithm>

#include "powder/pseudo_voigt.h"
#include "support/abscissa_units.h"

namespace {

// The Lorentzian fraction of the pseudo-Voigt of full width fwhm with Lorentzian width
// lorentzian, kept within 0 and 1: a line of no Gaussian part has a width of its
// Lorentzian one only to the rounding of the fifth root, which could put η a rounding
// above 1.
double lorentzian_fraction(double lorentzian, double fwhm) {
  return std::clamp(powder::pseudo_voigt_eta(lorentzian, fwhm), 0.0, 1.0);
}

ReflectionPeak tof_on_abscissa(const powder::TofPeak& tof) {
  ReflectionPeak peak;
  peak.position = static_cast<float>(tof.position * abscissa_per_microsecond);
  peak.fwhm = static_cast<float>(tof.fwhm * abscissa_per_microsecond);
  peak.lorentz = tof.lorentz;
  return peak;
}

}  // namespace

ReflectionPeak on_abscissa(const powder::CwPeak& cw, double s_over_l, double h_over_l) {
  ReflectionPeak peak;
  peak.position = static_cast<float>(cw.two_theta1 * abscissa_per_degree);
  peak.fwhm = static_cast<float>(cw.fwhm * abscissa_per_centidegree);
  peak.lorentz = static_cast<float>(cw.lorentz);
  if (cw.ratio2 > 0.0) {
    peak.second_position = static_cast<float>(cw.two_theta2 * abscissa_per_degree);
    peak.second_ratio = static_cast<float>(cw.ratio2);
  }
  peak.shape.family = PeakShapeFamily::cw_pseudo_voigt;
  peak.shape.eta = lorentzian_fraction(cw.fwhm_lorentz, cw.fwhm);
  peak.shape.s_over_l = s_over_l;
  peak.shape.h_over_l = h_over_l;
  return peak;
}

ReflectionPeak on_abscissa(const powder::TofPeak& tof, float lorentzian_fwhm) {
  ReflectionPeak peak = tof_on_abscissa(tof);
  peak.shape.family = PeakShapeFamily::tof_pseudo_voigt;
  peak.shape.eta = lorentzian_fraction(static_cast<double>(lorentzian_fwhm), static_cast<double>(tof.fwhm));
  return peak;
}

ReflectionPeak on_abscissa(const powder::TofPeak& tof, const powder::BackToBackPeak& exponentials) {
  ReflectionPeak peak = tof_on_abscissa(tof);
  constexpr double unit = abscissa_per_microsecond;
  peak.shape.family = PeakShapeFamily::tof_back_to_back;
  peak.shape.exponentials = {exponentials.alpha / unit, exponentials.beta / unit, exponentials.sigma2 * unit * unit,
                             exponentials.gamma * unit};
  return peak;
}
