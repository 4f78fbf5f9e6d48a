/*
 * Tallies, over the blocks accurate enough to be scored, the reflections that a condition code
 * forbids, and keeps a short ranked list of those that contradict it most. Each group is unpacked
 * into a flat list and every member is tested against the code. Each forbidden member then goes
 * through a bounded insertion, so no full list is ever built or sorted.
 */
#include "driver/absent_evidence.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_run.h"
#include "symbols/reflection_conditions.h"

namespace {

bool stronger(const AbsentReflection& a, const AbsentReflection& b) {
  // Sharing is compared before I/σ: an unshared reflection at 2 ranks ahead of a shared one at 50.
  if (a.shares_intensity != b.shares_intensity) return !a.shares_intensity;
  return a.significance() > b.significance();
}

// Keeps the `shown` strongest seen so far, strongest first; a reflection only as strong
// as a kept one goes behind it, so ties keep the order of the file.
void keep_if_strong(std::vector<AbsentReflection>& kept, const AbsentReflection& candidate, size_t shown) {
  const auto place = std::find_if(kept.begin(), kept.end(),
                                  [&](const AbsentReflection& k) { return stronger(candidate, k); });
  // With shown = 3 and kept I/σ of 9, 5, 5, a candidate at 5 is dropped here, while one at 7 goes
  // in second and pushes out the last 5.
  if (place == kept.end() && kept.size() >= shown) return;
  kept.insert(place, candidate);
  if (kept.size() > shown) kept.pop_back();
}

// Group i of the block: its first reflection, then its further members.
void group_reflections(const BaseIntegral& base, int32_t i, std::vector<MillerIndex>& group) {
  group.clear();
  group.push_back({base.h[i], base.k[i], base.l[i]});
  for (int32_t j = 1; j <= base.member_count[i]; ++j)
    group.push_back({base.member_h[i][j], base.member_k[i][j], base.member_l[i][j]});
}

}  // namespace

SymbolEvidence absent_evidence(const BlockRecords& records, double tol, const char* code, size_t shown) {
  SymbolEvidence evidence;
  std::vector<MillerIndex> group;
  std::vector<bool> absent;
  for (const BaseIntegral& base : records.base) {
    if (!within_tolerance(base.relative_error, tol)) continue;
    for (int32_t i = 1; i <= base.n; ++i) {
      group_reflections(base, i, group);
      absent.assign(group.size(), false);
      size_t absent_here = 0;
      for (size_t r = 0; r < group.size(); ++r) {
        const MillerIndex& m = group[r];
        absent[r] = reflection_allowed(m.h, m.k, m.l, code) == 0;
        absent_here += absent[r] ? 1 : 0;
      }
      if (absent_here == 0) continue;
      evidence.absent_count += static_cast<int32_t>(absent_here);
      // Known only once the whole group is tested, hence the second loop: with 2 of 3 members
      // absent, both are marked as sharing.
      const bool shares = absent_here < group.size();
      for (size_t r = 0; r < group.size(); ++r)
        if (absent[r])
          keep_if_strong(evidence.strongest,
                         {group[r], base.intensity[i], std::sqrt(base.covariance[i][i]), shares}, shown);
    }
  }
  return evidence;
}
