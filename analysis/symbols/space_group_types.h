#pragma once
// The space-group types that each extinction symbol of a Laue-class table stands for.
//
// Nothing here is typed in. For every setting of a space-group type that the
// crystallographic tables list in the crystal system and axes of the table, the
// systematic absences follow from its symmetry operators (a reflection h is absent when
// an operator with h R = h, or a centring vector, shifts its phase); they are compared
// with the absences that each row's condition code declares, over the reflections a
// refinement of that setting lists (one per set of reflections its Laue group makes
// equivalent, common/reflection_listing.h) with |h|, |k|, |l| <= 12. A setting belongs to the
// rows whose absences are the same as its own.
//
// Why 12 is enough: on each zone or row (the reflections an operator leaves fixed)
// absence is a congruence of the indices modulo 2, 3, 4 or 6, set by the intrinsic
// translation of the operator or by the centring, for the group and the code alike; so
// it depends on each index only modulo 12. Indices from -12 to 12 hold every residue
// modulo 12 with either sign, with room to keep apart the zones that meet (h = k and
// h = 0, say). The assignment of every table is already the same from 4 upward.
//
// The settings compared per table: monoclinic with unique axis a, b or c, with the three
// cell choices of the centred and glide types (for C c and C 2/c also those with the
// other two axes interchanged); the six orthorhombic settings; tetragonal, trigonal
// (hexagonal axes, R centring in the obverse setting), hexagonal and cubic in their one
// setting. Of the two origin choices that some types have, the first is taken:
// absences do not depend on the origin. The triclinic types 1 and 2 have no table.
// A table that joins the tables of two Laue classes (x: the trigonal rows, then the
// hexagonal ones that the trigonal table does not already hold) compares each row with
// the settings of the classes whose table holds that row, so that a code shared by
// different symbols of the two classes (00l, l = 3n: a 31 or a 62 axis) keeps them
// apart.

#include <cstdint>
#include <string>
#include <vector>

#include "symbols/laue_classes.h"

// One space-group type in one setting: its Hermann-Mauguin symbol as that setting
// writes it (for example "P n 21 a") and the number of the type, 1 to 230.
struct SpaceGroupSetting {
  std::string hermann_mauguin;
  int32_t number = 0;
};

// A setting and the rows of the table whose conditions give exactly its absences
// (row numbers from 1, ascending; one row in a sound table).
struct SettingRows {
  SpaceGroupSetting setting;
  std::vector<int32_t> rows;
};

struct TableSpaceGroups {
  // Every setting compared, in the order of the crystallographic tables.
  std::vector<SettingRows> settings;
  // For each row (index row - 1): the types that fall under it, one setting per type
  // (the first listed that fits), highest number first.
  std::vector<std::vector<SpaceGroupSetting>> row_groups;

  const std::vector<SpaceGroupSetting>& groups_of_row(int32_t row) const { return row_groups[row - 1]; }
};

// The space-group types of every row of the table. A run derives them once for its own table
// when it needs them: the largest, the orthorhombic, takes about 15 ms (bench/space_group_types_bench.cpp), little
// beside the seconds of integration, and nothing generated has to be kept in step with
// gemmi's tables.
TableSpaceGroups space_group_types(const LaueClassTable& table);

// The groups as one line of text: "P n m a (62), P n 21 a (33)"; empty for none.
std::string space_group_list_text(const std::vector<SpaceGroupSetting>& groups);

// Why a row has no space-group type, as a sentence to follow the row's name.
constexpr const char* row_without_types_reason = "no space-group type of its crystal system has exactly these absences";

// What the comparison leaves open, one sentence each, for the reader of the results: a
// row that no space-group type fits, a setting that falls under no row, and a setting
// that falls under several rows (their conditions differ only on reflections a list
// never gives). Empty for the tables as they stand.
std::vector<std::string> unmatched_notes(const LaueClassTable& table, const TableSpaceGroups& groups);
