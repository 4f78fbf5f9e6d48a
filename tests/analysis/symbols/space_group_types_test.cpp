// The space-group types behind the extinction symbols, derived from the symmetry
// operators of every setting and compared with the condition codes over the
// reflections a list gives; checked against the crystallographic handbook.

#include "symbols/space_group_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct TableTypes {
  char letter;
  int32_t first_number, last_number;  // the types of the crystal system
};

// Monoclinic types in each of the three axis tables; the triclinic types 1 and 2 have
// no table.
const TableTypes table_types[] = {
    {'a', 3, 15},   {'b', 3, 15},    {'c', 3, 15},    {'o', 16, 74},
    {'t', 75, 142}, {'r', 143, 167}, {'h', 168, 194}, {'d', 195, 230},
};

TEST(SpaceGroupTypes, EverySettingFallsUnderExactlyOneSymbolAndEveryTypeIsCovered) {
  std::set<int32_t> all_types;
  for (const TableTypes& t : table_types) {
    const TableSpaceGroups groups = space_group_types(select_laue_class(t.letter));
    std::set<int32_t> types;
    for (const SettingRows& entry : groups.settings) {
      EXPECT_EQ(entry.rows.size(), 1u) << t.letter << ": " << entry.setting.hermann_mauguin;
      types.insert(entry.setting.number);
    }
    std::set<int32_t> expected;
    for (int32_t n = t.first_number; n <= t.last_number; ++n) expected.insert(n);
    EXPECT_EQ(types, expected) << t.letter;
    all_types.insert(types.begin(), types.end());
  }
  EXPECT_EQ(all_types.size(), 230u - 2u);
}

TEST(SpaceGroupTypes, EverySymbolHasASpaceGroupAndNothingIsLeftOpen) {
  for (const TableTypes& t : table_types) {
    const LaueClassTable& table = select_laue_class(t.letter);
    const TableSpaceGroups groups = space_group_types(table);
    ASSERT_EQ(groups.row_groups.size(), static_cast<size_t>(table.count));
    for (int32_t row = 1; row <= table.count; ++row)
      EXPECT_FALSE(groups.groups_of_row(row).empty()) << t.letter << " \"" << table.row(row).text << "\"";
    EXPECT_TRUE(unmatched_notes(table, groups).empty()) << t.letter;
  }
}

TEST(SpaceGroupTypes, SymbolsAgreeWithTheHandbook) {
  struct Case {
    char letter;
    const char* symbol;
    const char* groups;  // every type of the symbol, highest number first
  };
  const Case cases[] = {
      {'a', "P 21/n 1 1 ", "P 21/n 1 1 (14)"},
      {'b', "C 1  c  1  ", "C 1 2/c 1 (15), C 1 c 1 (9)"},
      {'b', "A 1  n  1  ", "A 1 2/n 1 (15), A 1 n 1 (9)"},
      {'c', "I 1  1  b  ", "I 1 1 2/b (15), I 1 1 b (9)"},
      {'o', "P b  c  a  ", "P b c a (61)"},
      {'o', "P -  -  21 ", "P 2 2 21 (17)"},
      {'o', "P n  -  a  ", "P n m a (62), P n 21 a (33)"},
      {'o', "C c  c (ab)", "C c c a (68)"},
      {'o', "I -  -  -  ", "I m m m (71), I m m 2 (44), I 21 21 21 (24), I 2 2 2 (23)"},
      {'o', "F d  d  -  ", "F d d 2 (43)"},
      {'t', "I 41/a - - ", "I 41/a (88)"},
      {'t', "I -  -  d  ", "I -4 2 d (122), I 41 m d (109)"},
      {'t', "P 42/n - - ", "P 42/n (86)"},
      {'r', "R -  -  c  ", "R -3 c (167), R 3 c (161)"},
      {'r', "P -  c  -  ", "P -3 c 1 (165), P 3 c 1 (158)"},
      {'r', "P -  -  c  ", "P -3 1 c (163), P 3 1 c (159)"},
      {'h', "P 63 -  -  ", "P 63 2 2 (182), P 63/m (176), P 63 (173)"},
      {'h', "P -  c  c  ", "P 6/m c c (192), P 6 c c (184)"},
      {'d', "F d  -  -  ", "F d -3 m (227), F d -3 (203)"},
      {'d', "P a  -  -  ", "P a -3 (205)"},
      {'d', "I a  -  d  ", "I a -3 d (230)"},
  };
  char cached_letter = 0;
  TableSpaceGroups groups;
  for (const Case& c : cases) {
    const LaueClassTable& table = select_laue_class(c.letter);
    if (c.letter != cached_letter) groups = space_group_types(table), cached_letter = c.letter;
    int32_t row = 0;
    for (int32_t i = 1; i <= table.count; ++i)
      if (std::string(table.row(i).text) == c.symbol) row = i;
    ASSERT_NE(row, 0) << c.symbol;
    EXPECT_EQ(space_group_list_text(groups.groups_of_row(row)), c.groups) << c.letter << " \"" << c.symbol << "\"";
  }
}

// A hexagonal table with three faults: the row of the 63 screw axis is missing, a row
// asks for a 00l condition no hexagonal group has, and "P -  c  -  " stands twice with
// codes that differ only on h0l and 0kl, forms a list gives as h -h l.
constexpr ExtinctionSymbol faulty_hexagonal_rows[] = {
    {"P -  -  -  ", "________"}, {"P 62 -  -  ", "______3_"}, {"P 61 -  -  ", "______6_"},
    {"P 64? - -  ", "______4_"}, {"P -  -  c  ", "_______l"}, {"P -  c  -  ", "_ll____i"},
    {"P -c- again", "_______i"}, {"P -  c  c  ", "_ll____e"},
};
constexpr LaueClassTable faulty_hexagonal{'h', 8, faulty_hexagonal_rows,
                                          std::span<const char* const>(&faulty_hexagonal_rows[7].code, 1)};

TEST(SpaceGroupTypes, WhatATableCannotExpressIsReported) {
  const TableSpaceGroups groups = space_group_types(faulty_hexagonal);
  EXPECT_EQ(space_group_list_text(groups.groups_of_row(4)), "");
  EXPECT_EQ(space_group_list_text(groups.groups_of_row(6)), "P 63/m c m (193), P -6 c 2 (188), P 63 c m (185)");
  EXPECT_EQ(groups.groups_of_row(7).size(), 3u);
  const std::vector<std::string> expected = {
      "\"P 64? - -  \": no space-group type of its crystal system has exactly these absences",
      "P 63 (173): no symbol of the table declares exactly its absences",
      "P 63/m (176): no symbol of the table declares exactly its absences",
      "P 63 2 2 (182): no symbol of the table declares exactly its absences",
      "P 63 c m (185): the symbols \"P -  c  -  \", \"P -c- again\" declare the same absences on every listed reflection",
      "P -6 c 2 (188): the symbols \"P -  c  -  \", \"P -c- again\" declare the same absences on every listed reflection",
      "P 63/m c m (193): the symbols \"P -  c  -  \", \"P -c- again\" declare the same absences on every listed reflection",
  };
  EXPECT_EQ(unmatched_notes(faulty_hexagonal, groups), expected);
}


// ---- A table that joins the trigonal and the hexagonal classes ----

TEST(SpaceGroupTypes, CombinedTableMatchesEachRowWithinItsOwnClass) {
  // The trigonal rows, then the hexagonal rows whose text and code no trigonal row has.
  const LaueClassTable& combined = select_laue_class('x');
  ASSERT_EQ(combined.count, 6 + 4);
  const TableSpaceGroups groups = space_group_types(combined);

  std::set<int32_t> types;
  for (const SettingRows& entry : groups.settings) {
    EXPECT_EQ(entry.rows.size(), 1u) << entry.setting.hermann_mauguin;
    types.insert(entry.setting.number);
  }
  std::set<int32_t> expected;
  for (int32_t n = 143; n <= 194; ++n) expected.insert(n);
  EXPECT_EQ(types, expected);
  EXPECT_TRUE(unmatched_notes(combined, groups).empty());

  // "P 31  - -  " and "P 62 -  -  " share the code of 00l with l = 3n: each keeps the
  // screw axes of its own class. The rows both tables hold gather both classes.
  struct Case {
    const char* symbol;
    const char* groups;
  };
  const Case cases[] = {
      {"P 31  - -  ", "P 32 2 1 (154), P 32 1 2 (153), P 31 2 1 (152), P 31 1 2 (151), P 32 (145), P 31 (144)"},
      {"P 62 -  -  ", "P 64 2 2 (181), P 62 2 2 (180), P 64 (172), P 62 (171)"},
      {"P 63 -  -  ", "P 63 2 2 (182), P 63/m (176), P 63 (173)"},
      {"P -  c  -  ", "P 63/m c m (193), P -6 c 2 (188), P 63 c m (185), P -3 c 1 (165), P 3 c 1 (158)"},
      {"R -  -  c  ", "R -3 c (167), R 3 c (161)"},
  };
  for (const Case& c : cases) {
    int32_t row = 0;
    for (int32_t i = 1; i <= combined.count; ++i)
      if (std::string(combined.row(i).text) == c.symbol) row = i;
    ASSERT_NE(row, 0) << c.symbol;
    EXPECT_EQ(space_group_list_text(groups.groups_of_row(row)), c.groups) << c.symbol;
  }
  const std::string no_conditions = space_group_list_text(groups.groups_of_row(1));
  EXPECT_NE(no_conditions.find("P 6/m m m (191)"), std::string::npos) << no_conditions;
  EXPECT_NE(no_conditions.find("P 3 (143)"), std::string::npos) << no_conditions;
}

}  // namespace
