#pragma once
// Reading the reflection-intensity file (.hkl or .hkl_weight) and cutting it into
// blocks of correlated reflection groups, the base integrals.

#include <cstdint>

#include "input/analysis_records.h"

// Reads the file named in the run parameters, forms the blocks, and appends one
// BaseIntegral, SymbolIntegral and IntegralCacheEntry per accepted block to records.
// Returns nbase. Every failure stops the program with its message.
int32_t get_data(const RunParameters& params, BlockRecords& records);

// Empties records, so that another file can be read into them. The records give
// their arrays back by themselves when they go out of scope; this is for a caller
// that reuses one collection.
void release_block_records(BlockRecords& records);
