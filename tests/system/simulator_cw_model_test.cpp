// The simulator's constant-wavelength peak model: the library's peak taken from the
// terms of GSAS profile types 2 and 3 with the simulator's reading of asym, and what
// the model refuses. The peak itself is tested with the library (tests/powder).

#include <gtest/gtest.h>

#include <cmath>

#include "cw_peak_model.h"

namespace {
constexpr double pi = 3.14159265358979323846;

// Cu Kα lab X-ray, type 2 with the widths of a lead sulphate refinement; shft and asym
// left at 0 unless a test sets them.
CwInstrument lab_xray() { return {powder::Radiation::cw_xray, {1.5405, 1.5443, 0.5, 0.0, 0.5, 0}}; }
powder::GsasProfileSet profile_set(int type, std::vector<double> terms) {
  powder::GsasProfileSet set;
  set.number = 1;
  set.type = type;
  set.cutoff = 0.005;
  set.terms = std::move(terms);
  return set;
}
powder::GsasProfileSet type2_set(std::vector<double> terms) { return profile_set(2, std::move(terms)); }
powder::GsasProfileSet lead_sulphate_xray(double asym = 0.0, double shft = 0.0) {
  return type2_set({2.0, -2.0, 5.0, 1.22031, 15.3751, 0.0, asym, shft, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

powder::CwLineProfile peak_of(double d, const CwInstrument& instrument, const powder::GsasProfileSet& profile) {
  powder::CwProfile terms;
  std::string message;
  EXPECT_TRUE(profile_terms(profile, terms, message)) << message;
  powder::CwLineProfile peak;
  EXPECT_TRUE(cw_peak(d, instrument, terms, peak, message)) << message;
  return peak;
}

TEST(CwPeakModel, TheLibrarysPeakWithTheShiftAndTheAsymmetryOfTheTerms) {
  // Lead sulphate 1 0 1 (d = 5.38147 Å): 16.4580° and 16.4989°, 0.0720° wide, η 0.558,
  // Lp 47.3; shft 0.666618 centidegrees moves both lines by −0.0066°.
  const powder::CwLineProfile p = peak_of(5.38147, lab_xray(), lead_sulphate_xray(4.95499, 0.666618));
  EXPECT_NEAR(p.two_theta1, 16.4580 - 0.0066, 1e-4);
  EXPECT_NEAR(p.two_theta2, 16.4989 - 0.0066, 1e-4);
  EXPECT_NEAR(p.fwhm, 0.0720, 1e-4);
  EXPECT_NEAR(p.eta, 0.558, 1e-3);
  EXPECT_NEAR(p.lorentz, 47.3, 0.006 * 47.3);
  EXPECT_EQ(p.ratio2, 0.5);
  // asym 4.95499 read as S/L = H/L = 0.0208: the nodes lean to low angles.
  EXPECT_GT(p.nodes1.offset.size(), 1u);
  for (double offset : p.nodes1.offset) EXPECT_LT(offset, 0.0);
}

TEST(CwPeakModel, TermsAreTakenByEachTypesNumbersAndUnmodelledOnesAreRefused) {
  struct Case {
    powder::GsasProfileSet profile;
    std::vector<double> expected;  // gu gv gw gp lx ly trns shft s_l h_l asym
  };
  const double axial = powder::axial_ratio_of_asym(7);
  const Case cases[] = {
      {profile_set(3, {1, 2, 3, 4, 5, 6, 0.007, 0.008, 9, 10}), {1, 2, 3, 4, 5, 6, 9, 10, 0.007, 0.008, 0}},
      // 9 of the 18 terms of type 2: the rest count as 0.
      {type2_set({1, 2, 3, 4, 5, 6, 7, 8, 9}), {1, 2, 3, 9, 4, 5, 6, 8, axial, axial, 7}},
  };
  powder::CwProfile t;
  std::string message;
  for (const Case& c : cases) {
    ASSERT_TRUE(profile_terms(c.profile, t, message)) << message;
    EXPECT_EQ(std::vector<double>({t.gu, t.gv, t.gw, t.gp, t.lx, t.ly, t.trns, t.shft, t.s_over_l, t.h_over_l, t.asym}),
              c.expected)
        << "type " << c.profile.type;
  }
  // asym is read as the largest axial displacement at 2θ = 45°: ((S + H)/L)²/2 radians.
  EXPECT_NEAR(2.0 * axial * axial * 18000.0 / pi, 7.0, 1e-12);

  struct Refused {
    powder::GsasProfileSet profile;
    const char* words;
  };
  std::vector<double> stec(19, 0.0);
  stec[10] = 1.60815;  // type 3 term 11
  std::vector<double> l23(18, 0.0);
  l23[17] = 0.1;  // type 2 term 18
  const Refused refused[] = {
      {profile_set(3, stec), "stec (term 11 of type 3) is not modelled"},
      {type2_set(l23), "L23 (term 18 of type 2) is not modelled"},
      {profile_set(4, std::vector<double>(12, 0.0)), "profile type 4 is not modelled"},
      {type2_set(std::vector<double>(19, 0.0)), "type 2 has 18 terms, not 19"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(profile_terms(r.profile, t, message)) << r.words;
    EXPECT_NE(message.find(r.words), std::string::npos) << message;
  }
}

TEST(CwPeakModel, PeaksItCannotPlaceAreRefusedWithAMessage) {
  powder::CwProfile t;
  std::string message;
  ASSERT_TRUE(profile_terms(lead_sulphate_xray(), t, message));
  powder::CwLineProfile p;
  EXPECT_FALSE(cw_peak(0.77, lab_xray(), t, p, message));  // λ/2d > 1: beyond 180°
  EXPECT_NE(message.find("beyond 180"), std::string::npos) << message;
  CwInstrument azaroff = lab_xray();
  azaroff.setup.polarisation_form = 1;
  EXPECT_FALSE(cw_peak(2.0, azaroff, t, p, message));
  EXPECT_NE(message.find("IPOLA 1 is not modelled"), std::string::npos) << message;
  const powder::CwProfile no_width{};
  EXPECT_FALSE(cw_peak(2.0, lab_xray(), no_width, p, message));
  EXPECT_NE(message.find("no width"), std::string::npos) << message;
  // Near 180° the Kα2 line of a reflection whose Kα1 line is still there is dropped.
  ASSERT_TRUE(cw_peak(1.5405 / 2.0 / std::sin(89.8 * pi / 180.0), lab_xray(), t, p, message)) << message;
  EXPECT_EQ(p.two_theta2, 0.0);
  EXPECT_EQ(p.ratio2, 0.0);
}
}  // namespace
