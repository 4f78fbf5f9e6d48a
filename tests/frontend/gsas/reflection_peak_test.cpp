// The peaks of the powder library on the front end's abscissa: millidegrees for
// constant wavelength, microseconds for time of flight, in single precision.

#include <gtest/gtest.h>

#include "gsas/reflection_peak.h"
#include "powder/pseudo_voigt.h"
#include "support/abscissa_units.h"

namespace {

TEST(ReflectionPeak, ConstantWavelengthPositionsInMillidegreesAndWidthsFromCentidegrees) {
  // Lead sulphate 1 0 1 with Cu Kα1/Kα2: the lines at 16.4580° and 16.4989°, 0.0720° wide.
  powder::CwPeak cw;
  cw.two_theta1 = 16.4580;
  cw.two_theta2 = 16.4989;
  cw.fwhm = 7.20;
  cw.lorentz = 47.34;
  cw.ratio2 = 0.5;
  cw.fwhm_lorentz = 3.46;
  const ReflectionPeak peak = on_abscissa(cw, 0.02, 0.03);
  EXPECT_EQ(peak.position, static_cast<float>(16.4580 * abscissa_per_degree));
  EXPECT_NEAR(peak.position, 16458.0f, 0.01f);
  EXPECT_NEAR(peak.second_position, 16498.9f, 0.01f);
  EXPECT_NEAR(peak.fwhm, 72.0f, 1e-4f);
  EXPECT_EQ(peak.lorentz, 47.34f);
  EXPECT_EQ(peak.second_ratio, 0.5f);
  // Its shape: the pseudo-Voigt of η = 0.558 (Lorentzian width 0.0346° of 0.0720°) with
  // the axial divergence given.
  EXPECT_EQ(peak.shape.family, PeakShapeFamily::cw_pseudo_voigt);
  EXPECT_NEAR(peak.shape.eta, 0.558, 0.001);
  EXPECT_EQ(peak.shape.s_over_l, 0.02);
  EXPECT_EQ(peak.shape.h_over_l, 0.03);
  // A line of no Gaussian part is a Lorentzian, η = 1 at most, whatever the rounding of
  // its width; one of no Lorentzian part a Gaussian.
  for (const double lorentzian : {3.0, 7.2, 1e-3, 123.456}) {
    powder::CwPeak pure = cw;
    pure.fwhm_gauss = 0.0;
    pure.fwhm_lorentz = lorentzian;
    pure.fwhm = powder::pseudo_voigt_fwhm(0.0, lorentzian);
    const double eta = on_abscissa(pure, 0.0, 0.0).shape.eta;
    EXPECT_LE(eta, 1.0) << lorentzian;
    EXPECT_NEAR(eta, 1.0, 1e-12) << lorentzian;
  }
  cw.fwhm_lorentz = 0.0;
  EXPECT_EQ(on_abscissa(cw, 0.0, 0.0).shape.eta, 0.0);
  cw.fwhm_lorentz = 3.46;
  // One wavelength: no second line, whatever two_theta2 holds.
  cw.ratio2 = 0.0;
  const ReflectionPeak one = on_abscissa(cw, 0.0, 0.0);
  EXPECT_EQ(one.second_ratio, 0.0f);
  EXPECT_EQ(one.second_position, 0.0f);
  EXPECT_EQ(one.position, peak.position);
}

TEST(ReflectionPeak, TimeOfFlightPeaksKeepTheirMicrosecondsAndHaveOneLine) {
  const powder::TofPeak tof{17631.1f, 147.6f, 141.8f};
  // Type 1: the back-to-back exponentials of alumina 0 1 2, rates and widths in µs.
  const ReflectionPeak peak = on_abscissa(tof, powder::BackToBackPeak{1.437, 0.02822, 3111.4, 0.0});
  EXPECT_EQ(peak.position, 17631.1f);
  EXPECT_EQ(peak.fwhm, 147.6f);
  EXPECT_EQ(peak.lorentz, 141.8f);
  EXPECT_EQ(peak.second_ratio, 0.0f);
  EXPECT_EQ(peak.shape.family, PeakShapeFamily::tof_back_to_back);
  EXPECT_EQ(peak.shape.exponentials.alpha, 1.437);
  EXPECT_EQ(peak.shape.exponentials.beta, 0.02822);
  EXPECT_EQ(peak.shape.exponentials.sigma2, 3111.4);
  // Type 2: the pseudo-Voigt whose Lorentzian width is 30 µs of the 147.6.
  const ReflectionPeak voigt = on_abscissa(tof, 30.0f);
  EXPECT_EQ(voigt.position, 17631.1f);
  EXPECT_EQ(voigt.fwhm, 147.6f);
  EXPECT_EQ(voigt.shape.family, PeakShapeFamily::tof_pseudo_voigt);
  // Its Lorentzian fraction by Thompson, Cox & Hastings, of q = 30/147.6.
  EXPECT_NEAR(voigt.shape.eta, 0.25886836, 1e-7);
}

}  // namespace
