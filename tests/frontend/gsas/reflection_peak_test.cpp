// The peaks of the powder library on the front end's abscissa: millidegrees for
// constant wavelength, microseconds for time of flight, in single precision.

#include <gtest/gtest.h>

#include "gsas/reflection_peak.h"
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
  const ReflectionPeak peak = on_abscissa(cw);
  EXPECT_EQ(peak.position, static_cast<float>(16.4580 * abscissa_per_degree));
  EXPECT_NEAR(peak.position, 16458.0f, 0.01f);
  EXPECT_NEAR(peak.second_position, 16498.9f, 0.01f);
  EXPECT_NEAR(peak.fwhm, 72.0f, 1e-4f);
  EXPECT_EQ(peak.lorentz, 47.34f);
  EXPECT_EQ(peak.second_ratio, 0.5f);
  // One wavelength: no second line, whatever two_theta2 holds.
  cw.ratio2 = 0.0;
  const ReflectionPeak one = on_abscissa(cw);
  EXPECT_EQ(one.second_ratio, 0.0f);
  EXPECT_EQ(one.second_position, 0.0f);
  EXPECT_EQ(one.position, peak.position);
}

TEST(ReflectionPeak, TimeOfFlightPeaksKeepTheirMicrosecondsAndHaveOneLine) {
  const powder::TofPeak tof{17631.1f, 147.6f, 141.8f};
  const ReflectionPeak peak = on_abscissa(tof);
  EXPECT_EQ(peak.position, 17631.1f);
  EXPECT_EQ(peak.fwhm, 147.6f);
  EXPECT_EQ(peak.lorentz, 141.8f);
  EXPECT_EQ(peak.second_ratio, 0.0f);
}

}  // namespace
