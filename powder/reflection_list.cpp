/*
 * Searches a cube of index triples about the origin and keeps one representative of each set of
 * equivalents whose spacing falls in the range. The group serves in two forms. Stripped of
 * translations and centring and given an inversion, it supplies the rotations that pick the
 * representative and the counts behind the multiplicity; with its translations kept, it decides
 * the absences. The cell, the range and the size of the search are checked before the loops start.
 */
#include "powder/reflection_list.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "powder/input_error.h"

namespace powder {

namespace {

// The group's operations without translations or centring, with the inversion: the
// Laue class as gemmi holds a group.
gemmi::GroupOps laue_operations(const gemmi::SpaceGroup& group) {
  // With one centring vector left, the size of sym_ops is the order of the Laue class, which the
  // multiplicity divides.
  gemmi::GroupOps ops = group.operations();
  for (gemmi::Op& op : ops.sym_ops) op.tran = {0, 0, 0};
  ops.cen_ops = {{0, 0, 0}};
  ops.add_inversion();  // false, and nothing added, for a centrosymmetric group
  return ops;
}

[[noreturn]] void refuse(const std::string& found, const std::string& expected) {
  throw InputError("reflections of the cell: found " + found + "; expected " + expected);
}

}  // namespace

const gemmi::SpaceGroup& space_group_named(const std::string& name) {
  const gemmi::SpaceGroup* group = gemmi::find_spacegroup_by_name(name);
  if (group == nullptr)
    throw InputError("space group " + quoted(name) + ": not a symbol of the space-group tables (such as \"P n m a\")");
  return *group;
}

std::vector<ReciprocalRotation> laue_rotations(const gemmi::SpaceGroup& group) {
  std::vector<ReciprocalRotation> rotations;
  for (const gemmi::Op& op : laue_operations(group).sym_ops) {
    ReciprocalRotation r{};
    // gemmi stores rotation entries as integers scaled by DEN, so the division restores the plain
    // matrix entries.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = op.rot[i][j] / gemmi::Op::DEN;
    rotations.push_back(r);
  }
  return rotations;
}

std::vector<ListedReflection> list_reflections(const UnitCell& cell, const gemmi::SpaceGroup& group, double d_min,
                                               double d_max) {
  if (!(cell_volume(cell) > 0.0))
    refuse("a cell of no volume (" + shown(cell.a) + ", " + shown(cell.b) + ", " + shown(cell.c) + " Å, " +
               shown(cell.alpha) + ", " + shown(cell.beta) + ", " + shown(cell.gamma) + "°)",
           "edges above 0 and angles that make a cell");
  // The negated comparisons also refuse a NaN, which would pass a plain d_min <= 0 test.
  if (!(d_min > 0.0) || !(d_max >= d_min))
    refuse("the d-range " + shown(d_min) + " to " + shown(d_max) + " Å", "0 < d-min <= d-max");
  // No index exceeds its edge over d, since d is at most a/|h|, and likewise for b and c. An edge
  // of 10 Å down to 1.5 Å gives ceil(6.67) + 1 = 8, so 17³ = 4913 triples. The bound stays a
  // double until it has passed the check, because casting a huge quotient to int would be
  // undefined.
  const double longest = std::max({cell.a, cell.b, cell.c});
  const double limit = std::ceil(longest / d_min) + 1.0;
  if (!(std::pow(2.0 * limit + 1.0, 3) <= most_index_triples))
    refuse("a cell edge of " + shown(longest) + " Å down to d = " + shown(d_min) + " Å",
           "fewer than " + shown(most_index_triples) + " index triples to search: a larger d-min");
  const gemmi::GroupOps laue = laue_operations(group);
  const gemmi::GroupOps ops = group.operations();
  const std::vector<ReciprocalRotation> rotations = laue_rotations(group);
  const int n = static_cast<int>(limit);
  std::set<Hkl> seen;
  std::vector<ListedReflection> list;
  for (int h = -n; h <= n; ++h)
    for (int k = -n; k <= n; ++k)
      for (int l = -n; l <= n; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const double d = d_spacing(cell, {h, k, l});
        if (d < d_min || d > d_max) continue;
        // Equivalent triples map to the same listed member, so the first one in range enters the
        // set and the later ones are skipped here.
        const Hkl listed = listed_member({h, k, l}, rotations);
        if (!seen.insert(listed).second) continue;
        ListedReflection r;
        r.hkl = listed;
        // In mmm, of order 8, four operations leave h 0 0 in place, so its multiplicity is 8/4 =
        // 2; a general h k l keeps all 8.
        r.multiplicity = static_cast<int>(laue.sym_ops.size()) / laue.epsilon_factor_without_centering(listed);
        r.d = d_spacing(cell, listed);
        // This needs the full operations: laue has lost the translations that cause absences.
        r.absent = ops.is_systematically_absent(listed);
        list.push_back(r);
      }
  // Spacings are compared exactly, since a tolerance would break the strict ordering std::sort
  // requires.
  std::sort(list.begin(), list.end(), [](const ListedReflection& a, const ListedReflection& b) {
    if (a.d != b.d) return a.d > b.d;
    return a.hkl > b.hkl;
  });
  return list;
}

}  // namespace powder
