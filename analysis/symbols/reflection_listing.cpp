/*
 * Lists one representative per set of Laue-equivalent reflections by mapping every index triple in
 * a cube to its highest-ranked equivalent and dropping repeats.
 */
#include "symbols/reflection_listing.h"

#include <algorithm>
#include <tuple>

namespace {

// Multiplies the index row vector by the matrix from the left (h R), so each new index sums over a
// column of r.
MillerIndex rotated(const MillerIndex& h, const ReciprocalRotation& r) {
  MillerIndex out{};
  for (int j = 0; j < 3; ++j) out[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
  return out;
}

// Larger is preferred: an hhl form, then an h -h l form with positive h, then a form
// with no negative index, then the larger indices.
auto listing_rank(const MillerIndex& m) {
  const bool equal_pair = m[0] == m[1];
  const bool opposite_pair = m[0] == -m[1] && m[0] > 0;
  const bool no_negative = m[0] >= 0 && m[1] >= 0 && m[2] >= 0;
  // Tuples compare left to right: (1,1,2) beats (-1,-1,2) on the third element. Ending with the
  // indices themselves leaves no ties between different reflections, so equivalents agree on one
  // winner if laue is a complete group.
  return std::make_tuple(equal_pair, opposite_pair, no_negative, m[0], m[1], m[2]);
}

}  // namespace

MillerIndex listed_member(const MillerIndex& hkl, const std::vector<ReciprocalRotation>& laue) {
  MillerIndex best = hkl;
  for (const ReciprocalRotation& r : laue) {
    const MillerIndex candidate = rotated(hkl, r);
    if (listing_rank(candidate) > listing_rank(best)) best = candidate;
  }
  return best;
}

std::vector<MillerIndex> listed_reflections(const std::vector<ReciprocalRotation>& laue, int32_t limit) {
  std::vector<MillerIndex> listed;
  for (int32_t h = -limit; h <= limit; ++h)
    for (int32_t k = -limit; k <= limit; ++k)
      for (int32_t l = -limit; l <= limit; ++l)
        if (h != 0 || k != 0 || l != 0) listed.push_back(listed_member({h, k, l}, laue));
  std::sort(listed.begin(), listed.end());
  // unique drops only adjacent repeats, so the sort must come first.
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  return listed;
}
