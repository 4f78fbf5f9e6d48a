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

#include "input/reflection_list.h"
#include "engine/block_records.h"

// A reflection of a block that takes part in the scores, with what the evidence shows.
struct ScoredReflection {
  MillerIndex hkl;
  double intensity = 0.0;  // of its group, as the analysis takes it
  double sigma = 0.0;      // √C(i,i) of its block's covariance
  int32_t group = 0;       // running number of its group; the members of a group stand together
};

// The reflections of the blocks that take part in the scores (block_takes_part, with
// tol the accuracy of the run as a fraction), in file order, gathered once for all the
// symbols of a run.
std::vector<ScoredReflection> scored_reflections(const BlockRecords& records, double tol);

struct AbsentReflection {
  ScoredReflection reflection;
  bool shares_intensity = false;  // an allowed reflection of its group carries the same intensity
  double significance() const { return reflection.intensity / reflection.sigma; }
};

struct SymbolEvidence {
  int32_t absent_count = 0;                 // reflections declared absent
  std::vector<AbsentReflection> strongest;  // the most telling of them, strongest first
};

// Every reflection that the condition code declares absent is counted, and the `shown`
// strongest are kept: whole group absent before shared intensity, then larger I/σ;
// ties keep the file order.
SymbolEvidence absent_evidence(const std::vector<ScoredReflection>& reflections, const char* code, size_t shown);
