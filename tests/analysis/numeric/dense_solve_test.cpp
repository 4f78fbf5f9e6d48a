// Gaussian elimination with partial pivoting on the small systems of Newton's method.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/dense_solve.h"

namespace {

std::vector<double> times(int n, const std::vector<double>& a, const std::vector<double>& x) {
  std::vector<double> r(n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r[i] += a[i * n + j] * x[j];
  return r;
}

TEST(SolveDenseSystem, RecoversTheSolutionWhereAPivotMustBeExchanged) {
  // A zero first pivot, and the symmetric indefinite shape of a saddle-point Hessian.
  const std::vector<double> cases[] = {
      {0, 2, 1, 0, 2, 1, 0, 3, 1, 0, 4, 1, 0, 3, 1, 5},
      {-2, 0.5, -1, 0, 0.5, -3, 0, -1, -1, 0, 0.2, 0, 0, -1, 0, 0.4},
  };
  const std::vector<double> x = {1.5, -2.0, 0.25, 3.0};
  for (const std::vector<double>& matrix : cases) {
    std::vector<double> a = matrix, r = times(4, matrix, x);
    ASSERT_TRUE(solve_dense_system(4, a, r));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], x[i], 1e-14) << i;
  }
}

TEST(SolveDenseSystem, ReportsASingularMatrix) {
  std::vector<double> a = {1, 2, 3, 2, 4, 6, 0, 1, 1}, r = {1, 2, 3};
  EXPECT_FALSE(solve_dense_system(3, a, r));
  std::vector<double> nan_matrix = {std::nan(""), 1, 1, 1}, r2 = {1, 1};
  EXPECT_FALSE(solve_dense_system(2, nan_matrix, r2));
}

}  // namespace
