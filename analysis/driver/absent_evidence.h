#pragma once
// The reflections of the data that an extinction symbol declares absent, and those of
// them that speak most strongly against it.
//
// Under the symbol the true intensity of an absent reflection is 0. How far its
// observed intensity stands above 0, in standard deviations (I/σ), is what the data
// hold against the symbol: for an isolated reflection the log-evidence ratio falls
// roughly as ½(I/σ)² once I/σ is large. A reflection that shares its intensity with a
// reflection of its group (exact overlap) that the symbol allows is weak evidence
// whatever its I/σ, since the allowed one can carry the intensity; such reflections
// rank after those whose whole group is absent.

#include <cstdint>
#include <vector>

#include "driver/reflection_list.h"
#include "engine/block_records.h"

struct AbsentReflection {
  MillerIndex hkl;
  double intensity = 0.0;  // of its group, as the analysis takes it
  double sigma = 0.0;      // √C(i,i) of its block's covariance
  bool shares_intensity = false;  // an allowed reflection of its group carries the same intensity
  double significance() const { return intensity / sigma; }
};

struct SymbolEvidence {
  int32_t absent_count = 0;                  // reflections of the scored blocks declared absent
  std::vector<AbsentReflection> strongest;   // the most telling of them, strongest first
};

// Over the blocks that take part in the scores (relative error within tol, a fraction),
// in file order: every reflection that the condition code declares absent is counted,
// and the `shown` strongest are kept (whole group absent before shared intensity, then
// larger I/σ; ties keep the file order).
SymbolEvidence absent_evidence(const BlockRecords& records, double tol, const char* code, size_t shown);
