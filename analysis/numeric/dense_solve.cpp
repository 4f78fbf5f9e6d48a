/*
 * Elimination carries r along with the rows, so the factors need no second pass, and back
 * substitution then turns r into x in place.
 */
#include "numeric/dense_solve.h"

#include <cmath>
#include <utility>

bool solve_dense_system(int n, std::vector<double>& a, std::vector<double>& r) {
  auto at = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * n + j]; };
  for (int col = 0; col < n; ++col) {
    // The largest pivot of the column, the first of equal ones.
    int pivot = col;
    for (int i = col + 1; i < n; ++i)
      if (std::fabs(at(i, col)) > std::fabs(at(pivot, col))) pivot = i;
    // The negated test also fails a NaN on the diagonal, which no comparison above can displace.
    if (!(std::fabs(at(pivot, col)) > 0.0)) return false;
    if (pivot != col) {
      for (int j = 0; j < n; ++j) std::swap(at(col, j), at(pivot, j));
      std::swap(r[col], r[pivot]);
    }
    for (int i = col + 1; i < n; ++i) {
      const double f = at(i, col) / at(col, col);
      if (f == 0.0) continue;
      // Entries under the pivot stay stale; back substitution reads only the upper triangle.
      for (int j = col + 1; j < n; ++j) at(i, j) -= f * at(col, j);
      r[i] -= f * r[col];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    double sum = r[i];
    for (int j = i + 1; j < n; ++j) sum -= at(i, j) * r[j];
    r[i] = sum / at(i, i);
  }
  return true;
}
