#include "common/reflection_listing.h"

#include <algorithm>
#include <tuple>

namespace {

Hkl rotated(const Hkl& h, const ReciprocalRotation& r) {
  Hkl out{};
  for (int j = 0; j < 3; ++j) out[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
  return out;
}

// Larger is preferred: an hhl form, then an h -h l form with positive h, then a form
// with no negative index, then the larger indices.
auto listing_rank(const Hkl& m) {
  const bool equal_pair = m[0] == m[1];
  const bool opposite_pair = m[0] == -m[1] && m[0] > 0;
  const bool no_negative = m[0] >= 0 && m[1] >= 0 && m[2] >= 0;
  return std::make_tuple(equal_pair, opposite_pair, no_negative, m[0], m[1], m[2]);
}

}  // namespace

Hkl listed_member(const Hkl& hkl, const std::vector<ReciprocalRotation>& laue) {
  Hkl best = hkl;
  for (const ReciprocalRotation& r : laue) {
    const Hkl candidate = rotated(hkl, r);
    if (listing_rank(candidate) > listing_rank(best)) best = candidate;
  }
  return best;
}

std::vector<Hkl> listed_reflections(const std::vector<ReciprocalRotation>& laue, int32_t limit) {
  std::vector<Hkl> listed;
  for (int32_t h = -limit; h <= limit; ++h)
    for (int32_t k = -limit; k <= limit; ++k)
      for (int32_t l = -limit; l <= limit; ++l)
        if (h != 0 || k != 0 || l != 0) listed.push_back(listed_member({h, k, l}, laue));
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  return listed;
}
