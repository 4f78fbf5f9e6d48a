#include "symbols/space_group_types.h"

#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

#include "symbols/reflection_conditions.h"
#include "common/reflection_listing.h"

namespace {

// Indices up to 12 in magnitude hold every residue of every reflection condition
// (modulo 2, 3, 4 or 6) with either sign.
constexpr int32_t listing_limit = 12;

// Which settings of the crystallographic tables a table's letter stands for: the
// crystal system, and for the monoclinic tables the unique axis.
struct TableAxes {
  char letter;
  gemmi::CrystalSystem system;
  char unique_axis;  // 0 where the system has one setting of its axes
};

constexpr TableAxes table_axes[] = {
    {'a', gemmi::CrystalSystem::Monoclinic, 'a'},  {'b', gemmi::CrystalSystem::Monoclinic, 'b'},
    {'c', gemmi::CrystalSystem::Monoclinic, 'c'},  {'o', gemmi::CrystalSystem::Orthorhombic, 0},
    {'t', gemmi::CrystalSystem::Tetragonal, 0},    {'r', gemmi::CrystalSystem::Trigonal, 0},
    {'h', gemmi::CrystalSystem::Hexagonal, 0},     {'d', gemmi::CrystalSystem::Cubic, 0},
};

// The monoclinic qualifier names the unique axis, after a minus sign where the other
// two axes are reversed ("b1", "-b1", "c").
char unique_axis_of(const gemmi::SpaceGroup& group) {
  return group.qualifier[0] == '-' ? group.qualifier[1] : group.qualifier[0];
}

bool in_table_axes(const gemmi::SpaceGroup& group, const TableAxes& axes) {
  if (group.crystal_system() != axes.system) return false;
  if (axes.unique_axis != 0 && unique_axis_of(group) != axes.unique_axis) return false;
  return group.ext != 'R';  // the rhombohedral groups on hexagonal axes only
}

// The settings of the table's axes in the order of the tables, one per
// Hermann-Mauguin symbol (the first origin choice). gemmi lists the settings of the
// handbook first, in ascending number; what follows (enlarged cells, names of the
// structure databases) is left out.
std::vector<const gemmi::SpaceGroup*> settings_of(const TableAxes& axes) {
  std::vector<const gemmi::SpaceGroup*> settings;
  int previous_number = 0;
  for (const gemmi::SpaceGroup& group : gemmi::spacegroup_tables::main) {
    if (group.number < previous_number) break;
    previous_number = group.number;
    if (!in_table_axes(group, axes)) continue;
    const bool seen = std::any_of(settings.begin(), settings.end(), [&](const gemmi::SpaceGroup* s) {
      return s->number == group.number && std::strcmp(s->hm, group.hm) == 0;
    });
    if (!seen) settings.push_back(&group);
  }
  return settings;
}

// The rotations of the operators and their negatives, in a fixed order, so that
// settings with the same Laue group share one listing.
std::vector<ReciprocalRotation> laue_rotations(const gemmi::GroupOps& ops) {
  std::vector<ReciprocalRotation> rotations;
  for (const gemmi::Op& op : ops.sym_ops)
    for (int sign : {1, -1}) {
      ReciprocalRotation r{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = sign * op.rot[i][j] / gemmi::Op::DEN;
      rotations.push_back(r);
    }
  std::sort(rotations.begin(), rotations.end());
  rotations.erase(std::unique(rotations.begin(), rotations.end()), rotations.end());
  return rotations;
}

struct Listing {
  std::vector<ReciprocalRotation> laue;
  std::vector<Hkl> reflections;
};

const std::vector<Hkl>& listing_for(std::vector<Listing>& listings, std::vector<ReciprocalRotation> laue) {
  for (const Listing& listing : listings)
    if (listing.laue == laue) return listing.reflections;
  std::vector<Hkl> reflections = listed_reflections(laue, listing_limit);
  listings.push_back({std::move(laue), std::move(reflections)});
  return listings.back().reflections;
}

bool same_absences(const std::vector<Hkl>& listed, const std::vector<bool>& absent, const char* code) {
  for (size_t i = 0; i < listed.size(); ++i)
    if ((reflection_allowed(listed[i][0], listed[i][1], listed[i][2], code) == 0) != absent[i]) return false;
  return true;
}

// A table that joins the tables of several Laue classes, in that order, without the
// rows of a later one whose text and code a former one already has.
struct CombinedTable {
  char letter;
  char parts[2];
};

// 'x': the trigonal table followed by the hexagonal one, for a crystal whose pattern
// does not tell the two classes apart.
constexpr CombinedTable combined_tables[] = {{'x', {'r', 'h'}}};

// Rows of a table that are compared with the settings of one set of axes.
struct TablePart {
  const TableAxes* axes;
  std::vector<int32_t> rows;
};

const TableAxes* axes_of(char letter) {
  const TableAxes* axes = std::find_if(std::begin(table_axes), std::end(table_axes),
                                       [&](const TableAxes& a) { return a.letter == letter; });
  return axes == std::end(table_axes) ? nullptr : axes;
}

bool same_row(const ExtinctionSymbol& a, const ExtinctionSymbol& b) {
  return std::strcmp(a.text, b.text) == 0 && std::strcmp(a.code, b.code) == 0;
}

// Each row is matched within its own Laue class: a row of a combined table with the
// settings of every class whose table holds it (the symbol without conditions and the
// c glides stand in both the trigonal and the hexagonal table), and never with those
// of another class, where the same code can stand for other symmetry (00l with l = 3n
// is a 31 axis in the one class and a 62 axis in the other).
std::vector<TablePart> parts_of(const LaueClassTable& table) {
  std::vector<TablePart> parts;
  const CombinedTable* combined = std::find_if(std::begin(combined_tables), std::end(combined_tables),
                                               [&](const CombinedTable& c) { return c.letter == table.letter; });
  if (combined == std::end(combined_tables)) {
    if (const TableAxes* axes = axes_of(table.letter)) {
      TablePart part{axes, {}};
      for (int32_t row = 1; row <= table.count; ++row) part.rows.push_back(row);
      parts.push_back(std::move(part));
    }
    return parts;
  }
  for (char letter : combined->parts) {
    const LaueClassTable& component = select_laue_class(letter);
    TablePart part{axes_of(letter), {}};
    for (int32_t row = 1; row <= table.count; ++row)
      for (int32_t i = 1; i <= component.count; ++i)
        if (same_row(table.row(row), component.row(i))) {
          part.rows.push_back(row);
          break;
        }
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace

TableSpaceGroups space_group_types(const LaueClassTable& table) {
  TableSpaceGroups result;
  result.row_groups.resize(static_cast<size_t>(table.count));
  std::vector<Listing> listings;
  for (const TablePart& part : parts_of(table)) {
    for (const gemmi::SpaceGroup* group : settings_of(*part.axes)) {
      const gemmi::GroupOps ops = group->operations();
      const std::vector<Hkl>& listed = listing_for(listings, laue_rotations(ops));
      std::vector<bool> absent(listed.size());
      for (size_t i = 0; i < listed.size(); ++i) absent[i] = ops.is_systematically_absent(listed[i]);

      SettingRows entry{{group->hm, group->number}, {}};
      for (int32_t row : part.rows)
        if (same_absences(listed, absent, table.row(row).code)) entry.rows.push_back(row);
      for (int32_t row : entry.rows) {
        std::vector<SpaceGroupSetting>& groups = result.row_groups[static_cast<size_t>(row - 1)];
        const bool type_present = std::any_of(groups.begin(), groups.end(),
                                              [&](const SpaceGroupSetting& s) { return s.number == group->number; });
        if (!type_present) groups.push_back(entry.setting);
      }
      result.settings.push_back(std::move(entry));
    }
  }
  for (std::vector<SpaceGroupSetting>& groups : result.row_groups)
    std::stable_sort(groups.begin(), groups.end(),
                     [](const SpaceGroupSetting& a, const SpaceGroupSetting& b) { return a.number > b.number; });
  return result;
}

std::string space_group_list_text(const std::vector<SpaceGroupSetting>& groups) {
  std::string text;
  for (const SpaceGroupSetting& group : groups) {
    if (!text.empty()) text += ", ";
    text += group.hermann_mauguin + " (" + std::to_string(group.number) + ")";
  }
  return text;
}

std::vector<std::string> unmatched_notes(const LaueClassTable& table, const TableSpaceGroups& groups) {
  std::vector<std::string> notes;
  for (int32_t row = 1; row <= table.count; ++row)
    if (groups.groups_of_row(row).empty())
      notes.push_back(std::string("\"") + table.row(row).text +
                      "\": " + row_without_types_reason);
  for (const SettingRows& entry : groups.settings) {
    const std::string name = space_group_list_text({entry.setting});
    if (entry.rows.empty()) {
      notes.push_back(name + ": no symbol of the table declares exactly its absences");
    } else if (entry.rows.size() > 1) {
      std::string symbols;
      for (int32_t row : entry.rows) symbols += std::string(symbols.empty() ? "" : ", ") + "\"" + table.row(row).text + "\"";
      notes.push_back(name + ": the symbols " + symbols + " declare the same absences on every listed reflection");
    }
  }
  return notes;
}
