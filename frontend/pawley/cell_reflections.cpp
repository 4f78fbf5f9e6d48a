#include "pawley/cell_reflections.h"

#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "powder/input_error.h"

namespace {

using powder::MillerIndex;
using Rotation = std::array<std::array<int, 3>, 3>;

struct ClassAxes {
  char letter;
  gemmi::CrystalSystem system;
  char unique_axis;  // 0 where the system has one setting of its axes
};

constexpr ClassAxes class_axes[] = {
    {'o', gemmi::CrystalSystem::Orthorhombic, 0}, {'b', gemmi::CrystalSystem::Monoclinic, 'b'},
    {'c', gemmi::CrystalSystem::Monoclinic, 'c'}, {'a', gemmi::CrystalSystem::Monoclinic, 'a'},
    {'t', gemmi::CrystalSystem::Tetragonal, 0},   {'r', gemmi::CrystalSystem::Trigonal, 0},
    {'h', gemmi::CrystalSystem::Hexagonal, 0},    {'x', gemmi::CrystalSystem::Trigonal, 0},
    {'d', gemmi::CrystalSystem::Cubic, 0},
};

const ClassAxes* axes_of(char letter) {
  for (const ClassAxes& axes : class_axes)
    if (axes.letter == letter) return &axes;
  return nullptr;
}

// The monoclinic qualifier names the unique axis, after a minus sign where the other
// two axes are reversed ("b1", "-b1", "c").
char unique_axis_of(const gemmi::SpaceGroup& group) {
  return group.qualifier[0] == '-' ? group.qualifier[1] : group.qualifier[0];
}

bool only_centring_conditions(const gemmi::GroupOps& ops) {
  if (!ops.is_centrosymmetric()) return false;
  for (const gemmi::Op& op : ops.sym_ops)
    for (int t : op.tran)
      if (t % gemmi::Op::DEN != 0) return false;
  return true;
}

// The extinction-free group of the class with the centring, or nullptr.
const gemmi::SpaceGroup* extinction_free_group(char laue_class, char lattice) {
  const ClassAxes* axes = axes_of(laue_class);
  if (axes == nullptr) return nullptr;
  const gemmi::SpaceGroup* best = nullptr;
  size_t best_order = 0;
  int previous_number = 0;
  for (const gemmi::SpaceGroup& group : gemmi::spacegroup_tables::main) {
    // The settings of the tables come first, in ascending number; the rest are aliases.
    if (group.number < previous_number) break;
    previous_number = group.number;
    if (group.crystal_system() != axes->system || group.hm[0] != lattice || group.ext == 'R') continue;
    if (axes->unique_axis != 0 && unique_axis_of(group) != axes->unique_axis) continue;
    const gemmi::GroupOps ops = group.operations();
    if (!only_centring_conditions(ops)) continue;
    if (best == nullptr || ops.sym_ops.size() < best_order) {
      best = &group;
      best_order = ops.sym_ops.size();
    }
  }
  return best;
}

// The rotations of the group's operators with their negatives, acting on a reflection
// as a row vector: h' = h R.
std::vector<Rotation> laue_rotations(const gemmi::GroupOps& ops) {
  std::vector<Rotation> rotations;
  for (const gemmi::Op& op : ops.sym_ops)
    for (int sign : {1, -1}) {
      Rotation r{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = sign * op.rot[i][j] / gemmi::Op::DEN;
      rotations.push_back(r);
    }
  std::sort(rotations.begin(), rotations.end());
  rotations.erase(std::unique(rotations.begin(), rotations.end()), rotations.end());
  return rotations;
}

MillerIndex rotated(const MillerIndex& h, const Rotation& r) {
  MillerIndex out{};
  for (int j = 0; j < 3; ++j) out[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
  return out;
}

// The member of a set of equivalents that the analysis's conditions read: h = k first,
// then h = −k with h > 0, then no negative index, then the larger indices.
auto listing_rank(const MillerIndex& m) {
  const bool equal_pair = m[0] == m[1];
  const bool opposite_pair = m[0] == -m[1] && m[0] > 0;
  const bool no_negative = m[0] >= 0 && m[1] >= 0 && m[2] >= 0;
  return std::make_tuple(equal_pair, opposite_pair, no_negative, m[0], m[1], m[2]);
}

// The listed member of h's set and the size of the set.
std::pair<MillerIndex, int> listed_member(const MillerIndex& hkl, const std::vector<Rotation>& laue) {
  MillerIndex best = hkl;
  std::vector<MillerIndex> members;
  for (const Rotation& r : laue) {
    const MillerIndex m = rotated(hkl, r);
    members.push_back(m);
    if (listing_rank(m) > listing_rank(best)) best = m;
  }
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  return {best, static_cast<int>(members.size())};
}

// The most index triples the search goes through before it refuses the range.
constexpr double most_index_triples = 6e7;

}  // namespace

std::string offered_lattices(char laue_class) {
  std::string offered;
  for (char lattice : std::string("PABCIFR"))
    if (extinction_free_group(laue_class, lattice) != nullptr) offered.push_back(lattice);
  return offered;
}

powder::CellMetric cell_metric_of(char laue_class) {
  switch (laue_class) {
    case 'a':
      return powder::CellMetric::monoclinic_a;
    case 'b':
      return powder::CellMetric::monoclinic_b;
    case 'c':
      return powder::CellMetric::monoclinic_c;
    case 't':
      return powder::CellMetric::tetragonal;
    case 'r':
    case 'h':
    case 'x':
      return powder::CellMetric::hexagonal;
    case 'd':
      return powder::CellMetric::cubic;
    default:
      return powder::CellMetric::orthorhombic;
  }
}

std::vector<CellReflection> cell_reflections(char laue_class, char lattice, const std::array<double, 6>& cell,
                                             double d_min, double d_max) {
  const gemmi::SpaceGroup* group = extinction_free_group(laue_class, lattice);
  if (group == nullptr)
    throw powder::InputError(std::string("the tables hold no lattice ") + lattice + " for the Laue class " + laue_class);
  const gemmi::GroupOps ops = group->operations();
  const std::vector<Rotation> laue = laue_rotations(ops);
  // |h| = |s·a| ≤ a/d for the reciprocal vector s of length 1/d.
  int limit[3];
  double triples = 1.0;
  for (int i = 0; i < 3; ++i) {
    limit[i] = static_cast<int>(std::floor(cell[static_cast<size_t>(i)] / d_min));
    triples *= 2.0 * limit[i] + 1.0;
  }
  if (!(triples <= most_index_triples))
    throw powder::InputError("the cell " + powder::shown(cell[0]) + " " + powder::shown(cell[1]) + " " +
                             powder::shown(cell[2]) + " down to d = " + powder::shown(d_min) +
                             " A holds more reflections than a fit can take: check the cell and the range");
  std::vector<CellReflection> listed;
  for (int h = -limit[0]; h <= limit[0]; ++h)
    for (int k = -limit[1]; k <= limit[1]; ++k)
      for (int l = -limit[2]; l <= limit[2]; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const MillerIndex hkl{h, k, l};
        const double inverse = powder::inverse_d_squared(cell, hkl);
        if (!(inverse > 0.0)) continue;
        const double d = 1.0 / std::sqrt(inverse);
        if (d < d_min || d > d_max || ops.is_systematically_absent(hkl)) continue;
        const auto [member, multiplicity] = listed_member(hkl, laue);
        if (member != hkl) continue;  // each set once, at its listed member
        listed.push_back({hkl, d, multiplicity});
        if (listed.size() > most_cell_reflections)
          throw powder::InputError("the cell puts more than " + std::to_string(most_cell_reflections) +
                                   " reflections into the range: check the cell and the range");
      }
  std::sort(listed.begin(), listed.end(), [](const CellReflection& a, const CellReflection& b) {
    if (a.d != b.d) return a.d > b.d;
    return a.hkl < b.hkl;
  });
  return listed;
}
