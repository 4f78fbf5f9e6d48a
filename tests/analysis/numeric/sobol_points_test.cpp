// The digitally shifted Sobol points: every coordinate strictly inside the cube, each
// replicate's first 2^m points a net in every coordinate, the same points on every
// construction whatever the number of dimensions, and equal-weight integration far
// better than random points.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/sobol_points.h"

namespace {

TEST(SobolPoints, CoordinatesAreOddMultiplesOfTwoToTheMinus53InsideTheCube) {
  ShiftedSobolPoints points(55, 10);
  std::vector<double> u(55);
  for (int j = 0; j < 500; ++j) {
    points.next_point();
    for (int r = 0; r < 10; ++r) {
      points.shifted(r, u.data());
      for (double x : u) {
        ASSERT_GT(x, 0.0);
        ASSERT_LT(x, 1.0);
        const double scaled = std::ldexp(x, 53);
        ASSERT_EQ(scaled, std::floor(scaled)) << x;
        ASSERT_EQ(std::fmod(scaled, 2.0), 1.0) << x;
      }
    }
  }
}

// A digital shift keeps the net: the first 2^m points of every replicate put exactly
// one point into each of the 2^m equal intervals of every coordinate.
TEST(SobolPoints, EachReplicatesFirstPowerOfTwoPointsFillEveryIntervalOnce) {
  constexpr int dims = 40, m = 10, count = 1 << m;
  ShiftedSobolPoints points(dims, 3);
  std::vector<std::vector<std::vector<int>>> filled(3, std::vector<std::vector<int>>(dims, std::vector<int>(count)));
  std::vector<double> u(dims);
  for (int j = 0; j < count; ++j) {
    points.next_point();
    for (int r = 0; r < 3; ++r) {
      points.shifted(r, u.data());
      for (int d = 0; d < dims; ++d) ++filled[r][d][static_cast<size_t>(std::floor(u[d] * count))];
    }
  }
  for (int r = 0; r < 3; ++r)
    for (int d = 0; d < dims; ++d)
      for (int k = 0; k < count; ++k) ASSERT_EQ(filled[r][d][k], 1) << "replicate " << r << " dimension " << d;
}

TEST(SobolPoints, SamePointsEveryTimeWhateverTheDimensionsAndShiftedApart) {
  ShiftedSobolPoints small(3, 2), again(3, 2), large(40, 12);
  std::vector<double> a(3), b(3), c(40);
  for (int j = 0; j < 1000; ++j) {
    small.next_point();
    again.next_point();
    large.next_point();
    for (int r = 0; r < 2; ++r) {
      small.shifted(r, a.data());
      again.shifted(r, b.data());
      large.shifted(r, c.data());
      for (int d = 0; d < 3; ++d) {
        ASSERT_EQ(a[d], b[d]);
        ASSERT_EQ(a[d], c[d]) << j << " " << r << " " << d;
      }
    }
  }
  std::vector<double> first(40), second(40);
  large.shifted(0, first.data());
  large.shifted(1, second.data());
  for (int d = 0; d < 40; ++d) EXPECT_NE(first[d], second[d]) << d;
}

// f(u) = Π_d (1 + (u_d² − 1/3)/d) integrates to 1 over the cube; 4096 random points
// would leave a standard error of 4e-3 on it in ten dimensions.
TEST(SobolPoints, IntegrateASmoothFunctionFarBetterThanRandomPoints) {
  constexpr int dims = 10, replicates = 10, count = 4096;
  ShiftedSobolPoints points(dims, replicates);
  std::vector<double> u(dims), sums(replicates);
  for (int j = 0; j < count; ++j) {
    points.next_point();
    for (int r = 0; r < replicates; ++r) {
      points.shifted(r, u.data());
      double f = 1.0;
      for (int d = 0; d < dims; ++d) f *= 1.0 + (u[d] * u[d] - 1.0 / 3.0) / (d + 1);
      sums[r] += f;
    }
  }
  double worst = 0.0, mean = 0.0;
  for (double s : sums) {
    worst = std::fmax(worst, std::fabs(s / count - 1.0));
    mean += s / count / replicates;
  }
  EXPECT_LT(worst, 4e-4);
  EXPECT_LT(std::fabs(mean - 1.0), 1.5e-4);
}

}  // namespace
