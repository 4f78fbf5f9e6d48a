/*
 * Builds one block from plain vectors: it converts the 0-based input to the 1-based arrays of the
 * base integral, derives the inverse covariance and log determinant, then appends the three
 * records.
 */
#include "block_fixture.h"

#include <algorithm>

#include "driver/block_storage.h"
#include "numeric/linear_algebra.h"

void append_block(BlockRecords& records, const std::vector<double>& C, const std::vector<double>& b,
                  const std::vector<GroupIndices>& groups) {
  // The length of b sets the block size: groups needs at least n entries and C n×n.
  const int n = static_cast<int>(b.size());
  int columns = 0;
  for (const GroupIndices& g : groups) columns = std::max(columns, static_cast<int>(g.further.size()));

  BaseIntegral base = allocate_base_integral(n, columns);
  for (int i = 1; i <= n; ++i) {
    const GroupIndices& g = groups[i - 1];
    base.h[i] = g.h;
    base.k[i] = g.k;
    base.l[i] = g.l;
    base.member_count[i] = static_cast<int>(g.further.size());
    for (int j = 1; j <= base.member_count[i]; ++j) {
      base.member_h[i][j] = g.further[j - 1][0];
      base.member_k[i][j] = g.further[j - 1][1];
      base.member_l[i][j] = g.further[j - 1][2];
    }
    base.intensity[i] = b[i - 1];
    // Row-major lookup: with n = 3, i = 2 and j = 3 read C[5].
    for (int j = 1; j <= n; ++j) base.covariance[i][j] = C[(i - 1) * n + (j - 1)];
  }
  // The inversion gets a scratch matrix, so base.covariance still holds C afterwards.
  DMatrix copy = dmatrix(1, n, 1, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) copy[i][j] = base.covariance[i][j];
  invert_with_log_det(copy, base.inverse_covariance, base.log_det_covariance, n);
  free_dmatrix(copy, 1, n, 1, n);

  // One push per list keeps a block at the same index in all three, provided they started equally
  // long.
  records.base.items.push_back(base);
  records.symbol.items.push_back(allocate_symbol_integral(n, columns));
  records.cache.items.push_back(allocate_cache_entry(n));
}
