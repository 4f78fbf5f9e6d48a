#include "block_fixture.h"

#include <algorithm>

#include "numeric/linear_algebra.h"

void append_block(BlockRecords& records, const std::vector<double>& C, const std::vector<double>& b,
                  const std::vector<GroupIndices>& groups) {
  const int n = static_cast<int>(b.size());
  int columns = 0;
  for (const GroupIndices& g : groups) columns = std::max(columns, static_cast<int>(g.further.size()));

  BaseIntegral base;
  base.n = n;
  base.h = ivector(1, n);
  base.k = ivector(1, n);
  base.l = ivector(1, n);
  base.member_count = ivector(1, n);
  base.member_columns = columns;
  base.member_h = imatrix(1, n, 1, columns);
  base.member_k = imatrix(1, n, 1, columns);
  base.member_l = imatrix(1, n, 1, columns);
  base.intensity = dvector(1, n);
  base.covariance = dmatrix(1, n, 1, n);
  base.inverse_covariance = dmatrix(1, n, 1, n);
  base.scratch1 = dvector(1, n);
  base.scratch2 = dvector(1, n);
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
    for (int j = 1; j <= n; ++j) base.covariance[i][j] = C[(i - 1) * n + (j - 1)];
  }
  DMatrix copy = dmatrix(1, n, 1, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) copy[i][j] = base.covariance[i][j];
  invert_with_log_det(copy, base.inverse_covariance, base.log_det_covariance, n);
  free_dmatrix(copy, 1, n, 1, n);

  SymbolIntegral symbol;
  symbol.h = ivector(1, n);
  symbol.k = ivector(1, n);
  symbol.l = ivector(1, n);
  symbol.member_columns = columns;
  symbol.member_h = imatrix(1, n, 1, columns);
  symbol.member_k = imatrix(1, n, 1, columns);
  symbol.member_l = imatrix(1, n, 1, columns);
  symbol.intensity = dvector(1, n);
  symbol.covariance = dmatrix(1, n, 1, n);
  symbol.inverse_covariance = dmatrix(1, n, 1, n);
  symbol.allowed_count = ivector(1, n);
  symbol.further_allowed = ivector(1, n);
  symbol.scratch1 = dvector(1, n);
  symbol.scratch2 = dvector(1, n);

  IntegralCacheEntry cache;
  cache.n = n;
  cache.keys = imatrix(1, cache_capacity, 1, n);
  cache.values = dvector(1, cache_capacity);

  records.base.items.push_back(base);
  records.symbol.items.push_back(symbol);
  records.cache.items.push_back(cache);
}

void release_fixture(BlockRecords& records) {
  for (BaseIntegral& b : records.base.items) {
    const int n = b.n, c = b.member_columns;
    free_ivector(b.h, 1, n);
    free_ivector(b.k, 1, n);
    free_ivector(b.l, 1, n);
    free_ivector(b.member_count, 1, n);
    free_imatrix(b.member_h, 1, n, 1, c);
    free_imatrix(b.member_k, 1, n, 1, c);
    free_imatrix(b.member_l, 1, n, 1, c);
    free_dvector(b.intensity, 1, n);
    free_dmatrix(b.covariance, 1, n, 1, n);
    free_dmatrix(b.inverse_covariance, 1, n, 1, n);
    free_dvector(b.scratch1, 1, n);
    free_dvector(b.scratch2, 1, n);
  }
  for (int32_t r = 1; r <= records.symbol.count(); ++r) {
    SymbolIntegral& s = records.symbol[r];
    const int n = records.base[r].n, c = s.member_columns;
    free_ivector(s.h, 1, n);
    free_ivector(s.k, 1, n);
    free_ivector(s.l, 1, n);
    free_imatrix(s.member_h, 1, n, 1, c);
    free_imatrix(s.member_k, 1, n, 1, c);
    free_imatrix(s.member_l, 1, n, 1, c);
    free_dvector(s.intensity, 1, n);
    free_dmatrix(s.covariance, 1, n, 1, n);
    free_dmatrix(s.inverse_covariance, 1, n, 1, n);
    free_ivector(s.allowed_count, 1, n);
    free_ivector(s.further_allowed, 1, n);
    free_dvector(s.scratch1, 1, n);
    free_dvector(s.scratch2, 1, n);
  }
  for (IntegralCacheEntry& e : records.cache.items) {
    free_imatrix(e.keys, 1, cache_capacity, 1, e.n);
    free_dvector(e.values, 1, cache_capacity);
  }
  records.base.items.clear();
  records.symbol.items.clear();
  records.cache.items.clear();
}
