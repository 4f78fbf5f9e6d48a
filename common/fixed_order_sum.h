#pragma once
// Sums whose order is fixed, so that a result is the same to the last bit on every
// machine and at every optimisation level (the build forbids contracting a*b+c and
// reordering floating-point arithmetic).

#include <cstddef>

// Σ x_p·y_p over n terms in four running sums, joined as (s0 + s1) + (s2 + s3): one
// fixed order, and no chain of additions each waiting for the one before.
inline double dot_in_fixed_order(const double* x, const double* y, size_t n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  size_t p = 0;
  for (; p + 4 <= n; p += 4) {
    s0 += x[p] * y[p];
    s1 += x[p + 1] * y[p + 1];
    s2 += x[p + 2] * y[p + 2];
    s3 += x[p + 3] * y[p + 3];
  }
  for (; p < n; ++p) s0 += x[p] * y[p];
  return (s0 + s1) + (s2 + s3);
}
