/*
 * Holds the built-in list of space groups, finds an entry by name and turns its generators into
 * symmetry operators. The list is built once and then only read. A lookup hands out a pointer into
 * it, and expansion parses the entry's triplets and passes them to close_group.
 */
#include "space_groups.h"

#include <cctype>

// The function-local static is built on the first call and lives until the program ends, so the
// pointers find_space_group returns stay valid.
const std::vector<SpaceGroupEntry>& space_group_catalogue() {
  // Cells are chosen without accidental metric coincidences (no two edges in a simple
  // ratio), so that only the Laue class itself makes reflections overlap exactly.
  static const std::vector<SpaceGroupEntry> catalogue = {
      {"P 21/c", 'b', 4, {"-x,y+1/2,-z+1/2", "-x,-y,-z"}, {7.213, 9.087, 8.341, 90, 104.37, 90}},
      {"C 2/c", 'b', 8, {"-x,y,-z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z"}, {12.124, 6.893, 8.807, 90, 111.52, 90}},
      {"P 21 21 21", 'o', 4, {"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2"}, {6.213, 7.734, 9.318, 90, 90, 90}},
      {"P b c a", 'o', 8, {"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "-x,-y,-z"}, {9.812, 8.934, 7.617, 90, 90, 90}},
      {"P n m a", 'o', 8, {"-x+1/2,-y,z+1/2", "-x,y+1/2,-z", "-x,-y,-z"}, {8.716, 5.913, 7.342, 90, 90, 90}},
      {"C m c m", 'o', 16, {"-x,-y,z+1/2", "-x,y,-z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z"},
       {4.527, 11.236, 7.918, 90, 90, 90}},
      {"I 41/a", 't', 16, {"-y+3/4,x+1/4,z+1/4", "-x,-y,-z", "x+1/2,y+1/2,z+1/2"}, {7.312, 7.312, 11.547, 90, 90, 90}},
      {"P 4/m b m", 't', 16, {"-y,x,z", "-x+1/2,y+1/2,-z", "-x,-y,-z"}, {8.934, 8.934, 5.371, 90, 90, 90}},
      {"P 63/m", 'h', 12, {"x-y,x,z+1/2", "-x,-y,-z"}, {8.214, 8.214, 6.107, 90, 90, 120}},
      {"P 63/m m c", 'h', 24, {"x-y,x,z+1/2", "y,x,-z", "-x,-y,-z"}, {5.713, 5.713, 9.382, 90, 90, 120}},
      {"R -3 c", 'r', 36, {"-y,x-y,z", "y,x,-z+1/2", "-x,-y,-z", "x+2/3,y+1/3,z+1/3"},
       {4.758, 4.758, 12.991, 90, 90, 120}},
      {"I a -3", 'd', 48, {"z,x,y", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z+1/2"},
       {9.412, 9.412, 9.412, 90, 90, 90}},
      {"F d -3 m", 'd', 192,
       {"z,x,y", "-x+3/4,-y+1/4,z+1/2", "-x+1/4,y+1/2,-z+3/4", "-y,-x,-z", "-x,-y,-z", "x,y+1/2,z+1/2",
        "x+1/2,y,z+1/2"},
       {8.317, 8.317, 8.317, 90, 90, 90}},
  };
  return catalogue;
}

// Upper-cases as well as stripping blanks, so "p 21/c" and "P21/c" both become "P21/C". The casts
// matter because the cctype functions are undefined for negative char values.
static std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const SpaceGroupEntry* find_space_group(const std::string& name) {
  const std::string wanted = without_blanks(name);
  for (const SpaceGroupEntry& entry : space_group_catalogue())
    if (without_blanks(entry.name) == wanted) return &entry;
  return nullptr;
}

// For P 21/c, the identity, the two listed generators and their product x,-y+1/2,z+1/2 make the 4
// operators of the entry's order.
std::vector<SymmetryOperator> expand_space_group(const SpaceGroupEntry& entry) {
  std::vector<SymmetryOperator> generators;
  for (const char* triplet : entry.generators) {
    SymmetryOperator op;
    if (parse_triplet(triplet, op)) generators.push_back(op);
  }
  return close_group(generators);
}
