// The portable uniform generator and the normal deviates built on it, against the
// recurrences written out afresh in 64-bit integers.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <vector>

#include "numeric/random_deviates.h"

namespace {

// The three congruential generators and the shuffle table, straight from their
// constants. The remainder is the mathematical one (never negative).
struct ReferenceUniform {
  int64_t ix1 = 0, ix2 = 0, ix3 = 0;
  double r[98] = {};

  static int64_t mod(int64_t value, int64_t m) { return ((value % m) + m) % m; }
  static double deviate(int64_t ix1, int64_t ix2) {
    return (static_cast<double>(ix1) + static_cast<double>(ix2) * (1.0 / 134456.0)) * (1.0 / 259200.0);
  }
  explicit ReferenceUniform(int64_t seed) {
    ix1 = mod(54773 - seed, 259200);
    ix1 = mod(7141 * ix1 + 54773, 259200);
    ix2 = mod(ix1, 134456);
    ix1 = mod(7141 * ix1 + 54773, 259200);
    ix3 = mod(ix1, 243000);
    for (int j = 1; j <= 97; ++j) {
      ix1 = mod(7141 * ix1 + 54773, 259200);
      ix2 = mod(8121 * ix2 + 28411, 134456);
      r[j] = deviate(ix1, ix2);
    }
  }
  double next() {
    ix1 = mod(7141 * ix1 + 54773, 259200);
    ix2 = mod(8121 * ix2 + 28411, 134456);
    ix3 = mod(4561 * ix3 + 51349, 243000);
    const int64_t j = 1 + (97 * ix3) / 243000;
    const double value = r[j];
    r[j] = deviate(ix1, ix2);
    return value;
  }
};

// Polar Box–Muller on the reference stream: y·fac first, then x·fac.
std::vector<double> reference_normals(int64_t seed, int count) {
  ReferenceUniform u(seed);
  std::vector<double> out;
  while (static_cast<int>(out.size()) < count) {
    double x, y, rsq;
    do {
      x = 2.0 * u.next() - 1.0;
      y = 2.0 * u.next() - 1.0;
      rsq = x * x + y * y;
    } while (!(rsq > 0.0 && rsq < 1.0));
    const double fac = std::sqrt(-2.0 * std::log(rsq) / rsq);
    out.push_back(y * fac);
    out.push_back(x * fac);
  }
  out.resize(count);
  return out;
}

TEST(Ran1, SeedMinus1000GivesTheStreamOfTheRecurrences) {
  // The first 97 draws empty the shuffle table filled at initialisation; the long run
  // checks that the refill keeps step.
  UniformGenerator g;
  ReferenceUniform reference(-1000);
  int32_t seed = -1000;
  for (int i = 0; i < 200000; ++i) {
    const double value = ran1(g, seed);
    ASSERT_EQ(value, reference.next()) << "draw " << i;
    ASSERT_EQ(seed, 1) << "the seed is set to 1 on initialisation and kept after";
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
  }
}

TEST(Ran1, NegativeSeedRestartsTheStream) {
  UniformGenerator g;
  int32_t seed = -1000;
  std::vector<double> first;
  for (int i = 0; i < 300; ++i) first.push_back(ran1(g, seed));
  seed = -1000;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(ran1(g, seed), first[i]) << "draw " << i;
  // Other seeds, other streams: enough of them that the starting states cover the
  // whole range of the first generator.
  for (int32_t start = -1; start >= -400; --start) {
    seed = start;
    ReferenceUniform other(start);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ran1(g, seed), other.next()) << "seed " << start << ", draw " << i;
  }
}

TEST(Ran1, FirstCallInitialisesWhateverTheSeed) {
  // A generator used for the first time starts from the seed even when it is not
  // negative; seeds beyond the first constant or at the end of the range give a
  // state in range and deviates in [0, 1).
  for (int64_t start : {int64_t{1}, int64_t{0}, int64_t{54773}, int64_t{100000}, int64_t{INT32_MAX}, int64_t{INT32_MIN}}) {
    UniformGenerator g;
    ReferenceUniform reference(start);
    int32_t seed = static_cast<int32_t>(start);
    for (int i = 0; i < 1000; ++i) {
      const double value = ran1(g, seed);
      ASSERT_EQ(value, reference.next()) << "seed " << start << ", draw " << i;
      ASSERT_GE(value, 0.0);
      ASSERT_LT(value, 1.0);
    }
    EXPECT_EQ(seed, 1);
  }
}

TEST(NormalDeviate, PairsOfTheReferenceStream) {
  NormalGenerator g;
  int32_t seed = -1000;
  const std::vector<double> expected = reference_normals(-1000, 100000);
  double sum = 0.0, sum_squares = 0.0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const double value = normal_deviate(g, seed);
    ASSERT_EQ(value, expected[i]) << "deviate " << i;
    sum += value;
    sum_squares += value * value;
  }
  // And they are standard normal: mean and variance within a few standard errors.
  const double n = static_cast<double>(expected.size());
  EXPECT_NEAR(sum / n, 0.0, 0.01);
  EXPECT_NEAR(sum_squares / n, 1.0, 0.02);
}

TEST(NormalDeviate, SpareSurvivesAReseed) {
  NormalGenerator g;
  int32_t seed = -1000;
  const std::vector<double> stream = reference_normals(-1000, 4);
  EXPECT_EQ(normal_deviate(g, seed), stream[0]);  // y·fac; x·fac is held
  EXPECT_TRUE(g.has_spare);
  seed = -1000;
  EXPECT_EQ(normal_deviate(g, seed), stream[1]);  // the spare of the old sequence
  EXPECT_EQ(seed, -1000) << "the spare is handed out without touching the generator";
  EXPECT_EQ(normal_deviate(g, seed), stream[0]);  // now the restarted stream
  EXPECT_EQ(seed, 1);
  EXPECT_EQ(normal_deviate(g, seed), stream[1]);
  EXPECT_EQ(normal_deviate(g, seed), stream[2]);
}

}  // namespace
