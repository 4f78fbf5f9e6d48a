#pragma once
// The arrays of one block's records, made for n groups whose largest group has
// member_columns further members. Arrays that nothing fills at once start at zero, so
// that a run never depends on what the allocator left in them.

#include <cstdint>

#include "driver/analysis_records.h"

BaseIntegral allocate_base_integral(int32_t n, int32_t member_columns);
SymbolIntegral allocate_symbol_integral(int32_t n, int32_t member_columns);
IntegralCacheEntry allocate_cache_entry(int32_t n);
