#pragma once
// Hand-made blocks for the engine tests: the arrays of a block built directly from a
// covariance matrix and observed intensities, and a base integral with its symbol
// record and cache entry made of them.

#include <vector>

#include "engine/block_records.h"

// The arrays of a block of n groups: covariance C, its inverse P, observed intensities
// b and further members k of each group.
struct BlockArrays {
  int n = 0;
  DMatrix C, P;
  DVector b;
  IVector k;
  double log_det = 0.0;  // ln det C
};

// From row-major C (n×n), b and k (n entries each).
BlockArrays block_arrays(const std::vector<double>& C, const std::vector<double>& b, const std::vector<int>& k);

struct GroupIndices {
  int h, k, l;
  std::vector<std::vector<int>> further;  // further exactly overlapping members, {h, k, l} each
};

// Appends one block (covariance C, row-major n×n; observed intensities b) to records.
void append_block(BlockRecords& records, const std::vector<double>& C, const std::vector<double>& b,
                  const std::vector<GroupIndices>& groups);
