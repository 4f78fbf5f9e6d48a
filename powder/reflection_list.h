#pragma once
// The reflections of a cell in a range of d-spacings for a space group, one of each set
// of equivalent reflections, from gemmi's symmetry tables (Debian package gemmi-dev):
// the group's operations give the Laue class (the rotations with their negatives),
// whose images of h k l are its equivalents, their number (the order of the class over
// that of the rotations that leave h k l in place) its multiplicity, and the
// systematic absences (a centring vector, or an operation that leaves h k l in place,
// shifting its phase).
//
// The member of each set is the one a listing gives (common/reflection_listing.h),
// so that the analysis's conditions read it as they read a refinement's list. A set
// belongs to the range when one of its members' spacings (powder/unit_cell.h) lies
// in it, and is listed with the spacing of the listed member; the two differ by a few
// units in the last place at most.
//
// Every failure is a powder::InputError saying what to check.

#include <gemmi/symmetry.hpp>

#include <string>
#include <vector>

#include "common/reflection_listing.h"
#include "powder/unit_cell.h"

namespace powder {

// The space group of a name gemmi's tables know: a Hermann–Mauguin symbol with or
// without blanks ("P n m a", "Pnma", "P 21/c", "P 1 21/c 1"), with a setting or
// origin choice after a colon ("I 41/a:2", "R -3 c:H"); a short symbol takes the
// tables' first setting. InputError naming the symbol for any other.
const gemmi::SpaceGroup& space_group_named(const std::string& name);

struct ListedReflection {
  Hkl hkl{};
  int multiplicity = 0;  // members of the set (Friedel mates included)
  double d = 0.0;        // Å
  bool absent = false;   // systematically absent in the group
};

// The largest search the listing makes: (2n + 1)³ index triples with n the longest
// edge over d_min, rounded up, plus 1; 0.7 s here, for a cell edge of 100 Å down to
// d = 0.44 Å.
constexpr double most_index_triples = 1.0e8;

// Every set of reflections equivalent in the group's Laue class with a member of
// d_min ≤ d ≤ d_max (Å), 0 0 0 left out, absent ones included (marked), sorted by
// descending d and, at equal d, descending h, k, l. InputError for a cell without
// volume, a range that is not 0 < d_min ≤ d_max, or a search beyond
// most_index_triples.
std::vector<ListedReflection> list_reflections(const UnitCell& cell, const gemmi::SpaceGroup& group, double d_min,
                                               double d_max);

// The operations of the group's Laue class as rotations of a reflection (h' = h R),
// the identity among them.
std::vector<ReciprocalRotation> laue_rotations(const gemmi::SpaceGroup& group);

}  // namespace powder
