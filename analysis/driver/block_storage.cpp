/*
 * Makes and releases the arrays of a block's three records: base integral, symbol record and cache
 * entry. Indices start at 1, and a release passes the same bounds as the allocation, so the sizes
 * must stay unchanged in the records in between. The arrays common to base and symbol records go
 * through one pair of templates; an array added to the allocating one needs its counterpart in the
 * releasing one.
 */
#include "driver/block_storage.h"

#include "driver/reflection_data.h"

namespace {

template <class T>
void set_zero(IndexedVector<T> v, long n) {
  for (long i = 1; i <= n; ++i) v[i] = T{};
}

// Clears row by row. With columns = 0, as when no group has a further member, nothing is written.
template <class T>
void set_zero(IndexedMatrix<T> m, long rows, long columns) {
  for (long i = 1; i <= rows; ++i) set_zero(m[i], columns);
}

// The arrays a base integral and its symbol record both have, under the same names.
template <class Record>
void allocate_shared_arrays(Record& record, int32_t n, int32_t member_columns) {
  // Kept in the record because release_shared_arrays needs it as the column bound.
  record.member_columns = member_columns;
  record.h = ivector(1, n);
  record.k = ivector(1, n);
  record.l = ivector(1, n);
  record.member_h = imatrix(1, n, 1, member_columns);
  record.member_k = imatrix(1, n, 1, member_columns);
  record.member_l = imatrix(1, n, 1, member_columns);
  // This array, the two matrices and h, k, l are not cleared here: build_base_integral fills them
  // at once for a base integral, and allocate_symbol_integral clears them for a symbol record.
  record.intensity = dvector(1, n);
  record.inverse_covariance = dmatrix(1, n, 1, n);
  record.covariance = dmatrix(1, n, 1, n);
  record.scratch1 = dvector(1, n);
  record.scratch2 = dvector(1, n);
  // Groups may have fewer further members than the widest one. With 3 columns, a group with one
  // further member fills column 1, and columns 2 and 3 keep these zeros.
  set_zero(record.member_h, n, member_columns);
  set_zero(record.member_k, n, member_columns);
  set_zero(record.member_l, n, member_columns);
  set_zero(record.scratch1, n);
  set_zero(record.scratch2, n);
}

template <class Record>
void release_shared_arrays(Record& record, int32_t n) {
  const int32_t columns = record.member_columns;
  free_ivector(record.h, 1, n);
  free_ivector(record.k, 1, n);
  free_ivector(record.l, 1, n);
  free_imatrix(record.member_h, 1, n, 1, columns);
  free_imatrix(record.member_k, 1, n, 1, columns);
  free_imatrix(record.member_l, 1, n, 1, columns);
  free_dvector(record.intensity, 1, n);
  free_dmatrix(record.inverse_covariance, 1, n, 1, n);
  free_dmatrix(record.covariance, 1, n, 1, n);
  free_dvector(record.scratch1, 1, n);
  free_dvector(record.scratch2, 1, n);
}

}  // namespace

// The contents of member_count are left to the caller, which must set an entry for each of the n
// groups.
BaseIntegral allocate_base_integral(int32_t n, int32_t member_columns) {
  BaseIntegral base;
  base.n = n;
  allocate_shared_arrays(base, n, member_columns);
  base.member_count = ivector(1, n);
  return base;
}

SymbolIntegral allocate_symbol_integral(int32_t n, int32_t member_columns) {
  SymbolIntegral symbol;
  allocate_shared_arrays(symbol, n, member_columns);
  symbol.allowed_count = ivector(1, n);
  symbol.further_allowed = ivector(1, n);
  // Everything the engine works in starts at zero.
  set_zero(symbol.h, n);
  set_zero(symbol.k, n);
  set_zero(symbol.l, n);
  set_zero(symbol.intensity, n);
  set_zero(symbol.covariance, n, n);
  set_zero(symbol.inverse_covariance, n, n);
  set_zero(symbol.allowed_count, n);
  set_zero(symbol.further_allowed, n);
  return symbol;
}

IntegralCacheEntry allocate_cache_entry(int32_t n) {
  IntegralCacheEntry entry;
  entry.n = n;
  // Set before the early return below, so that an entry without rows also has a defined count.
  entry.stored = 0;
  // A single group is integrated in closed form and never looks into the cache; its
  // entry holds no rows, which would cost more than all its other arrays together.
  if (n < 2) return entry;
  // One row of n integers for each cached value: a block of 3 groups gets cache_capacity rows of
  // 3.
  entry.keys = imatrix(1, cache_capacity, 1, n);
  entry.values = dvector(1, cache_capacity);
  set_zero(entry.keys, cache_capacity, n);
  set_zero(entry.values, cache_capacity);
  return entry;
}

// The base records are cleared only at the end, since the symbol loop still takes n from them.
// Emptying all three lists also means that a second call finds nothing to free.
void release_block_records(BlockRecords& records) {
  for (BaseIntegral& base : records.base.items) {
    release_shared_arrays(base, base.n);
    free_ivector(base.member_count, 1, base.n);
  }
  // A symbol record has the n of its base integral.
  for (int32_t r = 1; r <= records.symbol.count(); ++r) {
    SymbolIntegral& symbol = records.symbol[r];
    const int32_t n = records.base[r].n;
    release_shared_arrays(symbol, n);
    free_ivector(symbol.allowed_count, 1, n);
    free_ivector(symbol.further_allowed, 1, n);
  }
  for (IntegralCacheEntry& entry : records.cache.items) {
    // Mirrors the early return in allocate_cache_entry; the two limits must change together.
    if (entry.n < 2) continue;
    free_imatrix(entry.keys, 1, cache_capacity, 1, entry.n);
    free_dvector(entry.values, 1, cache_capacity);
  }
  records.base.items.clear();
  records.symbol.items.clear();
  records.cache.items.clear();
}
