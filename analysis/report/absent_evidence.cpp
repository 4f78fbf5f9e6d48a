/*
 * Collects the reflections that a symbol's conditions forbid, counting them and keeping the
 * strongest. The records are first flattened into a list where reflections with a common intensity
 * stand side by side under one group number. That list does not depend on the symbol, so one list
 * serves any number of codes; the test of a code walks it group by group and relies on that
 * adjacency.
 */
#include "report/absent_evidence.h"

#include <algorithm>
#include <cmath>

#include "engine/base_integrals.h"
#include "symbols/reflection_conditions.h"

namespace {

bool stronger(const AbsentReflection& a, const AbsentReflection& b) {
  // An intensity shared with an allowed reflection may belong to that one, so it ranks below every
  // unshared one, whatever its significance.
  if (a.shares_intensity != b.shares_intensity) return !a.shares_intensity;
  return a.significance() > b.significance();
}

// Keeps the `shown` strongest seen so far, strongest first; a reflection only as strong
// as a kept one goes behind it, so ties keep the order of the file.
void keep_if_strong(std::vector<AbsentReflection>& kept, const AbsentReflection& candidate, size_t shown) {
  const auto place = std::find_if(kept.begin(), kept.end(),
                                  [&](const AbsentReflection& k) { return stronger(candidate, k); });
  // With shown = 0 this returns on the empty list, so nothing is kept.
  if (place == kept.end() && kept.size() >= shown) return;
  kept.insert(place, candidate);
  if (kept.size() > shown) kept.pop_back();
}

bool absent(const ScoredReflection& r, const char* code) {
  return reflection_allowed(r.hkl.h, r.hkl.k, r.hkl.l, code) == 0;
}

}  // namespace

std::vector<ScoredReflection> scored_reflections(const BlockRecords& records, double tol) {
  std::vector<ScoredReflection> reflections;
  int32_t group = 0;
  for (const BaseIntegral& base : records.base) {
    if (!block_takes_part(base, tol)) continue;
    for (int32_t i = 1; i <= base.n; ++i) {
      const double intensity = base.intensity[i];
      const double sigma = std::sqrt(base.covariance[i][i]);
      // Runs on across blocks, so neighbouring groups of different blocks never merge.
      ++group;
      reflections.push_back({{base.h[i], base.k[i], base.l[i]}, intensity, sigma, group});
      for (int32_t j = 1; j <= base.member_count[i]; ++j)
        reflections.push_back({{base.member_h[i][j], base.member_k[i][j], base.member_l[i][j]}, intensity, sigma, group});
    }
  }
  return reflections;
}

SymbolEvidence absent_evidence(const std::vector<ScoredReflection>& reflections, const char* code, size_t shown) {
  SymbolEvidence evidence;
  for (size_t first = 0, end = 0; first < reflections.size(); first = end) {
    size_t absent_here = 0;
    for (end = first; end < reflections.size() && reflections[end].group == reflections[first].group; ++end)
      absent_here += absent(reflections[end], code) ? 1 : 0;
    if (absent_here == 0) continue;
    evidence.absent_count += static_cast<int32_t>(absent_here);
    // With 2 of 3 reflections absent, 2 < 3 marks both as sharing; with all 3 absent none is.
    const bool shares = absent_here < end - first;
    for (size_t r = first; r < end; ++r)
      if (absent(reflections[r], code)) keep_if_strong(evidence.strongest, {reflections[r], shares}, shown);
  }
  return evidence;
}
