// The constant-wavelength peak model against values worked out by hand from real
// refinements (lead sulphate X-ray and neutron, jadarite synchrotron), the sample-shift
// sign that measured peak tops show, the profile's shape and area, and the
// axial-divergence asymmetry against its small-angle law.

#include <gtest/gtest.h>

#include <cmath>

#include "cw_peak_model.h"

namespace {
constexpr double pi = 3.14159265358979323846;

// Cu Kα lab X-ray, type 2 with the widths of a lead sulphate refinement; shft and asym
// left at 0 unless a test sets them.
CwInstrument lab_xray() { return {CwRadiation::xray, 1.5405, 1.5443, 0.0, 0.5, 0, 0.5}; }
CwProfile lead_sulphate_xray(double asym = 0.0, double shft = 0.0) {
  return {2, {2.0, -2.0, 5.0, 1.22031, 15.3751, 0.0, asym, shft, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.005};
}

CwPeak peak_of(double d, const CwInstrument& instrument, const CwProfile& profile) {
  CwProfileTerms terms;
  std::string message;
  EXPECT_TRUE(profile_terms(profile, terms, message)) << message;
  CwPeak peak;
  EXPECT_TRUE(cw_peak(d, instrument, terms, peak, message)) << message;
  return peak;
}

// d of h k l in the lead sulphate cell, a 8.482371, b 5.400051, c 6.961979 Å.
double lead_sulphate_d(int h, int k, int l) {
  return 1.0 / std::sqrt(h * h / (8.482371 * 8.482371) + k * k / (5.400051 * 5.400051) + l * l / (6.961979 * 6.961979));
}

TEST(CwPeakModel, LeadSulphateXrayPeaksHaveTheirWorkedOutPositionsWidthsAndLp) {
  struct Case {
    int h, k, l;
    double d, two_theta1, two_theta2, fwhm_gauss, fwhm_lorentz, fwhm, eta, lp;
  };
  const Case cases[] = {
      {1, 0, 1, 5.38147, 16.4580, 16.4989, 0.0513, 0.0346, 0.0720, 0.558, 47.3},
      {1, 1, 1, 3.81183, 23.3159, 23.3742, 0.0509, 0.0442, 0.0783, 0.639, 23.0},
      {2, 1, 0, 3.33544, 26.7036, 26.7707, 0.0507, 0.0490, 0.0817, 0.672, 17.3},
      {0, 2, 0, 2.70003, 33.1506, 33.2347, 0.0504, 0.0585, 0.0884, 0.727, 10.9},
      {4, 0, 4, 1.34537, 69.8523, 70.0498, 0.0504, 0.1222, 0.1411, 0.897, 2.08},
  };
  for (const Case& c : cases) {
    const double d = lead_sulphate_d(c.h, c.k, c.l);
    ASSERT_NEAR(d, c.d, 5e-6);
    CwPeak p = peak_of(d, lab_xray(), lead_sulphate_xray());
    EXPECT_NEAR(p.two_theta1, c.two_theta1, 1e-4) << c.d;
    EXPECT_NEAR(p.two_theta2, c.two_theta2, 1e-4) << c.d;
    EXPECT_NEAR(p.fwhm_gauss, c.fwhm_gauss, 1e-4) << c.d;
    EXPECT_NEAR(p.fwhm_lorentz, c.fwhm_lorentz, 1e-4) << c.d;
    EXPECT_NEAR(p.fwhm, c.fwhm, 1e-4) << c.d;
    EXPECT_NEAR(p.eta, c.eta, 1e-3) << c.d;
    EXPECT_NEAR(p.lorentz_polarisation, c.lp, 0.006 * c.lp) << c.d;
    EXPECT_EQ(p.kratio, 0.5);
  }
}

TEST(CwPeakModel, ZeroSampleShiftAndTransparencyMoveThePeakWithTheirOwnSignsAndAngles) {
  const double d = lead_sulphate_d(1, 0, 1);  // Bragg angle 8.229°
  const double bare = peak_of(d, lab_xray(), lead_sulphate_xray()).two_theta1;
  // shft 0.666618 centidegrees: the peak moves down by shft·cos θ/100, as measured
  // peak tops show.
  CwPeak shifted = peak_of(d, lab_xray(), lead_sulphate_xray(0.0, 0.666618));
  EXPECT_NEAR(shifted.two_theta1 - bare, -0.0066, 5e-5);
  EXPECT_NEAR(shifted.two_theta2 - peak_of(d, lab_xray(), lead_sulphate_xray()).two_theta2, -0.0066, 5e-5);
  EXPECT_NEAR(peak_of(lead_sulphate_d(4, 0, 4), lab_xray(), lead_sulphate_xray(0.0, 0.666618)).two_theta1,
              69.8523 - 0.0055, 1e-4);
  CwInstrument zeroed = lab_xray();
  zeroed.zero = -7.5;  // centidegrees
  EXPECT_NEAR(peak_of(d, zeroed, lead_sulphate_xray()).two_theta1 - bare, -0.075, 1e-12);
  CwProfile transparent = lead_sulphate_xray();
  transparent.terms[5] = 3.0;  // trns: + trns·sin 2θ/100
  const double theta = std::asin(1.5405 / (2.0 * d));
  EXPECT_NEAR(peak_of(d, lab_xray(), transparent).two_theta1 - bare, 0.03 * std::sin(2.0 * theta), 1e-12);
}

TEST(CwPeakModel, NeutronAndSynchrotronRefinementsGiveTheirWorkedOutPeaks) {
  // Lead sulphate, 1.909 Å neutrons, ZERO −2.04189 centidegrees, Gaussian type 2 with
  // the 12 terms of an older file: full widths of 1 0 1, 1 1 1, 2 1 0.
  const CwInstrument neutron{CwRadiation::neutron, 1.909, 0.0, -2.04189, 0.0, 0, 0.5};
  const CwProfile gaussian{2, {232.295, -659.301, 754.334, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.01};
  const double d[] = {5.38147, 3.81183, 3.33544}, fwhm[] = {0.597, 0.577, 0.566};
  for (int i = 0; i < 3; ++i) {
    CwPeak p = peak_of(d[i], neutron, gaussian);
    EXPECT_NEAR(p.fwhm, fwhm[i], 5e-4);
    EXPECT_EQ(p.eta, 0.0);
    EXPECT_EQ(p.two_theta2, 0.0);  // one wavelength: no second line, whatever KRATIO says
    EXPECT_EQ(p.kratio, 0.0);
    const double theta = 0.5 * p.two_theta1 * pi / 180.0;
    EXPECT_NEAR(p.lorentz_polarisation, 1.0 / (std::sin(theta) * std::sin(theta) * std::cos(theta)), 1e-9);
  }
  // Jadarite at 0.413529 Å, type 3 with 19 terms in five records: 0 2 0 (b 13.803014 Å).
  const CwInstrument synchrotron{CwRadiation::xray, 0.413529, 0.0, 0.0, 0.99, 0, 0.0};
  CwProfile type3{3, std::vector<double>(19, 0.0), 0.001};
  const double terms[] = {1.163, -0.126, 0.063, 0.0, 0.0599917, 6.56576, 0.0011, 0.0011};
  for (int i = 0; i < 8; ++i) type3.terms[static_cast<size_t>(i)] = terms[i];
  CwPeak p = peak_of(13.803014 / 2.0, synchrotron, type3);
  EXPECT_NEAR(p.two_theta1, 3.4336, 1e-4);
  EXPECT_NEAR(p.fwhm, 0.0072, 1e-4);
  EXPECT_NEAR(p.fwhm_gauss, 0.0058, 1e-4);
  EXPECT_NEAR(p.fwhm_lorentz, 0.0026, 1e-4);
}

TEST(CwPeakModel, TermsAreTakenByEachTypesNumbersAndUnmodelledOnesAreRefused) {
  struct Case {
    CwProfile profile;
    CwProfileTerms expected;  // gu gv gw gp lx ly trns shft s_l h_l asym
  };
  const double axial = axial_ratio_of_asym(7);
  const Case cases[] = {
      {{3, {1, 2, 3, 4, 5, 6, 0.007, 0.008, 9, 10}, 0.001}, {1, 2, 3, 4, 5, 6, 9, 10, 0.007, 0.008, 0}},
      // 9 of the 18 terms of type 2: the rest count as 0.
      {{2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.005}, {1, 2, 3, 9, 4, 5, 6, 8, axial, axial, 7}},
  };
  CwProfileTerms t;
  std::string message;
  for (const Case& c : cases) {
    ASSERT_TRUE(profile_terms(c.profile, t, message)) << message;
    const CwProfileTerms& e = c.expected;
    EXPECT_EQ(std::vector<double>({t.gu, t.gv, t.gw, t.gp, t.lx, t.ly, t.trns, t.shft, t.s_l, t.h_l, t.asym}),
              std::vector<double>({e.gu, e.gv, e.gw, e.gp, e.lx, e.ly, e.trns, e.shft, e.s_l, e.h_l, e.asym}))
        << "type " << c.profile.type;
  }
  // asym is read as the largest axial displacement at 2θ = 45°: ((S + H)/L)²/2 radians.
  EXPECT_NEAR(2.0 * axial * axial * 18000.0 / pi, 7.0, 1e-12);

  struct Refused {
    CwProfile profile;
    const char* words;
  };
  std::vector<double> stec(19, 0.0);
  stec[10] = 1.60815;  // type 3 term 11
  std::vector<double> l23(18, 0.0);
  l23[17] = 0.1;  // type 2 term 18
  const Refused refused[] = {
      {{3, stec, 0.001}, "stec (term 11 of type 3) is not modelled"},
      {{2, l23, 0.005}, "L23 (term 18 of type 2) is not modelled"},
      {{4, std::vector<double>(12, 0.0), 0.005}, "profile type 4 is not modelled"},
      {{2, std::vector<double>(19, 0.0), 0.005}, "type 2 has 18 terms, not 19"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(profile_terms(r.profile, t, message)) << r.words;
    EXPECT_NE(message.find(r.words), std::string::npos) << message;
  }
}

TEST(CwPeakModel, PeaksItCannotPlaceAreRefusedWithAMessage) {
  CwProfileTerms t;
  std::string message;
  ASSERT_TRUE(profile_terms(lead_sulphate_xray(), t, message));
  CwPeak p;
  EXPECT_FALSE(cw_peak(0.77, lab_xray(), t, p, message));  // λ/2d > 1: beyond 180°
  EXPECT_NE(message.find("beyond 180"), std::string::npos) << message;
  CwInstrument azaroff = lab_xray();
  azaroff.ipola = 1;
  EXPECT_FALSE(cw_peak(2.0, azaroff, t, p, message));
  EXPECT_NE(message.find("IPOLA 1 is not modelled"), std::string::npos) << message;
  CwProfileTerms no_width{};
  EXPECT_FALSE(cw_peak(2.0, lab_xray(), no_width, p, message));
  EXPECT_NE(message.find("no width"), std::string::npos) << message;
  // Near 180° the Kα2 line of a reflection whose Kα1 line is still there is dropped.
  ASSERT_TRUE(cw_peak(1.5405 / 2.0 / std::sin(89.8 * pi / 180.0), lab_xray(), t, p, message)) << message;
  EXPECT_EQ(p.two_theta2, 0.0);
  EXPECT_EQ(p.kratio, 0.0);
}

TEST(CwProfileShape, ThompsonCoxHastingsWidthAndEta) {
  EXPECT_NEAR(tch_width(1.0, 1.0), std::pow(11.67117, 0.2), 1e-12);
  EXPECT_NEAR(tch_width(1.0, 0.0), 1.0, 1e-15);
  EXPECT_NEAR(tch_width(0.0, 2.0), 2.0, 1e-15);
  EXPECT_NEAR(tch_eta(1.0, 1.0), 1.36603 - 0.47719 + 0.11116, 1e-15);
  EXPECT_EQ(tch_eta(0.0, 1.0), 0.0);
}

TEST(CwProfileShape, PseudoVoigtHasUnitAreaAndHalfItsHeightAtHalfItsWidth) {
  for (double eta : {0.0, 0.4, 1.0}) {
    const double fwhm = 0.08, step = fwhm / 200.0;
    double area = 0.0;
    for (int i = -400000; i <= 400000; ++i) area += pseudo_voigt(i * step, fwhm, eta) * step;  // ±2000 widths
    // A Lorentzian leaves about 2/(π·4000) of its area beyond ±2000 widths.
    EXPECT_NEAR(area, 1.0 - eta * 2.0 / (pi * 4000.0), 1e-6) << eta;
    EXPECT_NEAR(pseudo_voigt(fwhm / 2.0, fwhm, eta) / pseudo_voigt(0.0, fwhm, eta), 0.5, 1e-12) << eta;
    EXPECT_EQ(pseudo_voigt(-0.013, fwhm, eta), pseudo_voigt(0.013, fwhm, eta));
  }
}

// The centroid of the axial-divergence function of Finger, Cox & Jephcoat for S = H:
// the height difference δ of the rays is spread as the triangle 2S/L − δ on [0, 2S/L],
// and a ray of δ is seen δ²/(2 tan 2θ) radians from the Bragg angle (to first order),
// so the mean displacement is −(S/L)²/(3 tan 2θ).
TEST(AxialDivergence, WeightsSumToOneAndTheCentroidFollowsTheSmallAngleLaw) {
  const double ratio = 0.005;
  for (double two_theta : {8.0, 30.0, 60.0, 120.0, 150.0}) {
    AxialNodes nodes = axial_divergence_nodes(two_theta, 0.05, ratio, ratio);
    double total = 0.0, centroid = 0.0;
    for (size_t k = 0; k < nodes.offset.size(); ++k) {
      total += nodes.weight[k];
      centroid += nodes.weight[k] * nodes.offset[k];
      EXPECT_GT(nodes.weight[k], 0.0);
      EXPECT_EQ(nodes.offset[k] < 0.0, two_theta < 90.0) << two_theta;  // the low-angle side below 90°
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    const double expected = -ratio * ratio / (3.0 * std::tan(two_theta * pi / 180.0)) * 180.0 / pi;
    EXPECT_NEAR(centroid, expected, 0.01 * std::fabs(expected)) << two_theta;
  }
  AxialNodes none = axial_divergence_nodes(30.0, 0.05, 0.0, 0.0);
  EXPECT_EQ(none.offset, std::vector<double>{0.0});
  EXPECT_EQ(none.weight, std::vector<double>{1.0});
}

TEST(AxialDivergence, AsymmetricPeakKeepsItsAreaAndLeansToLowAngles) {
  CwInstrument single = lab_xray();
  single.lambda2 = 0.0;
  const double asym = 4.95499;
  CwPeak p = peak_of(5.38147, single, lead_sulphate_xray(asym));
  CwPeak symmetric = peak_of(5.38147, single, lead_sulphate_xray());
  const double step = p.fwhm / 400.0;
  double area = 0.0, symmetric_area = 0.0, above = 0.0, below = 0.0;
  for (int i = -40000; i <= 40000; ++i) {  // ±100 widths
    const double x = p.two_theta1 + i * step;
    const double y = cw_profile_at(x, p);
    area += y * step;
    symmetric_area += cw_profile_at(x, symmetric) * step;
    (i < 0 ? below : above) += y * step;
  }
  EXPECT_NEAR(area, symmetric_area, 1e-6 * symmetric_area);
  EXPECT_GT(below, 1.2 * above);
  // Kα2 adds KRATIO times the Kα1 area: the whole doublet integrates to Lp·(1 + 0.5).
  CwPeak doublet = peak_of(5.38147, lab_xray(), lead_sulphate_xray(asym));
  double doublet_area = 0.0;
  for (int i = -40000; i <= 40000; ++i) doublet_area += cw_profile_at(doublet.two_theta1 + i * step, doublet) * step;
  EXPECT_NEAR(doublet_area, 1.5 * area, 2e-3 * area);
}
}  // namespace
