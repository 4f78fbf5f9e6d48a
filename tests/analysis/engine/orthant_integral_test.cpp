// The orthant integral of a block against independent high-accuracy values of
//   mⁿ·Z = ∫_{I >= 0} Π_i (I_i/m)^k_i/k_i!·exp(−I_i/m) · N(b; I, C) dI
// (tests/engine/evidence_references.h): two groups by nested adaptive quadrature, up
// to 55 groups on covariances of one common factor (any signs of correlation, near
// singular ones included) by a one-dimensional integral of closed forms. The estimate
// must lie within three of its own reported errors of the reference, and reach the
// accuracy asked, a tenth of the 2 percent TOL the front end writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "engine/multi_reflection.h"
#include "engine/orthant_integral.h"
#include "evidence_references.h"

namespace {

constexpr double goal = 2e-3;          // TOL/10 for TOL = 2 percent
constexpr int64_t point_limit = 500000;  // the front end's max_monte_iteration

struct Checked {
  double value, error;
  long double reference;
};

Checked check_against(const BlockArrays& a, double m, long double reference) {
  const OrthantEstimate e = orthant_estimate(a.n, a.C, a.b, a.k, m, goal, point_limit);
  return {e.log_value, e.relative_error, reference};
}

void expect_within_error(const char* name, const Checked& c) {
  std::printf("%-36s ln(mⁿZ) %.10g, reference %.10Lg, relative error %.2e, off by %.2f errors\n", name, c.value,
              c.reference, c.error, c.error > 0.0 ? static_cast<double>((c.value - c.reference) / c.error) : 0.0);
  EXPECT_LE(c.error, goal) << "reached the accuracy asked";
  // A relative error of the integral is an absolute error of its logarithm; the
  // rounding of a logarithm of thousands adds its own few units.
  EXPECT_NEAR(c.value, c.reference, 3.0 * c.error + 1e-12 * std::fabs(c.reference));
}

// The covariance diag(d) + w·wᵀ, row-major.
std::vector<double> one_factor_covariance(const std::vector<double>& d, const std::vector<double>& w) {
  const size_t n = d.size();
  std::vector<double> C(n * n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) C[i * n + j] = w[i] * w[j] + (i == j ? d[i] : 0.0);
  return C;
}

struct TwoGroupCase {
  const char* name;
  std::vector<double> C, b;
  std::vector<int> k;
  double m;
};

TEST(OrthantIntegral, TwoGroupsAgainstNestedAdaptiveQuadrature) {
  const TwoGroupCase cases[] = {
      {"strong_pair", {16, 6, 6, 9}, {40, 30}, {0, 0}, 20},
      {"overlap_groups", {36, 12, 12, 25}, {50, 20}, {1, 2}, 20},
      {"weak_against_the_prior", {25, -10, -10, 16}, {8, 3}, {0, 0}, 2},
      {"mixed_signs", {9, -3, -3, 4}, {25, -4}, {0, 1}, 15},
      // Absent reflections observed far below zero: ln(m²Z) near −800 and −12000.
      {"far_below_zero", {100, 30, 30, 100}, {-400, -380}, {0, 0}, 20},
      {"far_below_zero_overlaps", {1, 0.6, 0.6, 1}, {-150, -140}, {2, 1}, 5},
      // Correlations of ±0.9999: the conditional variance is 2e-4 of the marginal.
      {"near_singular_positive", {4, 3.9996, 3.9996, 4}, {6, 5}, {0, 0}, 10},
      {"near_singular_negative", {9, -11.9988, -11.9988, 16}, {10, -2}, {1, 0}, 10},
      // Poorly determined groups, as at high angle: σ far above m.
      {"sigma_far_above_m", {250000, -150000, -150000, 400000}, {60, -30}, {0, 0}, 100},
  };
  for (const TwoGroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockArrays a = block_arrays(c.C, c.b, c.k);
    expect_within_error(c.name, check_against(a, c.m, two_group_log_mnz(c.C, c.b, c.k, c.m)));
  }
}

struct OneFactorCase {
  const char* name;
  std::vector<double> d, w, b;
  std::vector<int> k;
  double m;
};

// n groups of a common factor: loadings of alternating or equal sign, observations
// that rise and fall as along a pattern, with every period-th one far below zero and
// overlap groups where asked.
OneFactorCase pattern_case(const char* name, int n, double sign, double d_scale, int negative_period,
                           int overlap_period, double m) {
  OneFactorCase c{name, {}, {}, {}, {}, m};
  for (int i = 0; i < n; ++i) {
    c.d.push_back(d_scale * (4.0 + 3.0 * std::cos(i)));
    c.w.push_back((i % 2 == 1 ? sign : 1.0) * (2.0 + std::sin(1.3 * i)));
    c.b.push_back(negative_period > 0 && i % negative_period == 2 ? -60.0 - 5.0 * i : 30.0 + 20.0 * std::sin(0.9 * i));
    c.k.push_back(overlap_period > 0 && i % overlap_period == 1 ? 1 + i % 3 : 0);
  }
  return c;
}

TEST(OrthantIntegral, UpToFiftyFiveGroupsAgainstTheOneFactorIntegral) {
  std::vector<OneFactorCase> cases = {
      pattern_case("three_alternating", 3, -1.0, 1.0, 0, 0, 20),
      pattern_case("five_with_absent_and_overlaps", 5, -1.0, 1.0, 5, 4, 20),
      pattern_case("ten_equal_signs", 10, 1.0, 1.0, 4, 3, 15),
      pattern_case("twenty_near_singular", 20, -1.0, 1e-3, 5, 0, 20),
      pattern_case("thirty_five_overlaps", 35, -1.0, 1.0, 0, 2, 25),
      // Two of its overlap groups are also observed far below zero.
      pattern_case("fifty_five", 55, -1.0, 1.0, 5, 4, 20),
      pattern_case("fifty_five_equal_signs_no_overlaps", 55, 1.0, 0.5, 3, 0, 20),
  };
  // A diagonal covariance: the product of 55 one-group integrals, ln(mⁿZ) near −50000.
  OneFactorCase diagonal = pattern_case("fifty_five_diagonal", 55, 1.0, 1.0, 4, 4, 10);
  for (double& w : diagonal.w) w = 0.0;
  cases.push_back(diagonal);
  for (const OneFactorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockArrays a = block_arrays(one_factor_covariance(c.d, c.w), c.b, c.k);
    expect_within_error(c.name, check_against(a, c.m, one_factor_log_mnz(c.d, c.w, c.b, c.k, c.m)));
  }
}

TEST(OrthantIntegral, TheTwoReferencesAgreeOnTwoGroups) {
  // Both constructions of the reference on the same block, to far below the errors
  // they judge.
  const std::vector<double> d = {9, 16}, w = {3, -2};
  for (const std::vector<double>& b : {std::vector<double>{40, 25}, {-400, -380}, {2, -3}})
    for (const std::vector<int>& k : {std::vector<int>{0, 0}, {1, 2}}) {
      const std::vector<double> C = one_factor_covariance(d, w);
      EXPECT_NEAR(one_factor_log_mnz(d, w, b, k, 20), two_group_log_mnz(C, b, k, 20), 1e-11L) << b[0] << " " << k[0];
    }
}

TEST(OrthantIntegral, SameBlockGivesTheSameBitsAndTheOrderOfTheGroupsDoesNotMatter) {
  const OneFactorCase c = pattern_case("ten", 10, -1.0, 1.0, 4, 3, 15);
  const BlockArrays a = block_arrays(one_factor_covariance(c.d, c.w), c.b, c.k);
  const OrthantEstimate first = orthant_estimate(a.n, a.C, a.b, a.k, c.m, goal, point_limit);
  const OrthantEstimate again = orthant_estimate(a.n, a.C, a.b, a.k, c.m, goal, point_limit);
  EXPECT_EQ(first.log_value, again.log_value);
  EXPECT_EQ(first.relative_error, again.relative_error);
  EXPECT_EQ(first.points, again.points);
  // The groups in reverse: the same integral, found along another path.
  OneFactorCase reversed = c;
  for (auto* v : {&reversed.d, &reversed.w, &reversed.b}) std::reverse(v->begin(), v->end());
  std::reverse(reversed.k.begin(), reversed.k.end());
  const BlockArrays r = block_arrays(one_factor_covariance(reversed.d, reversed.w), reversed.b, reversed.k);
  const OrthantEstimate other = orthant_estimate(r.n, r.C, r.b, r.k, c.m, goal, point_limit);
  EXPECT_NEAR(other.log_value, first.log_value, 3.0 * std::hypot(first.relative_error, other.relative_error));
}

TEST(OrthantIntegral, PointsDoubleUntilTheGoalOrTheLimit) {
  const OneFactorCase c = pattern_case("twenty", 20, -1.0, 1.0, 5, 4, 20);
  const BlockArrays a = block_arrays(one_factor_covariance(c.d, c.w), c.b, c.k);
  const int64_t first_round = orthant_replicates * orthant_first_points;
  // A goal of 0 is never met: the points double while the next round fits the limit,
  // and the last round takes what it leaves (640, ..., 40960, then 50000).
  const OrthantEstimate limited = orthant_estimate(a.n, a.C, a.b, a.k, c.m, 0.0, 50000);
  EXPECT_EQ(limited.points, 50000);
  // A goal met on the way stops the doubling there.
  const OrthantEstimate met = orthant_estimate(a.n, a.C, a.b, a.k, c.m, 0.02, 50000);
  EXPECT_LE(met.relative_error, 0.02);
  EXPECT_LT(met.points, 50000);
  EXPECT_EQ(met.points % first_round, 0);
  EXPECT_GT(limited.relative_error, 0.0);
  // The first round runs whatever the limit, and its error is larger.
  const OrthantEstimate one_round = orthant_estimate(a.n, a.C, a.b, a.k, c.m, 0.0, 1);
  EXPECT_EQ(one_round.points, first_round);
  EXPECT_GT(one_round.relative_error, limited.relative_error);
  const long double reference = one_factor_log_mnz(c.d, c.w, c.b, c.k, c.m);
  EXPECT_NEAR(one_round.log_value, reference, 3.0 * one_round.relative_error);
  EXPECT_NEAR(limited.log_value, reference, 3.0 * limited.relative_error);
}

TEST(OrthantIntegral, FillsTheRecordOfTheSamplerInItsUnits) {
  const BlockArrays a = block_arrays({16, 6, 6, 9}, {40, 30}, {0, 1});
  EngineRun run;
  run.mean_prior = 20.0;
  run.tol = 0.02;
  run.max_monte_iteration = 500000;
  const SampledIntegral s = orthant_integral(run, a.n, a.C, a.b, a.k);
  const OrthantEstimate e = orthant_estimate(a.n, a.C, a.b, a.k, 20.0, 0.002, 500000);
  EXPECT_EQ(s.log_value, e.log_value);
  EXPECT_EQ(s.relative_error, 100.0 * e.relative_error) << "percent";
  EXPECT_EQ(std::string(s.method), "orthant");
  // The centre is the mean b − C1/m of the normal whose orthant is integrated, the
  // slope the 1/m the completed square absorbed.
  EXPECT_DOUBLE_EQ(s.centre[1], 40.0 - 22.0 / 20.0);
  EXPECT_DOUBLE_EQ(s.centre[2], 30.0 - 15.0 / 20.0);
  EXPECT_EQ(s.slope[1], 1.0 / 20.0);
  EXPECT_EQ(s.slope[2], 1.0 / 20.0);
}

// C_ij = s_i·s_j·ρ^|i−j|, s_i = 3 + i/2: neighbours correlated as along a pattern.
std::vector<double> chain_covariance(int n, double rho) {
  std::vector<double> C(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) C[i * n + j] = (3.0 + 0.5 * i) * (3.0 + 0.5 * j) * std::pow(rho, std::abs(i - j));
  return C;
}

TEST(OrthantIntegral, AgreesWithTheSamplerWhereverTheSamplerConverges) {
  int compared = 0;
  for (int n : {2, 3, 5, 8, 12})
    for (double rho : {0.5, -0.45, 0.8}) {
      std::vector<double> b;
      std::vector<int> k;
      for (int i = 0; i < n; ++i) {
        b.push_back(30.0 + 25.0 * std::sin(0.7 * i) + (i % 4 == 1 ? -35.0 : 0.0));
        k.push_back(i % 5 == 3 ? 1 : 0);
      }
      const BlockArrays a = block_arrays(chain_covariance(n, rho), b, k);
      EngineRun run;
      run.mean_prior = 20.0;
      run.tol = 0.02;
      run.max_monte_iteration = 500000;
      const SampledIntegral sampled = multi_reflection_integral(run, a.n, a.C, a.b, a.k, a.P);
      if (!within_tolerance(sampled.relative_error, run.tol)) continue;
      ++compared;
      const OrthantEstimate e = orthant_estimate(a.n, a.C, a.b, a.k, 20.0, goal, point_limit);
      EXPECT_NEAR(e.log_value, sampled.log_value, 4.0 * std::hypot(sampled.relative_error / 100.0, e.relative_error))
          << "n " << n << " rho " << rho;
    }
  EXPECT_GE(compared, 8) << "the sampler converged on most of these blocks";
}

}  // namespace
