#include "engine/block_records.h"

namespace {

// The arrays a base integral and its symbol record both have, under the same names.
template <class Record>
void allocate_shared_arrays(Record& record, int32_t n, int32_t member_columns) {
  record.member_columns = member_columns;
  record.h = ivector(n);
  record.k = ivector(n);
  record.l = ivector(n);
  record.member_h = imatrix(n, member_columns);
  record.member_k = imatrix(n, member_columns);
  record.member_l = imatrix(n, member_columns);
  record.intensity = dvector(n);
  record.inverse_covariance = dmatrix(n, n);
  record.covariance = dmatrix(n, n);
  record.sampler_centre = dvector(n);
  record.sampler_slope = dvector(n);
}

}  // namespace

BaseIntegral allocate_base_integral(int32_t n, int32_t member_columns) {
  BaseIntegral base;
  base.n = n;
  allocate_shared_arrays(base, n, member_columns);
  base.member_count = ivector(n);
  return base;
}

SymbolIntegral allocate_symbol_integral(int32_t n, int32_t member_columns) {
  SymbolIntegral symbol;
  allocate_shared_arrays(symbol, n, member_columns);
  symbol.allowed_count = ivector(n);
  symbol.further_allowed = ivector(n);
  return symbol;
}

IntegralCacheEntry allocate_cache_entry(int32_t n) {
  IntegralCacheEntry entry;
  entry.n = n;
  entry.stored = 0;
  // A single group is integrated in closed form and never looks into the cache; its
  // entry holds no rows, which would cost more than all its other arrays together.
  if (n < 2) return entry;
  entry.keys = imatrix(cache_capacity, n);
  entry.values = dvector(cache_capacity);
  return entry;
}
