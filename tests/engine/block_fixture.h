#pragma once
// Hand-made blocks for the engine tests: a base integral with its symbol record and
// cache entry, built directly from a covariance matrix and observed intensities.

#include <vector>

#include "driver/analysis_records.h"

struct GroupIndices {
  int h, k, l;
  std::vector<std::vector<int>> further;  // further exactly overlapping members, {h, k, l} each
};

// Appends one block (covariance C, row-major n×n; observed intensities b) to records;
// release_block_records frees it.
void append_block(BlockRecords& records, const std::vector<double>& C, const std::vector<double>& b,
                  const std::vector<GroupIndices>& groups);
