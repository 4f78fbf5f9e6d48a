// The sampled integrals are fixed bit for bit by the stream of normal deviates and by
// the order of the floating-point operations. These values come from drawing one
// deviate at a time exactly as the sampling scheme is written; a faster sampler must
// reproduce them, and leave the random stream where that one leaves it, since the
// spare deviate it holds begins the next block.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "engine/multi_reflection.h"

namespace {

struct SampledBlock {
  const char* name;
  std::vector<double> C;  // row-major
  std::vector<double> b;
  std::vector<int> k;
  double m;
  int32_t limit;
  double value, relative_error;
  const char* method;
};

// C_ij = s_i·s_j·ρ^|i−j| with s_i = 3 + i/2: neighbours correlated as in a powder pattern.
std::vector<double> chain_covariance(int n, double rho) {
  std::vector<double> C(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) C[i * n + j] = (3.0 + 0.5 * i) * (3.0 + 0.5 * j) * std::pow(rho, std::abs(i - j));
  return C;
}

double sample(EngineRun& run, const BlockArrays& a, double& relative_error, std::string& method) {
  const SampledIntegral s = multi_reflection_integral(run, a.n, a.C, a.b, a.k, a.P);
  relative_error = s.relative_error;
  method = s.method;
  return s.log_value;
}

std::vector<SampledBlock> blocks_in_run_order() {
  std::vector<double> b70(70);
  std::vector<int> k70(70);
  for (int i = 0; i < 70; ++i) {
    b70[i] = 150.0 + 40.0 * std::sin(0.7 * i);
    k70[i] = i % 9 == 4 ? 1 : 0;
  }
  return {
      // Ten groups with negative, zero and overlapping ones: more deviates than one
      // batch, and an odd count, so the next block starts with the spare.
      {"ten_groups", chain_covariance(10, 0.6), {12, 3, -2, 25, 7, 0, 15, -1, 9, 30}, {0, 1, 0, 0, 2, 0, 0, 0, 1, 0},
       10, 500000, -0x1.09853aa287feep+4, 0x1.fffb40d8a3d4fp+0, "move neg intensities"},
      {"strong_pair", {16, 6, 6, 9}, {40, 30}, {0, 0}, 20, 500000, -0x1.b979aaa901af1p+1, 0x1.00850760ecbd4p+0,
       "plain"},
      {"mixed_signs", {9, -3, -3, 4}, {25, -4}, {0, 0}, 15, 500000, -0x1.50605120430b6p+2, 0x1.fff2083ff2d69p+0,
       "move pos intensities"},
      {"overlap_groups", {36, 12, 12, 25}, {50, 20}, {1, 2}, 20, 500000, -0x1.a8156ecc150fcp+1,
       0x1.9f5ff53801f62p-1, "plain"},
      {"both_negative", {4, 1.5, 1.5, 4}, {-3, -2}, {0, 0}, 10, 500000, -0x1.f0bda5e880bb6p+1, 0x1.fff6962657641p+0,
       "move neg intensities"},
      // Seventy groups, more than a batch of deviates per sample, run to its limit.
      {"seventy_groups_at_limit", chain_covariance(70, 0.5), b70, k70, 25, 600, -0x1.7b2d23b938552p+8,
       0x1.40b27afe3432p+6, "plain"},
  };
}

TEST(SamplerStream, ReproducesTheOneDeviateAtATimeValuesAndStreamPosition) {
  EngineRun run;
  run.tol = 0.02;
  for (const SampledBlock& block : blocks_in_run_order()) {
    SCOPED_TRACE(block.name);
    const BlockArrays arrays = block_arrays(block.C, block.b, block.k);
    run.mean_prior = block.m;
    run.max_monte_iteration = block.limit;
    double relative_error = 0.0;
    std::string method;
    const double value = sample(run, arrays, relative_error, method);
    EXPECT_EQ(value, block.value);
    EXPECT_EQ(relative_error, block.relative_error);
    EXPECT_EQ(method, block.method);
  }
  EXPECT_EQ(run.random.uniform.ix1, 151118);
  EXPECT_EQ(run.random.uniform.ix2, 82307);
  EXPECT_EQ(run.random.uniform.ix3, 174353);
  EXPECT_TRUE(run.random.has_spare);
  EXPECT_EQ(run.random.spare, -0x1.3a7d2dad99501p+0);

  // The shuffle table too must be the one of that position: every sampling run
  // restarts the stream at seed -1000, so a fresh stream drawn to the same three
  // generator states holds the same table.
  NormalGenerator replay;
  int32_t seed = -1000;
  for (int64_t drawn = 0; drawn < 10000000; ++drawn) {
    normal_deviate(replay, seed);
    if (replay.uniform.ix1 == run.random.uniform.ix1 && replay.uniform.ix2 == run.random.uniform.ix2 &&
        replay.uniform.ix3 == run.random.uniform.ix3)
      break;
  }
  EXPECT_EQ(std::memcmp(replay.uniform.table, run.random.uniform.table, sizeof replay.uniform.table), 0);
}

TEST(SamplerStream, WideBlockLeavesTheStreamWhereOneAtATimeLeavesIt) {
  // 150 groups, every third one weak, so that most samples are rejected early and a
  // run can end with most deviates of its last batches unused. The stream positions
  // after runs of 1 to 60 iterations, folded into one checksum, come from drawing one
  // deviate at a time.
  const int n = 150;
  std::vector<double> b(n);
  std::vector<int> k(n);
  for (int i = 0; i < n; ++i) {
    b[i] = i % 3 == 0 ? 1.0 : 150.0 + 40.0 * std::sin(0.7 * i);
    k[i] = i % 9 == 4 ? 1 : 0;
  }
  const BlockArrays arrays = block_arrays(chain_covariance(n, 0.5), b, k);
  EngineRun run;
  run.tol = 0.02;
  run.mean_prior = 25;
  uint64_t checksum = 1469598103934665603ull;  // FNV-1a over the positions
  auto fold = [&checksum](uint64_t v) { checksum = (checksum ^ v) * 1099511628211ull; };
  for (int32_t limit = 1; limit <= 60; ++limit) {
    run.max_monte_iteration = limit;
    double relative_error = 0.0;
    std::string method;
    sample(run, arrays, relative_error, method);
    fold(static_cast<uint32_t>(run.random.uniform.ix1));
    fold(static_cast<uint32_t>(run.random.uniform.ix2));
    fold(static_cast<uint32_t>(run.random.uniform.ix3));
    fold(run.random.has_spare);
  }
  EXPECT_EQ(checksum, 0xd8e074bfd65c22c2ull);
}

TEST(OverlapWeight, PowerOneGivesTheNumberItself) {
  // The weight of a group of two exactly overlapping reflections multiplies by x/m in
  // place of pow(x/m, 1). That is the same number wherever pow errs by less than half
  // a unit in the last place, which this checks on the platform's pow: random
  // non-negative doubles of every exponent, subnormal ones included, and the edges.
  std::vector<double> values = {0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(), 1.0, 0.5, 2.0, 0x1.fffffffffffffp-1};
  std::mt19937_64 bits(20061);
  for (int i = 0; i < 2000000; ++i) {
    double y = 0.0;
    const uint64_t pattern = bits() & 0x7fffffffffffffffull;  // sign cleared
    std::memcpy(&y, &pattern, sizeof y);
    if (std::isfinite(y)) values.push_back(y);
  }
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  int64_t different = 0;
  for (double y : values)
    if (std::pow(y, 1) != y) ++different;
  EXPECT_EQ(different, 0);
}

}  // namespace
