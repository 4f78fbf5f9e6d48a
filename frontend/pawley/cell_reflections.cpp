/*
 * Turns a Laue class letter and a centring letter into one space group of gemmi's tables and lists
 * the reflections of a cell with it. The letter is first looked up for its crystal system and
 * unique axis, which then filter the tables. The same search decides which lattices are offered,
 * so an offered lattice is one the listing finds a group for.
 */
#include "pawley/cell_reflections.h"

#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <cmath>

#include "powder/input_error.h"

namespace {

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

// gemmi keeps the centring translations apart from sym_ops, so they are not tested here. P 2/m
// passes; P 21/c fails on its translations of one half, 12 in units of 1/24.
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
    // Updated before the filters below, so that each entry is compared with its direct
    // predecessor, skipped or not.
    previous_number = group.number;
    // The 'R' extension marks rhombohedral axes; leaving it out keeps an R lattice on hexagonal
    // axes, as the hexagonal metric needs.
    if (group.crystal_system() != axes->system || group.hm[0] != lattice || group.ext == 'R') continue;
    if (axes->unique_axis != 0 && unique_axis_of(group) != axes->unique_axis) continue;
    const gemmi::GroupOps ops = group.operations();
    if (!only_centring_conditions(ops)) continue;
    // For 't' with P, P 4/m with 8 operators wins over P 4/m m m with 16. Among equals the first
    // in the tables stays.
    if (best == nullptr || ops.sym_ops.size() < best_order) {
      best = &group;
      best_order = ops.sym_ops.size();
    }
  }
  return best;
}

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
    // Takes in 'o' and also any unknown letter, which is refused only by the group search.
    default:
      return powder::CellMetric::orthorhombic;
  }
}

std::vector<CellReflection> cell_reflections(char laue_class, char lattice, const powder::UnitCell& cell, double d_min,
                                             double d_max) {
  const gemmi::SpaceGroup* group = extinction_free_group(laue_class, lattice);
  if (group == nullptr)
    throw powder::InputError(std::string("the tables hold no lattice ") + lattice + " for the Laue class " + laue_class);
  std::vector<CellReflection> listed = powder::list_reflections(cell, *group, d_min, d_max);
  std::erase_if(listed, [](const CellReflection& r) { return r.absent; });
  if (listed.size() > most_cell_reflections)
    throw powder::InputError("the cell puts " + std::to_string(listed.size()) + " reflections into the range, more than " +
                             std::to_string(most_cell_reflections) + ": check the cell and the range");
  return listed;
}
