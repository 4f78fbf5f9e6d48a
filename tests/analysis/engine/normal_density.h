#pragma once
// The log-density of a multivariate normal in long double, for the brute-force checks.

#include <cmath>
#include <vector>

// ln N(x; mean, C) for n <= 3, C given row-major.
inline long double log_normal_density(int n, const long double* x, const std::vector<double>& mean,
                                      const std::vector<double>& C) {
  // Inverse and determinant by cofactors: plenty for two or three dimensions.
  long double a[3][3] = {};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = C[i * n + j];
  long double inv[3][3] = {};
  long double det;
  if (n == 1) {
    det = a[0][0];
    inv[0][0] = 1 / det;
  } else if (n == 2) {
    det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    inv[0][0] = a[1][1] / det;
    inv[1][1] = a[0][0] / det;
    inv[0][1] = -a[0][1] / det;
    inv[1][0] = -a[1][0] / det;
  } else {
    det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
          a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
        inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
      }
  }
  long double q = 0.0L;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) q += (x[i] - mean[i]) * inv[i][j] * (x[j] - mean[j]);
  const long double pi = std::acos(-1.0L);
  return -0.5L * q - 0.5L * n * std::log(2 * pi) - 0.5L * std::log(det);
}
