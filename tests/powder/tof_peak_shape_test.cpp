// Time-of-flight peak position, pseudo-Voigt width and Lorentz factor.

#include <gtest/gtest.h>

#include <cmath>

#include "powder/tof_peak_shape.h"
#include "powder_test_support.h"

namespace {

using powder::bank_sin_theta;
using powder::tch_fwhm;
using powder::tof_position;

// Arguments run d, then the Gaussian variance coefficients g0, g1, g2, then the Lorentzian width
// coefficients l0, l1, l2.
TEST(TchFwhm, GaussianAndLorentzianLimits) {
  EXPECT_NEAR(tch_fwhm(1.0f, 1.0f, 0, 0, 0, 0, 0), 2.35482, 2e-5);  // √(8 ln 2)
  EXPECT_NEAR(tch_fwhm(1.0f, 0, 0, 0, 0, 0, 0), 0.74466, 2e-5);     // variance raised to 0.1
  // A negative variance meets the same floor as zero: 2.35482·√0.1 = 0.74466, not the root of a
  // negative number.
  EXPECT_NEAR(tch_fwhm(1.0f, -3.0f, 0, 0, 0, 0, 0), 0.74466, 2e-5);
  // G = 1 and L = 1: 11.67117^0.2.
  const float unit_gaussian_variance = static_cast<float>(1.0 / (8.0 * std::log(2.0)));
  // This variance makes the Gaussian FWHM exactly 1, so with L = 1 the fifth-power sum reduces to
  // the sum of its coefficients, 11.67117.
  EXPECT_NEAR(tch_fwhm(1.0f, unit_gaussian_variance, 0, 0, 1.0f, 0, 0), 1.63464, 2e-5);
  // A pure Lorentzian (narrowest Gaussian) tends to L for L much larger than G.
  EXPECT_NEAR(tch_fwhm(1.0f, 0, 0, 0, 1000.0f, 0, 0), 1000.0, 1.0);
}

TEST(TchFwhm, NegativeLorentzianWidthCountsAsZero) {
  // L = -5 + 1·2 < 0 at d = 2: the same as a pure Gaussian.
  EXPECT_EQ(tch_fwhm(2.0f, 1.0f, 0, 0, -5.0f, 1.0f, 0), tch_fwhm(2.0f, 1.0f, 0, 0, 0, 0, 0));
  // At d = 6 the same coefficients give L = -5 + 1·6 = 1, so the Lorentzian part broadens the peak
  // again.
  EXPECT_GT(tch_fwhm(6.0f, 1.0f, 0, 0, -5.0f, 1.0f, 0), tch_fwhm(6.0f, 1.0f, 0, 0, 0, 0, 0));
}

TEST(TchFwhm, EveryCoefficientEntersWithItsPowerOfD) {
  struct Case {
    float d, g0, g1, g2, l0, l1, l2;
  };
  // No case uses d = 1, where every power of d is 1 and a wrong exponent would pass. The rows with
  // g0 = 4 switch on one Lorentzian coefficient at a time; the last two mix both kinds.
  const Case cases[] = {
      {2.0f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f},     {2.0f, 0.0f, 0.0f, 0.125f, 0.0f, 0.0f, 0.0f},
      {1.5f, 4.0f, 0.0f, 0.0f, 0.3f, 0.0f, 0.0f},      {1.5f, 4.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f},
      {1.5f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f},      {0.8f, 15.3751f, 0.0f, 4.95499f, 0.666618f, 0.1f, 0.2f},
      {3.1f, 120.0f, 45.8784f, 0.0f, 5.38864f, 0.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(tch_fwhm(c.d, c.g0, c.g1, c.g2, c.l0, c.l1, c.l2),
                reference_tof_voigt(c.d, c.g0, c.g1, c.g2, c.l0, c.l1, c.l2).fwhm,
                2e-6 * reference_tof_voigt(c.d, c.g0, c.g1, c.g2, c.l0, c.l1, c.l2).fwhm)
        << "d=" << c.d << " g0=" << c.g0 << " g1=" << c.g1 << " g2=" << c.g2 << " l0=" << c.l0 << " l1=" << c.l1
        << " l2=" << c.l2;
}

TEST(TofPosition, QuadraticInD) {
  // The linear coefficient comes before the quadratic one in the call: 5000·2 - 2·4 + 3 = 9995,
  // exact in float, hence EXPECT_EQ.
  EXPECT_EQ(tof_position(2.0f, 5000.0f, -2.0f, 3.0f), 9995.0f);  // DIFA·d² + DIFC·d + ZERO
  EXPECT_EQ(tof_position(1.0f, 5074.11f, 0.0f, 0.0f), 5074.11f);
  EXPECT_EQ(tof_position(0.5f, 0.0f, 8.0f, 0.0f), 2.0f);
  EXPECT_EQ(tof_position(0.0f, 5074.11f, -2.1f, 3.29f), 3.29f);
}

TEST(TofPeak, EachConstantAndCoefficientHasItsPlace) {
  // Distinct values everywhere, so that two constants or coefficients swapped show.
  powder::TofPeakModel model;
  model.c1 = 10000.0f;
  model.c2 = -5.0f;
  model.c3 = 3.0f;
  model.g0 = 4.0f;
  model.g1 = 72.0f;
  model.g2 = 0.5f;
  model.l0 = 1.0f;
  model.l1 = 2.0f;
  model.l2 = 0.25f;
  // At 90° sin θ and cos θ are both 0.7071, so only 150° (0.9659 against 0.2588) can tell them
  // apart.
  for (const double two_theta : {90.0, 150.0}) {
    model.sin_theta = bank_sin_theta(static_cast<float>(two_theta));
    const double sin_theta = std::sin(two_theta / 2.0 * M_PI / 180.0);
    EXPECT_NEAR(model.sin_theta, sin_theta, 1e-7);
    // These spacings are exact in binary, so the cast to float adds no error to the comparison.
    for (const double d : {0.5, 1.25, 3.0}) {
      const powder::TofPeak peak = powder::tof_peak(model, static_cast<float>(d));
      // c1 goes with d, c2 with d² and c3 stands alone: d = 0.5 gives -1.25 + 5000 + 3 = 5001.75.
      const double position = -5.0 * d * d + 10000.0 * d + 3.0;
      const double fwhm = reference_tof_voigt(d, 4.0, 72.0, 0.5, 1.0, 2.0, 0.25).fwhm;
      const double lorentz = std::pow(d, 4) * sin_theta;
      EXPECT_NEAR(peak.position, position, 1e-6 * position) << d;
      EXPECT_NEAR(peak.fwhm, fwhm, 2e-6 * fwhm) << d;
      EXPECT_NEAR(peak.lorentz, lorentz, 2e-6 * lorentz) << d << " at 2θ = " << two_theta;
    }
  }
}

}  // namespace
