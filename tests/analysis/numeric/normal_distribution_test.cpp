// ln Φ, λ = φ/Φ and Φ⁻¹ against references in long double, far into both tails, where
// the orthant integrals of absent reflections live.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/normal_distribution.h"

namespace {

using Real = long double;

const Real log_sqrt_two_pi = 0.5L * std::log(2.0L * std::acos(-1.0L));

// S(x) = Φ(x)·|x|/φ(x) by its asymptotic series, summed to its smallest term.
Real mills_series(Real x) {
  const Real t = 1.0L / (x * x);
  Real term = 1.0L, sum = 1.0L;
  for (int j = 1; j < 400; ++j) {
    const Real next = -term * (2 * j - 1) * t;
    if (std::fabs(next) > std::fabs(term)) break;
    term = next;
    sum += term;
  }
  return sum;
}

Real reference_log_cdf(Real x) {
  if (x < -40.0L) return -0.5L * x * x - std::log(-x) - log_sqrt_two_pi + std::log(mills_series(x));
  if (x < 0.0L) return std::log(0.5L * std::erfc(-x / std::sqrt(2.0L)));
  return std::log1p(-0.5L * std::erfc(x / std::sqrt(2.0L)));
}

Real reference_hazard(Real x) {
  if (x < -40.0L) return -x / mills_series(x);
  return std::exp(-0.5L * x * x - log_sqrt_two_pi - reference_log_cdf(x));
}

double relative(Real value, Real reference) { return static_cast<double>(std::fabs((value - reference) / reference)); }

// The grid of the measurements: dense where erfc serves, sparse far out.
template <class F>
void over_grid(double from, double to, F&& check) {
  for (double x = from; x <= to; x += x < -50.0 ? 0.731 : 0.00913) check(x);
}

TEST(LogNormalCdf, RelativeErrorStaysAtTheRoundingFarIntoTheLowerTail) {
  over_grid(-1e4, -1.0, [](double x) { ASSERT_LT(relative(log_normal_cdf(x), reference_log_cdf(x)), 1e-15) << x; });
  over_grid(-1.0, 1.0, [](double x) {
    ASSERT_LT(std::fabs(log_normal_cdf(x) - reference_log_cdf(x)), 1e-15L) << x;
  });
  // Above 1, ln Φ(x) ≈ −Φ(−x): erfc's own accuracy and the rounding of x/√2.
  over_grid(1.0, 37.0, [](double x) { ASSERT_LT(relative(log_normal_cdf(x), reference_log_cdf(x)), 5e-13) << x; });
}

TEST(LogNormalCdf, ValuesWhereTheDistributionFunctionItselfUnderflows) {
  // Φ(−40) ≈ 3.7e-350 is below the smallest double; its logarithm is an ordinary number.
  EXPECT_NEAR(log_normal_cdf(-40.0), -804.6084420137538, 1e-12);
  EXPECT_NEAR(log_normal_cdf(-1e10) / -5e19, 1.0, 1e-15);
  EXPECT_EQ(log_normal_cdf(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(log_normal_cdf(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_TRUE(std::isnan(log_normal_cdf(std::nan(""))));
  // Where the two ways meet the values join.
  EXPECT_NEAR(log_normal_cdf(std::nextafter(-20.0, -21.0)), log_normal_cdf(-20.0), 1e-12);
}

TEST(NormalHazard, MatchesPhiOverPhiAndItsDerivative) {
  over_grid(-1e4, 8.0, [](double x) {
    const Real h = reference_hazard(x);
    ASSERT_LT(relative(normal_hazard(x), h), 1e-13) << x;
    // λ' = −λ·(x + λ); far out the reference forms x + λ from the series too.
    const Real dh = x < -40.0 ? (x / mills_series(x)) * (x * (mills_series(x) - 1.0L) / mills_series(x)) : -h * (x + h);
    ASSERT_LT(relative(normal_hazard_derivative(x), dh), 1e-10) << x;
  });
  EXPECT_EQ(truncated_normal_mean(3.0), normal_hazard(-3.0));
  // The mean of the standard normal truncated below at a lies above a, by
  // 1/a − 2/a³ + O(1/a⁵).
  for (double a : {5.0, 30.0, 1e3}) {
    EXPECT_GT(truncated_normal_mean(a), a);
    EXPECT_NEAR(truncated_normal_mean(a) - a, 1.0 / a - 2.0 / (a * a * a), 10.0 / std::pow(a, 5)) << a;
  }
}

TEST(NormalTails, BothSidesToTheirOwnRelativeAccuracy) {
  over_grid(-37.0, 37.0, [](double x) {
    const NormalTails t = normal_tails(x);
    ASSERT_LT(relative(t.lower, std::exp(reference_log_cdf(x))), 5e-13) << x;
    ASSERT_LT(relative(t.upper, std::exp(reference_log_cdf(-x))), 5e-13) << x;
  });
}

// The quantile x is judged by how far ln Φ(x) lies from the target, turned into an
// error in x by the slope λ(x), relative to max(1, |x|).
double quantile_error(double x, Real log_p) {
  return static_cast<double>(std::fabs((reference_log_cdf(x) - log_p) / reference_hazard(x)) / std::fmax(1.0, std::fabs(x)));
}

TEST(NormalQuantile, InvertsTheDistributionFunctionToFullPrecision) {
  for (double p = 1e-300; p < 0.5; p = p < 1e-6 ? p * 1.37 : p + 7.31e-5)
    ASSERT_LT(quantile_error(normal_quantile(p), std::log((Real)p)), 1e-15) << p;
  // The upper half through 1 − p, which is exact there.
  for (double p = 0.5; p < 1.0; p += 7.31e-5) {
    const double x = normal_quantile(p);
    ASSERT_LT(quantile_error(-x, std::log(1.0L - (Real)p)), 1e-15) << p;
  }
  EXPECT_NEAR(normal_quantile(0.975), 1.959963984540054, 1e-15);
  EXPECT_EQ(normal_quantile(0.5), 0.0);
  EXPECT_EQ(normal_quantile(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(normal_quantile(1.0), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(normal_quantile(std::nan(""))));
}

TEST(NormalQuantileOfLog, ReachesProbabilitiesFarBelowTheSmallestDouble) {
  for (double log_p = -1e5; log_p < 0.0; log_p += log_p < -800.0 ? 1.37 : 7.31e-4) {
    const double x = normal_quantile_of_log(log_p);
    ASSERT_LT(quantile_error(x, log_p), 1e-15) << log_p;
  }
  // Agrees with the quantile of the probability itself where both exist.
  for (double p : {1e-250, 1e-20, 0.01, 0.3, 0.7, 0.999999})
    EXPECT_NEAR(normal_quantile_of_log(std::log(p)), normal_quantile(p), 1e-13 * std::fmax(1.0, std::fabs(normal_quantile(p))));
  EXPECT_NEAR(normal_quantile_of_log(-1e300) / -std::sqrt(2e300), 1.0, 1e-15);
  EXPECT_EQ(normal_quantile_of_log(0.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(normal_quantile_of_log(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

}  // namespace
