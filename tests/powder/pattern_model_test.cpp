// The peaks of the fit's pattern model: positions, widths and Lorentz factors against
// the hand values of the formula sheet (lead sulphate, Cu Kα1/Kα2; a time-of-flight
// alumina bank), every profile integrating to its Lorentz factor times (1 + the Kα2
// ratio), and the derivatives the fit takes against differences of the profiles.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "powder/pattern_model.h"

namespace {

using namespace powder;

constexpr double pi = 3.14159265358979323846;

std::vector<double> values_of(const std::vector<ShapeParameter>& parameters) {
  std::vector<double> theta;
  for (const ShapeParameter& p : parameters) theta.push_back(p.value);
  return theta;
}

double& term(std::vector<double>& theta, ShapeTerm t) { return theta[static_cast<size_t>(t)]; }

// The lab X-ray instrument of the lead sulphate refinement: Cu Kα1/Kα2 at the ratio
// 0.5, POLA 0.5 of form 0, zero 0, GU 2, GV −2, GW 5, LX 1.22031, LY 15.3751.
PatternModel lab_xray() {
  PatternModel model;
  model.instrument.radiation = Radiation::cw_xray;
  model.instrument.family = ProfileFamily::cw_pseudo_voigt;
  model.instrument.cw = {1.5405, 1.5443, 0.5, 0.0, 0.5, 0, 0.0};
  CwProfile& p = model.instrument.cw_profile;
  p.gu = 2.0;
  p.gv = -2.0;
  p.gw = 5.0;
  p.lx = 1.22031;
  p.ly = 15.3751;
  model.metric = CellMetric::orthorhombic;
  return model;
}

// A time-of-flight bank of GSAS type 1: DIFC 5074.11, DIFA −2.10, ZERO 3.29, at 151°;
// α = 5/d, β = 0.0281732 + 0.00712807/d⁴, σ² = sig1·d².
PatternModel tof_bank(double sig1) {
  PatternModel model;
  model.instrument.radiation = Radiation::tof_neutron;
  model.instrument.family = ProfileFamily::tof_exponentials_gaussian;
  model.instrument.tof = {5074.11, -2.10, 0.0, 3.29, 151.0, 0.0};
  model.instrument.tof_profile.alpha1 = 5.0;
  model.instrument.tof_profile.beta0 = 0.0281732;
  model.instrument.tof_profile.beta1 = 0.00712807;
  model.instrument.tof_profile.sig1 = sig1;
  model.metric = CellMetric::cubic;
  return model;
}

const UnitCell lead_sulphate = {8.482371, 5.400051, 6.961979, 90.0, 90.0, 90.0};

struct SheetRow {
  Hkl hkl;
  double d, two_theta1, two_theta2, fwhm, eta, lp;
};

// The formula sheet's table of lead sulphate (isotropic widths, relative Lp).
const SheetRow lead_sulphate_rows[] = {
    {{1, 0, 1}, 5.38147, 16.4580, 16.4989, 0.0720, 0.558, 47.3},
    {{1, 1, 1}, 3.81183, 23.3159, 23.3742, 0.0783, 0.639, 23.0},
    {{2, 1, 0}, 3.33544, 26.7036, 26.7707, 0.0817, 0.672, 17.3},
    {{0, 2, 0}, 2.70003, 33.1506, 33.2347, 0.0884, 0.727, 10.9},
    {{4, 0, 4}, 1.34537, 69.8523, 70.0498, 0.1411, 0.897, 2.08},
};

TEST(PatternModel, LeadSulphatePeaksAsTheFormulaSheetGivesThem) {
  const PatternModel model = lab_xray();
  const std::vector<double> theta = values_of(initial_shape_parameters(model.instrument, lead_sulphate));
  for (const SheetRow& row : lead_sulphate_rows) {
    const PeakShape peak = peak_shape(model, theta, row.hkl);
    ASSERT_TRUE(peak.exists);
    EXPECT_NEAR(peak.d, row.d, 5e-6);
    EXPECT_NEAR(peak.position, row.two_theta1, 1e-4);
    EXPECT_NEAR(peak.position2, row.two_theta2, 1e-4);
    EXPECT_EQ(peak.ratio2, 0.5);
    EXPECT_NEAR(peak.fwhm, row.fwhm, 1e-4);
    EXPECT_NEAR(peak.eta, row.eta, 1e-3);
    EXPECT_NEAR(peak.lorentz, row.lp, 0.0051 * row.lp);
  }
}

// The sample displacement moves the peaks by −shft·cos θ/100 degrees, the sign that puts
// computed peaks on measured ones; the sheet writes +shft·cos θ, so its shift of 1 0 1
// to 16.4646° and of 4 0 4 to 69.8577° for 0.666618 is that of shft = −0.666618 here.
TEST(PatternModel, SampleDisplacementMovesLowAnglesMost) {
  const PatternModel model = lab_xray();
  std::vector<double> theta = values_of(initial_shape_parameters(model.instrument, lead_sulphate));
  term(theta, ShapeTerm::shft) = -0.666618;
  EXPECT_NEAR(peak_shape(model, theta, {1, 0, 1}).position, 16.4646, 1e-4);
  EXPECT_NEAR(peak_shape(model, theta, {4, 0, 4}).position, 69.8577, 1e-4);
  term(theta, ShapeTerm::zero) = 10.0;  // centidegrees
  EXPECT_NEAR(peak_shape(model, theta, {1, 0, 1}).position, 16.5646, 1e-4);
}

// The alumina bank of the formula sheet (σ² = 257.072 d²): its values for d = 3.47908 Å
// and 1.37341 Å (a cubic cell of that edge, reflection 1 0 0).
TEST(PatternModel, TimeOfFlightPeaksAsTheFormulaSheetGivesThem) {
  const PatternModel model = tof_bank(257.072);
  struct Row {
    double d, t, alpha, beta, sigma, lorentz;
  };
  for (const Row& row : {Row{3.47908, 17631.1, 1.437, 0.02822, 55.78, 141.8}, Row{1.37341, 6968.2, 3.641, 0.03018, 22.02, 3.445}}) {
    const std::vector<double> theta = values_of(initial_shape_parameters(model.instrument, UnitCell{row.d, row.d, row.d, 90, 90, 90}));
    const PeakShape peak = peak_shape(model, theta, {1, 0, 0});
    ASSERT_TRUE(peak.exists);
    EXPECT_NEAR(peak.position, row.t, 0.06);
    EXPECT_NEAR(peak.tof.alpha, row.alpha, 6e-4);
    EXPECT_NEAR(peak.tof.beta, row.beta, 6e-6);
    EXPECT_NEAR(std::sqrt(peak.tof.sigma2), row.sigma, 6e-3);
    EXPECT_NEAR(peak.lorentz, row.lorentz, 6e-4 * row.lorentz);
  }
}

// ∫ profile dx by Simpson's rule on a grid fine at the peak and coarse in the tails,
// out to `far` widths beyond both lines, and the Lorentzian tails beyond in closed form.
double profile_area(const PatternModel& model, const PeakShape& peak, double far) {
  const double low = peak.position - far * peak.fwhm;
  const double high = std::max(peak.position, peak.position2) + far * peak.fwhm;
  double area = 0.0;
  double x = low;
  while (x < high) {
    const double near = std::min(std::fabs(x - peak.position), std::fabs(x - peak.position2));
    const double h = peak.fwhm * (near < 30.0 * peak.fwhm ? 1.0 / 400.0 : 1.0 / 10.0);
    const double b = std::min(x + h, high);
    area += (b - x) / 6.0 *
            (peak_profile(model, peak, x) + 4.0 * peak_profile(model, peak, 0.5 * (x + b)) + peak_profile(model, peak, b));
    x = b;
  }
  // Each unit-area Lorentzian line leaves 1 − (2/π)·atan(2·far) of its area beyond.
  const double lines = 1.0 + peak.ratio2;
  return area + peak.lorentz * lines * peak.eta * (1.0 - 2.0 / pi * std::atan(2.0 * far));
}

struct AreaCase {
  const char* name;
  Hkl hkl;
  double s_over_l;
};

// Lines at 16°, 70° and 137° (past 90°, where the axial divergence turns to the high
// angles), with the axial divergence of lab diffractometers and a strong one.
TEST(PatternModel, EveryProfileIntegratesToItsLorentzFactorPerLine) {
  PatternModel model = lab_xray();
  for (const AreaCase& c : {AreaCase{"1 0 1, no asymmetry", {1, 0, 1}, 0.0}, AreaCase{"1 0 1", {1, 0, 1}, 0.015},
                            AreaCase{"1 0 1, strong", {1, 0, 1}, 0.05}, AreaCase{"4 0 4", {4, 0, 4}, 0.03},
                            AreaCase{"8 1 5", {8, 1, 5}, 0.03}}) {
    std::vector<double> theta = values_of(initial_shape_parameters(model.instrument, lead_sulphate));
    term(theta, ShapeTerm::s_over_l) = c.s_over_l;
    term(theta, ShapeTerm::h_over_l) = c.s_over_l;
    const PeakShape peak = peak_shape(model, theta, c.hkl);
    ASSERT_TRUE(peak.exists) << c.name;
    EXPECT_NEAR(profile_area(model, peak, 2000.0) / (peak.lorentz * 1.5), 1.0, 2e-4) << c.name << " at " << peak.position;
  }
  // A time-of-flight peak: one line.
  const PatternModel tof = tof_bank(257.072);
  const PeakShape peak = peak_shape(tof, values_of(initial_shape_parameters(tof.instrument, UnitCell{3.0, 3.0, 3.0, 90, 90, 90})), {1, 0, 0});
  ASSERT_TRUE(peak.exists);
  double area = 0.0;
  const double step = 0.05;
  for (double t = peak.position - 1000.0; t < peak.position + 2000.0; t += step) area += step * peak_profile(tof, peak, t);
  EXPECT_NEAR(area / peak.lorentz, 1.0, 1e-6);
}

// The Jacobian J(p, i) = Σ_j I_j ∂c_j(x_p)/∂θ_i the fit takes against central
// differences of the columns, for every kind of shape term.
void expect_jacobian_matches_differences(const PatternModel& model, const std::vector<double>& theta,
                                         const PeakGroups& groups, const std::vector<double>& x,
                                         const std::vector<ShapeTerm>& terms) {
  const ShapeModel shape = pattern_shape_model(model, groups, x);
  std::vector<size_t> free;
  for (ShapeTerm t : terms) free.push_back(static_cast<size_t>(t));
  std::vector<double> intensity;
  for (size_t g = 0; g < groups.members.size(); ++g) intensity.push_back(100.0 + 37.0 * static_cast<double>(g));
  std::vector<double> jacobian;
  shape.jacobian(theta, free, intensity, jacobian);
  const auto pattern = [&](const std::vector<double>& at) {
    std::vector<ProfileColumn> columns;
    shape.columns(at, columns);
    std::vector<double> y(x.size(), 0.0);
    for (size_t g = 0; g < columns.size(); ++g)
      for (size_t p = columns[g].first; p < columns[g].end(); ++p) y[p] += intensity[g] * columns[g].values[p - columns[g].first];
    return y;
  };
  for (size_t a = 0; a < free.size(); ++a) {
    const double h = 1e-5 * std::max(std::fabs(theta[free[a]]), 1e-2);
    std::vector<double> up = theta, down = theta;
    up[free[a]] += h;
    down[free[a]] -= h;
    const std::vector<double> yu = pattern(up), yd = pattern(down);
    double error = 0.0, size = 0.0;
    for (size_t p = 0; p < x.size(); ++p) {
      const double difference = (yu[p] - yd[p]) / (2.0 * h);
      error += (jacobian[p * free.size() + a] - difference) * (jacobian[p * free.size() + a] - difference);
      size += difference * difference;
    }
    ASSERT_GT(size, 0.0) << shape_term_name(terms[a]);
    EXPECT_LT(std::sqrt(error / size), 2e-3) << shape_term_name(terms[a]);
  }
}

TEST(PatternModel, DerivativesOfConstantWavelengthPeaksMatchDifferences) {
  PatternModel model = lab_xray();
  model.h_over_s = 1.0;
  std::vector<double> theta = values_of(initial_shape_parameters(model.instrument, lead_sulphate));
  term(theta, ShapeTerm::s_over_l) = 0.02;
  term(theta, ShapeTerm::shft) = 0.7;
  PeakGroups groups;
  groups.reflections = {{1, 0, 1}, {2, 1, 0}, {4, 0, 4}, {3, 0, 5}};
  groups.members = {{0}, {1}, {2, 3}};  // 4 0 4 and 3 0 5 lie 0.3° apart: a group of two
  std::vector<double> x;
  for (double t = 15.0; t < 72.0; t += 0.01) x.push_back(t);
  expect_jacobian_matches_differences(model, theta, groups, x,
                                      {ShapeTerm::a, ShapeTerm::b, ShapeTerm::c, ShapeTerm::zero, ShapeTerm::shft,
                                       ShapeTerm::gu, ShapeTerm::gv, ShapeTerm::gw, ShapeTerm::lx, ShapeTerm::ly,
                                       ShapeTerm::s_over_l});
}

// Type 1 (a Gaussian under the exponentials) and the pseudo-Voigt of types 3 to 5,
// whose Lorentzian part the closed-form slope takes through e^w E1(w).
TEST(PatternModel, DerivativesOfTimeOfFlightPeaksMatchDifferences) {
  for (double gam1 : {0.0, 6.0}) {
    PatternModel model = tof_bank(38.2428);
    model.instrument.tof_profile.gamma1 = gam1;
    if (gam1 > 0.0) model.instrument.family = ProfileFamily::tof_exponentials_pseudo_voigt;
    const std::vector<double> theta = values_of(initial_shape_parameters(model.instrument, UnitCell{5.463, 5.463, 5.463, 90, 90, 90}));
    PeakGroups groups;
    groups.reflections = {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}};
    groups.members = {{0}, {1}, {2}, {3}};
    std::vector<double> x;
    for (double t = 8000.0; t < 17000.0; t += 2.0) x.push_back(t);
    std::vector<ShapeTerm> terms = {ShapeTerm::a,    ShapeTerm::tof_zero, ShapeTerm::beta0, ShapeTerm::beta1,
                                    ShapeTerm::sig0, ShapeTerm::sig1,     ShapeTerm::sig2};
    if (gam1 > 0.0) terms.push_back(ShapeTerm::gam1);
    SCOPED_TRACE(gam1 > 0.0 ? "pseudo-Voigt" : "Gaussian");
    expect_jacobian_matches_differences(model, theta, groups, x, terms);
  }
}

// The metric of each Laue class's cell: the ties of metric_cell and which terms are free.
TEST(PatternModel, CellMetricsTieTheirTerms) {
  std::vector<double> theta(shape_term_count, 0.0);
  for (size_t i = 0; i < 6; ++i) theta[i] = std::vector<double>{5.0, 6.0, 7.0, 80.0, 100.0, 110.0}[i];
  const auto expect_cell = [&](CellMetric metric, const UnitCell& expected) {
    const UnitCell c = metric_cell(metric, theta);
    EXPECT_EQ(c.a, expected.a);
    EXPECT_EQ(c.b, expected.b);
    EXPECT_EQ(c.c, expected.c);
    EXPECT_EQ(c.alpha, expected.alpha);
    EXPECT_EQ(c.beta, expected.beta);
    EXPECT_EQ(c.gamma, expected.gamma);
  };
  expect_cell(CellMetric::cubic, {5, 5, 5, 90, 90, 90});
  expect_cell(CellMetric::tetragonal, {5, 5, 7, 90, 90, 90});
  expect_cell(CellMetric::hexagonal, {5, 5, 7, 90, 90, 120});
  expect_cell(CellMetric::orthorhombic, {5, 6, 7, 90, 90, 90});
  expect_cell(CellMetric::monoclinic_b, {5, 6, 7, 90, 100, 90});
  expect_cell(CellMetric::monoclinic_c, {5, 6, 7, 90, 90, 110});
  EXPECT_TRUE(independent_cell_term(CellMetric::monoclinic_b, ShapeTerm::beta));
  EXPECT_FALSE(independent_cell_term(CellMetric::monoclinic_b, ShapeTerm::gamma));
  EXPECT_FALSE(independent_cell_term(CellMetric::tetragonal, ShapeTerm::b));
  EXPECT_TRUE(independent_cell_term(CellMetric::tetragonal, ShapeTerm::c));
  EXPECT_FALSE(independent_cell_term(CellMetric::cubic, ShapeTerm::c));
}

}  // namespace
