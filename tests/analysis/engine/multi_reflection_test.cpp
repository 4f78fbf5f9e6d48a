// The sampled evidence of blocks of two and three groups against brute-force
// integration of its defining integral,
//   mⁿ·Z = ∫_{I >= 0} N(I; b, C)·exp(−Σ I_i/m)·Π (I_i/m)^k_i/k_i! dI,
// which must lie within a few of the sampler's own reported relative errors.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "console_capture.h"
#include "engine/multi_reflection.h"
#include "engine/sampling_schemes.h"
#include "normal_density.h"
#include "numeric/program_stop.h"
#include "quadrature.h"

namespace {

struct Block {
  std::vector<double> C;  // row-major
  std::vector<double> b;
  std::vector<int> k;
  double m;
};

long double brute_force_log_mnz(const Block& block) {
  const int n = static_cast<int>(block.b.size());
  long double lo[3], hi[3];
  for (int i = 0; i < n; ++i) {
    lo[i] = 0.0L;
    hi[i] = std::fmax(block.b[i], 0.0) + 12.0L * std::sqrt((long double)block.C[i * n + i]);
  }
  auto log_f = [&](const long double* x) -> long double {
    long double v = log_normal_density(n, x, block.b, block.C);
    for (int i = 0; i < n; ++i) {
      v -= x[i] / block.m;
      if (block.k[i] > 0) v += block.k[i] * std::log(x[i] / block.m) - std::lgamma(block.k[i] + 1.0L);
    }
    return v;
  };
  return log_integral_box(log_f, n, lo, hi, n == 2 ? 500 : 60);
}

struct Sampled {
  double value;
  double relative_error;
  std::string method;
};

Sampled sample(const Block& block, int32_t max_iterations) {
  const BlockArrays a = block_arrays(block.C, block.b, block.k);
  EngineRun run;
  run.mean_prior = block.m;
  run.tol = 0.02;
  run.max_monte_iteration = max_iterations;
  const SampledIntegral s = multi_reflection_integral(run, a.n, a.C, a.b, a.k, a.P);
  return {s.log_value, s.relative_error, s.method};
}

struct Case {
  const char* name;
  Block block;
  std::set<std::string> possible_methods;  // the schemes the signs of b allow
};

const std::set<std::string> plain_or_positive = {"plain", "move pos intensities"};
const std::set<std::string> plain_or_negative = {"plain", "move neg intensities"};
const std::set<std::string> any_scheme = {"plain", "move neg intensities", "move pos intensities"};

std::vector<Case> cases() {
  return {
      {"strong_pair", {{16, 6, 6, 9}, {40, 30}, {0, 0}, 20}, plain_or_positive},
      {"weak_pair_strong_prior", {{25, -10, -10, 16}, {8, 3}, {0, 0}, 2}, plain_or_positive},
      {"both_negative", {{4, 1.5, 1.5, 4}, {-3, -2}, {0, 0}, 10}, plain_or_negative},
      {"negative_and_zero", {{4, -1, -1, 9}, {-2.5, 0}, {0, 0}, 8}, plain_or_negative},
      {"mixed_signs", {{9, -3, -3, 4}, {25, -4}, {0, 0}, 15}, any_scheme},
      {"overlap_groups", {{36, 12, 12, 25}, {50, 20}, {1, 2}, 20}, plain_or_positive},
      {"three_groups", {{9, 3, 1, 3, 16, -4, 1, -4, 4}, {30, -3, 10}, {1, 0, 0}, 12}, any_scheme},
  };
}

TEST(MultiReflectionIntegral, AgreesWithBruteForceWithinItsReportedError) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Sampled s = sample(c.block, 500000);
    const long double expected = brute_force_log_mnz(c.block);
    ASSERT_TRUE(std::isfinite(s.value));
    EXPECT_LE(s.relative_error, 2.0) << "converged runs reach the 2 percent tolerance";
    EXPECT_GT(s.relative_error, 0.0);
    EXPECT_NEAR(s.value, expected, 4.0 * s.relative_error / 100.0);
    EXPECT_TRUE(c.possible_methods.count(s.method)) << s.method;
  }
}

TEST(MultiReflectionIntegral, IterationLimitBelowTheConvergenceMinimumStillEstimates) {
  // Convergence is accepted from iteration 1000 on, so with a limit of 600 every
  // scheme runs to the limit and the one with the smallest variance is taken.
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Sampled s = sample(c.block, 600);
    const long double expected = brute_force_log_mnz(c.block);
    ASSERT_TRUE(std::isfinite(s.value));
    EXPECT_NEAR(s.value, expected, 4.0 * s.relative_error / 100.0 + 1e-12);
  }
}

TEST(MultiReflectionIntegral, SameBlockGivesTheSameBitsEveryTime) {
  // Every sampling run restarts the same uniform stream, so repeating a block
  // reproduces its value exactly (up to the spare normal deviate, which a run of an
  // even number of deviates always uses up).
  const Block block = cases()[0].block;
  const Sampled first = sample(block, 500000);
  const Sampled second = sample(block, 500000);
  EXPECT_EQ(first.value, second.value);
  EXPECT_EQ(first.relative_error, second.relative_error);
}

TEST(MultiReflectionIntegral, SchemeWithoutAcceptedSamplesIsNeverChosen) {
  // Far below zero compared with its errors, no sample of the plain scheme is ever
  // non-negative; the negative scheme centres at 0 and supplies the estimate.
  const Block block{{1, 0.2, 0.2, 1}, {-40, -35}, {0, 0}, 10};
  for (int32_t limit : {2000, 600}) {
    const Sampled s = sample(block, limit);
    EXPECT_EQ(s.method, "move neg intensities");
    EXPECT_NEAR(s.value, brute_force_log_mnz(block), 4.0 * s.relative_error / 100.0);
  }
}

TEST(CalculateExtraVector, CountMismatchStops) {
  IVector flags = ivector(2);
  flags[1] = 1;
  flags[2] = 0;
  DMatrix P = dmatrix(2, 2);
  DVector g = dvector(2), e = dvector(2);
  P[1][1] = P[2][2] = 1.0;
  P[1][2] = P[2][1] = 0.0;
  g[1] = g[2] = 1.0;
  EXPECT_STDOUT_STOP(calculate_extra_vector(2, 2, flags, P, g, e), "Error in calculate_extra_vector() in sample\n\n");
}

}  // namespace
