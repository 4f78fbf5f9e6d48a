#pragma once
// Which member of a set of symmetry-equivalent reflections a reflection list gives.
//
// A refinement program lists one reflection of each set that the Laue class makes
// equivalent. The condition codes of the catalogue test a diagonal zone only in its
// forms with equal indices (h h l; for the hexagonal h -h 0 l family its three members),
// so a list that is to be judged by them must give such a reflection in one of those
// forms: of the equivalent reflections the one with h = k is chosen, failing that the
// one with h = -k and h > 0, failing that one with no negative index; among several,
// the one with the largest h, then k, then l.

#include <array>
#include <cstdint>
#include <vector>

// The Miller indices h k l of one reflection, as the symmetry tables take them.
using Hkl = std::array<int32_t, 3>;

// An integer rotation acting on a reflection as a row vector: h' = h R. For symmetry
// operators that act on fractional coordinates as x' = R x this is the same matrix.
using ReciprocalRotation = std::array<std::array<int32_t, 3>, 3>;

// The listed member of h's set of equivalent reflections under the rotations of a Laue
// group (the rotations of a point group together with their negatives; the identity
// among them).
Hkl listed_member(const Hkl& hkl, const std::vector<ReciprocalRotation>& laue);

// The listed members of every set with at least one member in |h|, |k|, |l| <= limit,
// 0 0 0 left out, in ascending order of h, k, l. Members of sets that a hexagonal
// rotation takes beyond the limit may themselves lie beyond it.
std::vector<Hkl> listed_reflections(const std::vector<ReciprocalRotation>& laue, int32_t limit);
