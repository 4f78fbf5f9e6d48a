// The constant-wavelength profile: the pseudo-Voigt (width, mixing, unit area), the
// axial divergence of Finger, Cox & Jephcoat against its small-angle law and against a
// fine rule of the same integral, and the asymmetric peak of a real refinement with
// its worked-out widths, its area and its lean to low angles.

#include "powder/cw_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "powder/pseudo_voigt.h"

namespace {

using powder::AxialNodes;
using powder::CwLineProfile;

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180.0;

TEST(PseudoVoigt, ThompsonCoxHastingsWidthAndEta) {
  EXPECT_NEAR(powder::pseudo_voigt_fwhm(1.0, 1.0), std::pow(11.67117, 0.2), 1e-12);
  EXPECT_NEAR(powder::pseudo_voigt_fwhm(1.0, 0.0), 1.0, 1e-15);
  EXPECT_NEAR(powder::pseudo_voigt_fwhm(0.0, 2.0), 2.0, 1e-15);
  EXPECT_NEAR(powder::pseudo_voigt_eta(1.0, 1.0), 1.36603 - 0.47719 + 0.11116, 1e-15);
  EXPECT_EQ(powder::pseudo_voigt_eta(0.0, 1.0), 0.0);
  EXPECT_EQ(powder::pseudo_voigt_eta(1.0, 0.0), 0.0);
}

TEST(PseudoVoigt, HasUnitAreaAndHalfItsHeightAtHalfItsWidth) {
  for (double eta : {0.0, 0.4, 1.0}) {
    const double fwhm = 0.08, step = fwhm / 200.0;
    double area = 0.0;
    for (int i = -400000; i <= 400000; ++i) area += powder::pseudo_voigt(i * step, fwhm, eta) * step;  // ±2000 widths
    // A Lorentzian leaves about 2/(π·4000) of its area beyond ±2000 widths.
    EXPECT_NEAR(area, 1.0 - eta * 2.0 / (pi * 4000.0), 1e-6) << eta;
    EXPECT_NEAR(powder::pseudo_voigt(fwhm / 2.0, fwhm, eta) / powder::pseudo_voigt(0.0, fwhm, eta), 0.5, 1e-12) << eta;
    EXPECT_EQ(powder::pseudo_voigt(-0.013, fwhm, eta), powder::pseudo_voigt(0.013, fwhm, eta));
  }
}

// The centroid of the axial-divergence function for S = H: the height difference δ of
// the rays is spread as the triangle 2S/L − δ on [0, 2S/L], and a ray of δ is seen
// δ²/(2 tan 2θ) radians from the Bragg angle (to first order), so the mean
// displacement is −(S/L)²/(3 tan 2θ).
TEST(AxialDivergence, WeightsSumToOneAndTheCentroidFollowsTheSmallAngleLaw) {
  const double ratio = 0.005;
  for (double two_theta : {8.0, 30.0, 60.0, 120.0, 150.0}) {
    AxialNodes nodes = powder::axial_divergence_nodes(two_theta, 0.05, ratio, ratio);
    double total = 0.0, centroid = 0.0;
    for (size_t k = 0; k < nodes.offset.size(); ++k) {
      total += nodes.weight[k];
      centroid += nodes.weight[k] * nodes.offset[k];
      EXPECT_GT(nodes.weight[k], 0.0);
      EXPECT_EQ(nodes.offset[k] < 0.0, two_theta < 90.0) << two_theta;  // the low-angle side below 90°
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    const double expected = -ratio * ratio / (3.0 * std::tan(two_theta * degree)) / degree;
    EXPECT_NEAR(centroid, expected, 0.01 * std::fabs(expected)) << two_theta;
  }
  const AxialNodes none = powder::axial_divergence_nodes(30.0, 0.05, 0.0, 0.0);
  EXPECT_EQ(none.offset, std::vector<double>{0.0});
  EXPECT_EQ(none.weight, std::vector<double>{1.0});
  // At 90° the rays of every height meet the Bragg angle.
  for (double offset : powder::axial_divergence_nodes(90.0, 0.05, 0.01, 0.01).offset) EXPECT_NEAR(offset, 0.0, 1e-12);
}

// The same weight by a midpoint rule of many panels in u, δ = δmax·(1 − (1 − u)²), which
// takes out the 1/sin 2φ singularity where the rays reach 0° or 180°.
AxialNodes reference_nodes(double two_theta, double s, double h, int panels) {
  const double sum = s + h, c = std::cos(two_theta * degree), sn = std::sin(two_theta * degree);
  const double diff = std::fabs(s - h), smaller = std::min(s, h), delta_max = std::min(sum, std::fabs(sn / c));
  AxialNodes nodes;
  double total = 0.0;
  for (int i = 0; i < panels; ++i) {
    const double u = (i + 0.5) / panels, delta = delta_max * (1 - (1 - u) * (1 - u));
    const double q = sn * sn - c * c * delta * delta;
    const double density = smaller > 0.0 ? (delta < diff ? 2.0 * smaller : sum - delta) : 1.0;
    const double weight = 2.0 * (1 - u) * density / ((1.0 + delta * delta) * std::sqrt(q));
    nodes.offset.push_back(std::atan2(std::sqrt(q), c * std::sqrt(1.0 + delta * delta)) / degree - two_theta);
    nodes.weight.push_back(weight);
    total += weight;
  }
  for (double& w : nodes.weight) w /= total;
  return nodes;
}

double convolved(const AxialNodes& nodes, double x, double fwhm, double eta) {
  double y = 0.0;
  for (size_t k = 0; k < nodes.offset.size(); ++k) y += nodes.weight[k] * powder::pseudo_voigt(x - nodes.offset[k], fwhm, eta);
  return y;
}

TEST(AxialDivergence, TheNodesFollowTheIntegralToATenThousandthOfTheHeight) {
  struct Case {
    double two_theta, s, h, fwhm, eta;
  };
  // (S + H)/L below half of |tan 2θ|: a lab peak at low angle, a narrow synchrotron
  // peak, unequal heights at a back angle, a point sample.
  const Case cases[] = {{10.0, 0.028, 0.028, 0.07, 0.6}, {20.0, 0.05, 0.05, 0.003, 0.3},
                        {160.0, 0.03, 0.01, 0.2, 0.0},   {45.0, 0.0, 0.02, 0.03, 0.5}};
  for (const Case& c : cases) {
    const AxialNodes nodes = powder::axial_divergence_nodes(c.two_theta, c.fwhm, c.s, c.h);
    const AxialNodes reference = reference_nodes(c.two_theta, c.s, c.h, 20000);
    const auto [lo, hi] = std::minmax_element(reference.offset.begin(), reference.offset.end());
    double height = 0.0, worst = 0.0;
    for (int k = 0; k <= 400; ++k) {
      const double x = *lo - 3 * c.fwhm + (*hi - *lo + 6 * c.fwhm) * k / 400.0;
      const double exact = convolved(reference, x, c.fwhm, c.eta);
      height = std::max(height, exact);
      worst = std::max(worst, std::fabs(convolved(nodes, x, c.fwhm, c.eta) - exact));
    }
    EXPECT_LT(worst, 1e-4 * height) << c.two_theta << " " << c.s << " " << c.h << " " << c.fwhm;
  }
}

// Cu Kα lab X-ray with the widths of a lead sulphate refinement (type 2).
powder::ConstantWavelengthSetup copper_tube(bool doublet = true) {
  powder::ConstantWavelengthSetup in;
  in.lambda1 = 1.5405;
  in.lambda2 = doublet ? 1.5443 : 0.0;
  in.lambda2_ratio = 0.5;
  in.polarisation = 0.5;
  return in;
}

powder::CwProfile lead_sulphate_widths() {
  powder::CwProfile p;
  p.gu = 2.0, p.gv = -2.0, p.gw = 5.0, p.lx = 1.22031, p.ly = 15.3751;
  return p;
}

CwLineProfile lead_sulphate_peak(double d, double axial, bool doublet = true) {
  return powder::cw_line_profile(
      powder::cw_peak(powder::Radiation::cw_xray, copper_tube(doublet), lead_sulphate_widths(), d), axial, axial);
}

TEST(CwLineProfile, LeadSulphatePeaksHaveTheirWorkedOutWidthsInDegreesAndMixing) {
  struct Case {
    double d, fwhm, eta;
  };
  const Case cases[] = {{5.38147, 0.0720, 0.558}, {3.81183, 0.0783, 0.639}, {3.33544, 0.0817, 0.672},
                        {2.70003, 0.0884, 0.727}, {1.34537, 0.1411, 0.897}};
  for (const Case& c : cases) {
    const CwLineProfile p = lead_sulphate_peak(c.d, 0.0);
    EXPECT_NEAR(p.fwhm, c.fwhm, 1e-4) << c.d;
    EXPECT_NEAR(p.eta, c.eta, 1e-3) << c.d;
    EXPECT_EQ(p.ratio2, 0.5);
    EXPECT_GT(p.two_theta2, p.two_theta1);
  }
}

TEST(CwLineProfile, TheAsymmetricPeakKeepsItsAreaAndLeansToLowAngles) {
  // S/L = H/L = 0.0208, the reading of the refinement's asym, at 2θ = 16.46°.
  const CwLineProfile p = lead_sulphate_peak(5.38147, 0.0208, false);
  const CwLineProfile symmetric = lead_sulphate_peak(5.38147, 0.0, false);
  const double step = p.fwhm / 400.0;
  double area = 0.0, symmetric_area = 0.0, above = 0.0, below = 0.0;
  for (int i = -40000; i <= 40000; ++i) {  // ±100 widths
    const double x = p.two_theta1 + i * step;
    const double y = powder::cw_profile_at(x, p);
    area += y * step;
    symmetric_area += powder::cw_profile_at(x, symmetric) * step;
    (i < 0 ? below : above) += y * step;
  }
  // Unit area times Lp, less the Lorentzian tails beyond ±100 widths (η/(100π)).
  EXPECT_NEAR(area / p.lorentz, 1.0 - p.eta / (100.0 * pi), 2e-4);
  EXPECT_NEAR(area, symmetric_area, 1e-6 * symmetric_area);
  EXPECT_GT(below, 1.2 * above);
  // Kα2 adds half the Kα1 area: the whole doublet integrates to Lp·(1 + 0.5).
  const CwLineProfile doublet = lead_sulphate_peak(5.38147, 0.0208);
  double doublet_area = 0.0;
  for (int i = -40000; i <= 40000; ++i) doublet_area += powder::cw_profile_at(doublet.two_theta1 + i * step, doublet) * step;
  EXPECT_NEAR(doublet_area, 1.5 * area, 2e-3 * area);
  // The reach runs from the lowest node of the first line to the highest of the second.
  const auto [low, high] = powder::cw_profile_reach(doublet, 5.0);
  const std::vector<double>& offsets1 = doublet.nodes1.offset;
  const std::vector<double>& offsets2 = doublet.nodes2.offset;
  EXPECT_EQ(low, doublet.two_theta1 + *std::min_element(offsets1.begin(), offsets1.end()) - 5.0 * doublet.fwhm);
  EXPECT_EQ(high, doublet.two_theta2 + *std::max_element(offsets2.begin(), offsets2.end()) + 5.0 * doublet.fwhm);
  EXPECT_LT(*std::min_element(offsets1.begin(), offsets1.end()), -0.05);  // the axial tail
}

}  // namespace
