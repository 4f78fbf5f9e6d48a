// The whole-pattern fit with free intensities on patterns of Gaussian peaks whose truth
// is known: it finds the width and the shift it started away from, every intensity
// within its standard deviation, the covariance of the intensities is the inverse of
// the normal matrix as a dense calculation gives it, and it reports a singular fit and
// one that runs out of cycles.

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "powder/chebyshev_background.h"
#include "powder/input_error.h"
#include "powder/intensity_fit.h"

namespace {

using namespace powder;

constexpr double pi = 3.14159265358979323846;

// Chebyshev polynomials at u = cos t are cos(k t).
TEST(ChebyshevBackground, PolynomialsAreCosinesOfMultipleAngles) {
  const ChebyshevBackground basis{10.0, 30.0, 9};
  for (double x : {10.0, 13.7, 20.0, 29.99, 30.0}) {
    std::vector<double> t;
    chebyshev_values(basis, x, t);
    ASSERT_EQ(t.size(), 9u);
    const double angle = std::acos(chebyshev_argument(basis, x));
    for (size_t k = 0; k < t.size(); ++k) EXPECT_NEAR(t[k], std::cos(static_cast<double>(k) * angle), 1e-12) << x;
  }
  EXPECT_DOUBLE_EQ(chebyshev_argument(basis, 10.0), -1.0);
  EXPECT_DOUBLE_EQ(chebyshev_argument(basis, 30.0), 1.0);
  EXPECT_NEAR(background_at(basis, {2.0, 0.0, 1.0}, 20.0), 2.0 - 1.0, 1e-15);  // T2(0) = −1
}

// Gaussian peaks of unit area at centre_j + shift, all of full width `width`: θ =
// (width, shift).
struct GaussianPeaks {
  std::vector<double> centre;
  const std::vector<double>* x = nullptr;
  double reach = 5.0;  // widths

  static double gauss(double offset, double width) {
    const double s = width / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    return std::exp(-0.5 * offset * offset / (s * s)) / (s * std::sqrt(2.0 * pi));
  }

  std::pair<size_t, size_t> window(double c, double width) const {
    size_t first = 0;
    while (first < x->size() && (*x)[first] < c - reach * width) ++first;
    size_t end = first;
    while (end < x->size() && (*x)[end] <= c + reach * width) ++end;
    return {first, end};
  }

  ShapeModel model() const {
    ShapeModel m;
    m.columns = [this](const std::vector<double>& theta, std::vector<ProfileColumn>& columns) {
      columns.clear();
      for (double c : centre) {
        const auto [first, end] = window(c + theta[1], theta[0]);
        ProfileColumn column{first, {}};
        for (size_t p = first; p < end; ++p) column.values.push_back(gauss((*x)[p] - c - theta[1], theta[0]));
        columns.push_back(std::move(column));
      }
    };
    // Central differences of each column, summed with the intensities.
    m.jacobian = [this](const std::vector<double>& theta, const std::vector<size_t>& free,
                        const std::vector<double>& intensity, std::vector<double>& jacobian) {
      jacobian.assign(x->size() * free.size(), 0.0);
      for (size_t a = 0; a < free.size(); ++a)
        for (size_t j = 0; j < centre.size(); ++j) {
          const auto [first, end] = window(centre[j] + theta[1], theta[0] * 1.2);
          for (size_t p = first; p < end; ++p) {
            std::vector<double> up = theta, down = theta;
            const double h = 1e-6;
            up[free[a]] += h;
            down[free[a]] -= h;
            const double d = (gauss((*x)[p] - centre[j] - up[1], up[0]) - gauss((*x)[p] - centre[j] - down[1], down[0])) /
                             (2.0 * h);
            jacobian[p * free.size() + a] += intensity[j] * d;
          }
        }
    };
    m.name = [](size_t j) { return "peak " + std::to_string(j + 1); };
    return m;
  }
};

// A small portable generator of normal deviates for the noise.
struct Noise {
  uint64_t state = 12345;
  double uniform() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
  }
  double normal() { return std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * pi * uniform()); }
};

struct SimulatedPattern {
  std::vector<double> x;
  GaussianPeaks peaks;
  std::vector<double> truth;
  FitPoints points;
  FitSettings settings;
};

// Twelve peaks on 20 to 80, two of them 0.6 widths apart, one absent, on a sloping
// background; width 0.5, shift 0.03; counting noise.
void simulate(SimulatedPattern& s, Noise noise = {}) {
  for (double x = 20.0; x <= 80.0; x += 0.05) s.x.push_back(x);
  s.peaks.x = &s.x;
  s.peaks.centre = {24.0, 29.0, 33.0, 33.3, 38.0, 44.0, 50.0, 55.5, 61.0, 66.0, 71.0, 76.0};
  s.truth = {400.0, 900.0, 600.0, 300.0, 0.0, 1200.0, 200.0, 700.0, 500.0, 800.0, 350.0, 650.0};
  const double width = 0.5, shift = 0.03;
  s.points.x = s.x;
  for (double x : s.x) {
    double y = 200.0 - 1.0 * (x - 20.0);
    for (size_t j = 0; j < s.truth.size(); ++j) y += s.truth[j] * GaussianPeaks::gauss(x - s.peaks.centre[j] - shift, width);
    const double observed = y + std::sqrt(y) * noise.normal();
    s.points.y.push_back(observed);
    s.points.weight.push_back(1.0 / y);
  }
  s.settings.background = {20.0, 80.0, 4};
}

std::vector<ShapeParameter> start(double width, double shift) {
  return {{"width", width, true, 0.05, 5.0}, {"shift", shift, true}};
}

TEST(IntensityFit, FindsTheWidthTheShiftAndEveryIntensity) {
  SimulatedPattern s;
  simulate(s);
  const FitResult fit = fit_pattern(s.points, s.peaks.model(), s.settings, start(0.6, -0.05));
  ASSERT_TRUE(fit.converged);
  EXPECT_LT(fit.cycles, 20);
  EXPECT_NEAR(fit.parameters[0].value, 0.5, 3.0 * fit.esd[0]);
  EXPECT_NEAR(fit.parameters[1].value, 0.03, 3.0 * fit.esd[1]);
  EXPECT_GT(fit.esd[0], 0.0);
  EXPECT_LT(fit.esd[0], 0.01);
  for (size_t j = 0; j < s.truth.size(); ++j)
    EXPECT_NEAR(fit.linear.intensity[j], s.truth[j], 3.5 * fit.covariance.sigma[j]) << "peak " << j + 1;
  EXPECT_NEAR(fit.reduced_chi_squared, 1.0, 0.1);
  EXPECT_EQ(fit.parameter_count, 12u + 4u + 2u);
  EXPECT_EQ(fit.weighted_points, s.x.size());
  // The close pair shares its counts: their intensities are strongly anticorrelated.
  ASSERT_GE(fit.covariance.following[2].size(), 1u);
  EXPECT_LT(fit.covariance.following[2][0], -0.3);
}

// The covariance is the intensity block of the inverse of the normal matrix of the
// intensities and the background, which a dense calculation gives as well, scaled by
// the reduced χ².
TEST(IntensityFit, CovarianceIsTheInverseOfTheNormalMatrix) {
  SimulatedPattern s;
  simulate(s);
  const ShapeModel model = s.peaks.model();
  const FitResult fit = fit_pattern(s.points, model, s.settings, start(0.5, 0.03));
  std::vector<ProfileColumn> columns;
  std::vector<double> theta = {fit.parameters[0].value, fit.parameters[1].value};
  model.columns(theta, columns);
  const size_t n = columns.size(), size = n + 4;
  Eigen::MatrixXd design = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(s.x.size()), static_cast<Eigen::Index>(size));
  for (size_t j = 0; j < n; ++j)
    for (size_t p = columns[j].first; p < columns[j].end(); ++p)
      design(static_cast<Eigen::Index>(p), static_cast<Eigen::Index>(j)) = columns[j].values[p - columns[j].first];
  std::vector<double> t;
  for (size_t p = 0; p < s.x.size(); ++p) {
    chebyshev_values(s.settings.background, s.x[p], t);
    for (size_t k = 0; k < 4; ++k) design(static_cast<Eigen::Index>(p), static_cast<Eigen::Index>(n + k)) = t[k];
  }
  const Eigen::VectorXd w = Eigen::Map<const Eigen::VectorXd>(s.points.weight.data(), static_cast<Eigen::Index>(s.x.size()));
  const Eigen::MatrixXd normal = design.transpose() * w.asDiagonal() * design;
  const Eigen::MatrixXd inverse = normal.inverse();
  for (size_t j = 0; j < n; ++j) {
    const auto jj = static_cast<Eigen::Index>(j);
    const double sigma = std::sqrt(inverse(jj, jj) * fit.reduced_chi_squared);
    EXPECT_NEAR(fit.covariance.sigma[j], sigma, 1e-9 * sigma);
    for (size_t k = 0; k < fit.covariance.following[j].size(); ++k) {
      const auto l = static_cast<Eigen::Index>(j + 1 + k);
      EXPECT_NEAR(fit.covariance.following[j][k], inverse(jj, l) / std::sqrt(inverse(jj, jj) * inverse(l, l)), 1e-9);
    }
    // Beyond the kept ones every correlation is below the floor.
    for (size_t l = j + 1 + fit.covariance.following[j].size(); l < n; ++l) {
      const auto ll = static_cast<Eigen::Index>(l);
      EXPECT_LT(std::fabs(inverse(jj, ll) / std::sqrt(inverse(jj, jj) * inverse(ll, ll))), 0.01);
    }
  }
}

// Reported as sums: the close pair (peaks 3 and 4, 0.6 widths apart) as one run, its
// intensity the sum of the two and its variance and covariances those of the sum.
TEST(IntensityFit, RunsAreReportedAsSums) {
  SimulatedPattern s;
  simulate(s);
  const FitResult single = fit_pattern(s.points, s.peaks.model(), s.settings, start(0.5, 0.03));
  s.settings.reported_runs = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
  const FitResult runs = fit_pattern(s.points, s.peaks.model(), s.settings, start(0.5, 0.03));
  ASSERT_EQ(runs.covariance.intensity.size(), 11u);
  EXPECT_NEAR(runs.covariance.intensity[2], single.linear.intensity[2] + single.linear.intensity[3], 1e-9);
  EXPECT_NEAR(runs.covariance.intensity[2], 600.0 + 300.0, 4.0 * runs.covariance.sigma[2]);
  EXPECT_EQ(runs.covariance.intensity[3], single.linear.intensity[4]);
  // var(a + b) = var a + var b + 2 cov(a, b), from the single intensities' covariance.
  const double sa = single.covariance.sigma[2], sb = single.covariance.sigma[3];
  const double sum = std::sqrt(sa * sa + sb * sb + 2.0 * single.covariance.following[2][0] * sa * sb);
  EXPECT_NEAR(runs.covariance.sigma[2], sum, 1e-9 * sum);
  // The sum is known far better than its parts.
  EXPECT_LT(runs.covariance.sigma[2], std::max(sa, sb));
  s.settings.reported_runs = {1, 1, 2};
  EXPECT_THROW(fit_pattern(s.points, s.peaks.model(), s.settings, start(0.5, 0.03)), std::invalid_argument);
}

// Two columns a thousandth of a width apart can still be fitted apart (their pivot is a
// few millionths of the diagonal), but a third within the same two thousandths is all
// but a combination of them and joins; columns 0.3 widths apart stay apart.
TEST(IntensityFit, IndistinguishableColumnsAreFound) {
  SimulatedPattern s;
  simulate(s);
  GaussianPeaks close = s.peaks;
  close.centre = {50.0, 50.0005, 50.001, 50.15, 60.0};
  std::vector<ProfileColumn> columns;
  close.model().columns({0.5, 0.0}, columns);
  EXPECT_EQ(indistinguishable_columns(s.points, columns, 0, 3, 1e-8), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(indistinguishable_columns(s.points, columns, 2, 5, 1e-8), (std::vector<bool>{false, false, false}));
}

// A peak whose points all carry no weight cannot be fitted: the message names it.
TEST(IntensityFit, AnIntensityWithoutPointsIsASingularFit) {
  SimulatedPattern s;
  simulate(s);
  for (size_t p = 0; p < s.x.size(); ++p)
    if (std::fabs(s.x[p] - 50.03) < 3.0) s.points.weight[p] = 0.0;
  try {
    fit_pattern(s.points, s.peaks.model(), s.settings, start(0.5, 0.03));
    FAIL() << "no error";
  } catch (const InputError& error) {
    EXPECT_NE(std::string(error.what()).find("singular"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("peak 7"), std::string::npos) << error.what();
  }
}

TEST(IntensityFit, RunningOutOfCyclesIsNotConvergence) {
  SimulatedPattern s;
  simulate(s);
  s.settings.most_cycles = 1;
  const FitResult fit = fit_pattern(s.points, s.peaks.model(), s.settings, start(0.8, -0.2));
  EXPECT_FALSE(fit.converged);
  EXPECT_EQ(fit.cycles, 1);
}

// A parameter held at its bound stays within it and the others still converge.
TEST(IntensityFit, BoundsHold) {
  SimulatedPattern s;
  simulate(s);
  std::vector<ShapeParameter> parameters = start(0.6, 0.0);
  parameters[1].upper = 0.0;  // the true shift 0.03 lies beyond
  const FitResult fit = fit_pattern(s.points, s.peaks.model(), s.settings, parameters);
  ASSERT_TRUE(fit.converged);
  EXPECT_EQ(fit.parameters[1].value, 0.0);
  EXPECT_NEAR(fit.parameters[0].value, 0.5, 0.02);
}

}  // namespace
