// The randomly shifted lattice: every coordinate strictly inside the cube, the same
// points on every call, and equal-weight integration far better than random points.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/quasi_random_points.h"

namespace {

TEST(ShiftedLattice, CoordinatesAreOddMultiplesOfTwoToTheMinus52) {
  const ShiftedLattice lattice = shifted_lattice(55, 10);
  std::vector<double> u(55);
  for (int r = 0; r < 10; ++r)
    for (uint64_t j = 1; j <= 500; ++j) {
      lattice_point(lattice, r, j, 55, u.data());
      for (double x : u) {
        ASSERT_GT(x, 0.0);
        ASSERT_LT(x, 1.0);
        const double scaled = std::ldexp(x, 52);
        ASSERT_EQ(scaled, std::floor(scaled)) << x;
        ASSERT_EQ(std::fmod(scaled, 2.0), 1.0) << x;
      }
    }
}

TEST(ShiftedLattice, SamePointsEveryTimeAndWhateverTheDimensions) {
  const ShiftedLattice small = shifted_lattice(3, 2), large = shifted_lattice(40, 12);
  EXPECT_EQ(shifted_lattice(3, 2).shift, small.shift);
  EXPECT_EQ(shifted_lattice(3, 2).step, small.step);
  std::vector<double> a(3), b(40);
  for (int r = 0; r < 2; ++r)
    for (uint64_t j : {1u, 2u, 1000u, 123457u}) {
      lattice_point(small, r, j, 3, a.data());
      lattice_point(large, r, j, 40, b.data());
      for (int d = 0; d < 3; ++d) EXPECT_EQ(a[d], b[d]) << r << " " << j << " " << d;
    }
  // The replicates are shifted apart.
  std::vector<double> first(40), second(40);
  lattice_point(large, 0, 7, 40, first.data());
  lattice_point(large, 1, 7, 40, second.data());
  for (int d = 0; d < 40; ++d) EXPECT_NE(first[d], second[d]) << d;
}

// f(u) = Π_d (1 + (u_d² − 1/3)/d) integrates to 1 over the cube; 4096 random points
// would leave a standard error of 4e-3 on it in ten dimensions.
TEST(ShiftedLattice, IntegratesASmoothFunctionFarBetterThanRandomPoints) {
  constexpr int dims = 10;
  const ShiftedLattice lattice = shifted_lattice(dims, 10);
  std::vector<double> u(dims);
  double worst = 0.0, mean_of_replicates = 0.0;
  for (int r = 0; r < 10; ++r) {
    double sum = 0.0;
    for (uint64_t j = 1; j <= 4096; ++j) {
      lattice_point(lattice, r, j, dims, u.data());
      double f = 1.0;
      for (int d = 0; d < dims; ++d) f *= 1.0 + (u[d] * u[d] - 1.0 / 3.0) / (d + 1);
      sum += f;
    }
    const double estimate = sum / 4096.0;
    worst = std::fmax(worst, std::fabs(estimate - 1.0));
    mean_of_replicates += estimate / 10.0;
  }
  EXPECT_LT(worst, 4e-4);
  EXPECT_LT(std::fabs(mean_of_replicates - 1.0), 1.5e-4);
}

}  // namespace
