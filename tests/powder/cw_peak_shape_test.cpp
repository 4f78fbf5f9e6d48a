// Constant-wavelength peaks against peaks worked out by hand for real refinements:
// lead sulphate with Cu Kα1/Kα2 (X-ray, type 2), lead sulphate with neutrons and
// jadarite at a synchrotron (type 3), and the Lorentz-polarisation forms.

#include <gtest/gtest.h>

#include <cmath>

#include "powder/cw_peak_shape.h"

namespace {

using powder::ConstantWavelengthSetup;
using powder::CwPeak;
using powder::CwProfile;
using powder::Radiation;
using powder::cw_peak;
using powder::cw_two_theta;

constexpr double pi = 3.14159265358979323846;

// d of an orthorhombic reflection.
double orthorhombic_d(int h, int k, int l, double a, double b, double c) {
  return 1.0 / std::sqrt(h * h / (a * a) + k * k / (b * b) + l * l / (c * c));
}

// PbSO4, P n m a, the cell and the refined profile of the lab X-ray refinement.
constexpr double pbso4_a = 8.482371, pbso4_b = 5.400051, pbso4_c = 6.961979;

ConstantWavelengthSetup copper_tube() {
  ConstantWavelengthSetup in;
  in.lambda1 = 1.5405;
  in.lambda2 = 1.5443;
  in.lambda2_ratio = 0.5;
  in.polarisation = 0.5;
  in.polarisation_form = 0;
  return in;
}

constexpr Radiation xray = Radiation::cw_xray;

CwProfile pbso4_xray_profile() {
  CwProfile p;
  p.gu = 2.0;
  p.gv = -2.0;
  p.gw = 5.0;
  p.lx = 1.22031;
  p.ly = 15.3751;
  return p;
}

TEST(CwPeak, LeadSulphateXrayPeaksAsWorkedOut) {
  struct Case {
    int h, k, l;
    double d, two_theta1, two_theta2, gauss, lorentz, fwhm, lp;  // degrees, relative Lp
  };
  const Case cases[] = {
      {1, 0, 1, 5.38147, 16.4580, 16.4989, 0.0513, 0.0346, 0.0720, 47.3},
      {1, 1, 1, 3.81183, 23.3159, 23.3742, 0.0509, 0.0442, 0.0783, 23.0},
      {2, 1, 0, 3.33544, 26.7036, 26.7707, 0.0507, 0.0490, 0.0817, 17.3},
      {0, 2, 0, 2.70003, 33.1506, 33.2347, 0.0504, 0.0585, 0.0884, 10.9},
      {4, 0, 4, 1.34537, 69.8523, 70.0498, 0.0504, 0.1222, 0.1411, 2.08},
  };
  for (const Case& c : cases) {
    const double d = orthorhombic_d(c.h, c.k, c.l, pbso4_a, pbso4_b, pbso4_c);
    EXPECT_NEAR(d, c.d, 1e-5);
    const CwPeak peak = cw_peak(xray, copper_tube(), pbso4_xray_profile(), d);
    EXPECT_NEAR(peak.two_theta1, c.two_theta1, 1e-4) << c.h << c.k << c.l;
    EXPECT_NEAR(peak.two_theta2, c.two_theta2, 1e-4) << c.h << c.k << c.l;
    EXPECT_NEAR(peak.fwhm_gauss / 100.0, c.gauss, 1e-4) << c.h << c.k << c.l;
    EXPECT_NEAR(peak.fwhm_lorentz / 100.0, c.lorentz, 1e-4) << c.h << c.k << c.l;
    EXPECT_NEAR(peak.fwhm / 100.0, c.fwhm, 1e-4) << c.h << c.k << c.l;
    EXPECT_NEAR(peak.lorentz, c.lp, 0.006 * c.lp) << c.h << c.k << c.l;
    EXPECT_EQ(peak.ratio2, 0.5);
  }
}

TEST(CwPeak, SampleShiftMovesPeaksDownByShftTimesCosTheta) {
  // shft = 0.666618 centidegrees: 101 moves by −0.0066°, 404 by −0.0055°, both
  // lines of the doublet alike, the widths hardly at all.
  CwProfile shifted = pbso4_xray_profile();
  shifted.shft = 0.666618;
  for (const auto& [h, k, l, shift] : {std::tuple{1, 0, 1, -0.0066}, std::tuple{4, 0, 4, -0.0055}}) {
    const double d = orthorhombic_d(h, k, l, pbso4_a, pbso4_b, pbso4_c);
    const CwPeak plain = cw_peak(xray, copper_tube(), pbso4_xray_profile(), d);
    const CwPeak moved = cw_peak(xray, copper_tube(), shifted, d);
    EXPECT_NEAR(moved.two_theta1 - plain.two_theta1, shift, 1e-4) << h << k << l;
    EXPECT_NEAR(moved.two_theta2 - plain.two_theta2, shift, 1e-4) << h << k << l;
    // The Kα2 line moves by the amount of the Kα1 line, as the simulator moves it.
    const double theta1 = std::asin(1.5405 / (2 * d));
    EXPECT_NEAR(moved.two_theta2 - plain.two_theta2, -0.666618 * std::cos(theta1) / 100, 1e-12);
    EXPECT_NEAR(moved.fwhm, plain.fwhm, 1e-4 * plain.fwhm);
  }
}

TEST(CwPeak, ZeroTransparencyAndShiftEachHaveTheirTerm) {
  const double d = 2.5, lambda = 1.2, bragg = std::asin(lambda / (2 * d));
  const double bare = 2 * bragg * 180 / pi;
  EXPECT_NEAR(cw_two_theta(lambda, d, 0, 0, 0), bare, 1e-12);
  EXPECT_NEAR(cw_two_theta(lambda, d, -7.5, 0, 0), bare - 0.075, 1e-12);  // ZERO in centidegrees
  EXPECT_NEAR(cw_two_theta(lambda, d, 0, 3.0, 0), bare - 0.03 * std::cos(bragg), 1e-12);
  EXPECT_NEAR(cw_two_theta(lambda, d, 0, 0, 2.0), bare + 0.02 * std::sin(2 * bragg), 1e-12);
  // No Bragg angle at or beyond 180°, nor for a spacing that is not positive.
  EXPECT_TRUE(std::isnan(cw_two_theta(lambda, lambda / 2, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(cw_two_theta(lambda, 0.0, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(cw_two_theta(lambda, -1.0, 0, 0, 0)));
}

TEST(CwPeak, NoSecondLineWhereItsWavelengthHasNoBraggAngle) {
  // 2d between λ1 and λ2: the Kα1 line stands near 175°, Kα2 would be beyond 180°.
  const CwPeak peak = cw_peak(xray, copper_tube(), pbso4_xray_profile(), 0.7712);
  EXPECT_GT(peak.two_theta1, 170.0);
  EXPECT_EQ(peak.two_theta2, 0.0);
  EXPECT_EQ(peak.ratio2, 0.0);
  ConstantWavelengthSetup single = copper_tube();
  single.lambda2 = 0.0;
  EXPECT_EQ(cw_peak(xray, single, pbso4_xray_profile(), 3.0).ratio2, 0.0);
}

TEST(CwPeak, LeadSulphateNeutronPeaksArePurelyGaussian) {
  // The neutron refinement of PbSO4 (1.909 Å, zero −2.04189 centidegrees, type 2 with
  // only GU, GV, GW): full widths 0.597°, 0.577° and 0.566° for 101, 111 and 210. Its
  // own cell is not at hand, so the widths are taken at the angles of the X-ray cell,
  // which differ by a few hundredths of a degree.
  ConstantWavelengthSetup in;
  in.lambda1 = 1.909;
  in.zero = -2.04189;
  CwProfile p;
  p.gu = 232.295;
  p.gv = -659.301;
  p.gw = 754.334;
  struct Case {
    int h, k, l;
    double fwhm;
  };
  for (const Case& c : {Case{1, 0, 1, 0.597}, Case{1, 1, 1, 0.577}, Case{2, 1, 0, 0.566}}) {
    const double d = orthorhombic_d(c.h, c.k, c.l, pbso4_a, pbso4_b, pbso4_c);
    const CwPeak peak = cw_peak(Radiation::cw_neutron, in, p, d);
    EXPECT_NEAR(peak.two_theta1, 2 * std::asin(1.909 / (2 * d)) * 180 / pi - 0.0204189, 1e-12);
    EXPECT_NEAR(peak.fwhm / 100, c.fwhm, 2e-3) << c.h << c.k << c.l;
    EXPECT_EQ(peak.fwhm_lorentz, 0.0);
    EXPECT_EQ(peak.ratio2, 0.0);
    const double theta = peak.two_theta1 / 2 * pi / 180;
    EXPECT_NEAR(peak.lorentz, 1 / (std::sin(theta) * std::sin(theta) * std::cos(theta)), 1e-9 * peak.lorentz);
  }
}

TEST(CwPeak, JadariteSynchrotronPeak) {
  // 0 2 0 of P 21/c with b = 13.803014 Å at 0.413529 Å, type 3 isotropic terms.
  ConstantWavelengthSetup in;
  in.lambda1 = 0.413529;
  in.polarisation = 0.99;
  CwProfile p;
  p.gu = 1.163;
  p.gv = -0.126;
  p.gw = 0.063;
  p.lx = 0.0599917;
  p.ly = 6.56576;
  const CwPeak peak = cw_peak(xray, in, p, 13.803014 / 2);
  EXPECT_NEAR(peak.two_theta1, 3.4336, 1e-4);
  EXPECT_NEAR(peak.fwhm_gauss / 100, 0.0058, 1e-4);
  EXPECT_NEAR(peak.fwhm_lorentz / 100, 0.0026, 1e-4);
  EXPECT_NEAR(peak.fwhm / 100, 0.0072, 1e-4);
}

TEST(CwPeak, NegativeVarianceAndWidthCountAsZero) {
  CwProfile p;
  p.gw = -4.0;
  p.lx = -1.0;
  const CwPeak none = cw_peak(xray, copper_tube(), p, 2.0);
  EXPECT_EQ(none.fwhm_gauss, 0.0);
  EXPECT_EQ(none.fwhm_lorentz, 0.0);
  EXPECT_EQ(none.fwhm, 0.0f);
  p.gw = 9.0;
  EXPECT_NEAR(cw_peak(xray, copper_tube(), p, 2.0).fwhm, std::sqrt(8 * std::log(2.0) * 9.0), 1e-5);
}

TEST(CwPeak, TheConstantLorentzianTermAddsToTheWidthAtEveryAngle) {
  // LZ (the .instprm "Z") adds to γ whatever θ: LX/cos θ + LY·tan θ + LZ.
  CwProfile p = pbso4_xray_profile();
  p.lz = 2.5;
  for (const double d : {4.0, 1.5}) {
    const CwPeak plain = cw_peak(xray, copper_tube(), pbso4_xray_profile(), d);
    EXPECT_NEAR(cw_peak(xray, copper_tube(), p, d).fwhm_lorentz, plain.fwhm_lorentz + 2.5, 1e-12) << d;
  }
}

double lp(int ipola, double pola, double two_theta, Radiation radiation = xray) {
  ConstantWavelengthSetup in;
  in.polarisation_form = ipola;
  in.polarisation = pola;
  return powder::lorentz_polarisation(radiation, in, two_theta / 2 * pi / 180);
}

TEST(LorentzPolarisation, EachFormByItsCode) {
  for (const double two_theta : {10.0, 45.0, 90.0, 150.0}) {
    const double theta = two_theta / 2 * pi / 180, c2 = std::cos(2 * theta);
    const double lorentz = 1 / (std::sin(theta) * std::sin(theta) * std::cos(theta));
    EXPECT_NEAR(lp(0, 0.5, two_theta), lorentz * (0.5 + 0.5 * c2 * c2), 1e-12 * lorentz);
    EXPECT_NEAR(lp(0, 0.99, two_theta), lorentz * (0.99 + 0.01 * c2 * c2), 1e-12 * lorentz);
    EXPECT_NEAR(lp(1, 0.8, two_theta), lorentz * (1 + 0.8 * c2 * c2) / 1.8, 1e-12 * lorentz);
    EXPECT_EQ(lp(2, 0.5, two_theta), 1.0);
    EXPECT_NEAR(lp(0, 0.5, two_theta, Radiation::cw_neutron), lorentz, 1e-12 * lorentz);
    EXPECT_NEAR(lp(1, 0.8, two_theta, Radiation::cw_neutron), lorentz, 1e-12 * lorentz);
  }
}

TEST(LorentzPolarisation, CodesZeroAndOneDifferByAScaleOnly) {
  // POLA of code 1 = (1 − POLA of code 0)/POLA of code 0.
  const double pola0 = 0.4, pola1 = (1 - pola0) / pola0;
  const double ratio = lp(0, pola0, 20.0) / lp(1, pola1, 20.0);
  for (const double two_theta : {35.0, 70.0, 110.0, 160.0})
    EXPECT_NEAR(lp(0, pola0, two_theta) / lp(1, pola1, two_theta), ratio, 1e-12 * ratio) << two_theta;
}

}  // namespace
