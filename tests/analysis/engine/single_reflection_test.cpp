// The closed forms of a one-group block against direct integration of their defining
// integral: ln(m·Z), Z = ∫₀^∞ I^k·exp(−I/m)/(k!·m^(k+1))·N(b; I, v) dI.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/single_reflection.h"
#include "quadrature.h"

namespace {

long double direct_log_mz(double v, double b, int k, double m) {
  const long double pi = std::acos(-1.0L);
  auto log_integrand = [&](long double I) -> long double {
    const long double prior = (k == 0 ? 0.0L : k * std::log(I)) - I / m - std::lgamma(k + 1.0L) - (k + 1) * std::log((long double)m);
    const long double likelihood = -0.5L * std::log(2 * pi * v) - (b - I) * (b - I) / (2.0L * v);
    return prior + likelihood;
  };
  // The integrand I^k·exp(−(I − b)²/(2v)) peaks below max(b, 0) + √(k·v); for a
  // strongly negative b it lives in a sliver v/|b| wide next to 0, which the fine grid
  // of this range resolves.
  const long double hi = std::fmax(b, 0.0) + std::sqrt((long double)k * v) + 40.0L * std::sqrt((long double)v);
  return std::log((long double)m) + log_integral(log_integrand, 0.0L, hi, 400000);
}

struct Case {
  double v, b;
  int k;
  double m;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "v=" << c.v << " b=" << c.b << " k=" << c.k << " m=" << c.m;
}

class SingleReflection : public testing::TestWithParam<Case> {};

TEST_P(SingleReflection, MatchesDirectIntegration) {
  const Case c = GetParam();
  const double value = single_reflection_integral(c.v, c.b, c.k, c.m);
  const long double expected = direct_log_mz(c.v, c.b, c.k, c.m);
  ASSERT_TRUE(std::isfinite(value));
  EXPECT_NEAR(value, expected, 1e-5);
}

// Exponential prior (k = 0) on both sides of λ = (v/m − b)/√(2v) = 10, where the
// logarithm of erfc is formed directly; gamma priors of overlap groups (k >= 1) over
// z = √v/m − b/√v from strongly positive (weak or negative b) to strongly negative
// (strong b), crossing the branches of the Weber function at z = 3 and z = −10.
INSTANTIATE_TEST_SUITE_P(
    ExponentialPrior, SingleReflection,
    testing::Values(Case{1.0, 0.0, 0, 10.0}, Case{4.0, 25.0, 0, 10.0}, Case{4.0, -5.0, 0, 10.0},
                    Case{100.0, 300.0, 0, 50.0}, Case{0.25, 2.0, 0, 1.0},
                    // λ just below and just above 10
                    Case{2.0, -28.2, 0, 100.0}, Case{2.0, -28.4, 0, 100.0},
                    // deep in the tail: erfc(λ) underflows a double
                    Case{0.25, -60.0, 0, 5.0}, Case{1.0, -400.0, 0, 20.0}));

INSTANTIATE_TEST_SUITE_P(
    GammaPrior, SingleReflection,
    testing::Values(Case{1.0, 0.0, 1, 10.0}, Case{4.0, -6.0, 1, 10.0}, Case{4.0, 1.0, 2, 10.0},
                    Case{9.0, 30.0, 2, 20.0}, Case{1.0, 20.0, 3, 5.0}, Case{25.0, 200.0, 5, 30.0},
                    Case{1.0, -2.9, 2, 10.0}, Case{1.0, -3.1, 2, 10.0},  // z = 3.0 and z = 3.2
                    Case{1.0, 9.9, 4, 10.0}, Case{1.0, 10.2, 4, 10.0},   // z = -9.8 and z = -10.1
                    Case{4.0, 80.0, 8, 40.0}, Case{1.0, 60.0, 12, 10.0},
                    // many overlapping members with weak intensities: z = 2.9 and z = 2.5
                    Case{1.0, -2.8, 12, 10.0}, Case{1.0, -2.4, 20, 10.0}, Case{1.0, -1.0, 25, 10.0}));

}  // namespace
