/*
 * Holds a fixed table of crystals and looks entries up by name. find_crystal compares normalised
 * names and returns a pointer into the table, and space_group_of resolves the chosen entry's
 * setting through the powder library.
 */
#include "crystals.h"

#include <cctype>

// The table is built on the first call and lives until the program ends, so pointers and
// references to its entries stay valid.
const std::vector<SimulatedCrystal>& simulated_crystals() {
  // Cells are chosen without accidental metric coincidences (no two edges in a simple
  // ratio), so that only the Laue class itself makes reflections overlap exactly.
  static const std::vector<SimulatedCrystal> crystals = {
      {"P 21/c", "P 1 21/c 1", 'b', {7.213, 9.087, 8.341, 90, 104.37, 90}},
      {"C 2/c", "C 1 2/c 1", 'b', {12.124, 6.893, 8.807, 90, 111.52, 90}},
      {"P 21 21 21", "P 21 21 21", 'o', {6.213, 7.734, 9.318, 90, 90, 90}},
      {"P b c a", "P b c a", 'o', {9.812, 8.934, 7.617, 90, 90, 90}},
      {"P n m a", "P n m a", 'o', {8.716, 5.913, 7.342, 90, 90, 90}},
      {"C m c m", "C m c m", 'o', {4.527, 11.236, 7.918, 90, 90, 90}},
      {"I 41/a", "I 41/a:2", 't', {7.312, 7.312, 11.547, 90, 90, 90}},
      {"P 4/m b m", "P 4/m b m", 't', {8.934, 8.934, 5.371, 90, 90, 90}},
      {"P 63/m", "P 63/m", 'h', {8.214, 8.214, 6.107, 90, 90, 120}},
      {"P 63/m m c", "P 63/m m c", 'h', {5.713, 5.713, 9.382, 90, 90, 120}},
      {"R -3 c", "R -3 c:H", 'r', {4.758, 4.758, 12.991, 90, 90, 120}},
      {"I a -3", "I a -3", 'd', {9.412, 9.412, 9.412, 90, 90, 90}},
      {"F d -3 m", "F d -3 m:2", 'd', {8.317, 8.317, 8.317, 90, 90, 90}},
  };
  return crystals;
}

// Upper-casing makes the lookup ignore case as well as blanks: "p21/c" and "P 21/c" both become
// "P21/C".
static std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const SimulatedCrystal* find_crystal(const std::string& name) {
  const std::string wanted = without_blanks(name);
  for (const SimulatedCrystal& crystal : simulated_crystals())
    if (without_blanks(crystal.name) == wanted) return &crystal;
  return nullptr;
}

const gemmi::SpaceGroup& space_group_of(const SimulatedCrystal& crystal) {
  // The setting is used because the name can be ambiguous: "R -3 c:H" fixes the hexagonal axes
  // that its 120° cell needs.
  return powder::space_group_named(crystal.setting);
}
