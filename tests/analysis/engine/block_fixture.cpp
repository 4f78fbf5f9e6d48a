/*
 * Turns plain zero-based test data into the one-based arrays and records the engine works on.
 * block_arrays converts the covariance and derives its inverse and log determinant; append_block
 * moves those arrays into a base integral and adds the reflection indices. Each call extends the
 * base, symbol and cache lists together, so one index addresses the same block in all three.
 */
#include "block_fixture.h"

#include <algorithm>
#include <utility>

#include "numeric/linear_algebra.h"
#include "one_based_values.h"

BlockArrays block_arrays(const std::vector<double>& C, const std::vector<double>& b, const std::vector<int>& k) {
  BlockArrays a;
  const int n = a.n = static_cast<int>(b.size());
  std::vector<std::vector<double>> rows;
  // C must hold exactly n×n entries, or the last row would run past its end.
  for (auto row = C.begin(); row != C.end(); row += n) rows.emplace_back(row, row + n);
  a.C = one_based<OneBased>(rows);
  a.P = dmatrix(n, n);
  a.b = one_based<OneBased>(b);
  a.k = one_based<OneBased>(k);
  // The inversion gets a copy, so a.C keeps the covariance as given.
  DMatrix copy = leading_copy(a.C, n);
  invert_with_log_det(copy, a.P, a.log_det, n);
  return a;
}

void append_block(BlockRecords& records, const std::vector<double>& C, const std::vector<double>& b,
                  const std::vector<GroupIndices>& groups) {
  const int n = static_cast<int>(b.size());
  int columns = 0;
  std::vector<int> further;
  for (const GroupIndices& g : groups) {
    // The member arrays are as wide as the largest group needs.
    columns = std::max(columns, static_cast<int>(g.further.size()));
    further.push_back(static_cast<int>(g.further.size()));
  }
  BlockArrays arrays = block_arrays(C, b, further);

  BaseIntegral base = allocate_base_integral(n, columns);
  for (int i = 1; i <= n; ++i) {
    const GroupIndices& g = groups[i - 1];
    base.h[i] = g.h;
    base.k[i] = g.k;
    base.l[i] = g.l;
    for (int j = 1; j <= arrays.k[i]; ++j) {
      base.member_h[i][j] = g.further[j - 1][0];
      base.member_k[i][j] = g.further[j - 1][1];
      base.member_l[i][j] = g.further[j - 1][2];
    }
  }
  // Moved only now, since the loop above takes its bounds from arrays.k.
  base.member_count = std::move(arrays.k);
  base.intensity = std::move(arrays.b);
  base.covariance = std::move(arrays.C);
  base.inverse_covariance = std::move(arrays.P);
  base.log_det_covariance = arrays.log_det;

  records.base.push_back(std::move(base));
  records.symbol.push_back(allocate_symbol_integral(n, columns));
  records.cache.push_back(allocate_cache_entry(n));
}
