#pragma once
// Space-group operators as integer matrices and translations, parsed from the
// coordinate triplets of the standard tables ("-x+1/2,y+1/2,-z") and closed into the
// full group. Translations are held in twelfths of a cell edge, which covers every
// fraction the tables use (halves, thirds, quarters, sixths), and taken modulo 1.

#include <array>
#include <string>
#include <vector>

constexpr int translation_denominator = 12;

struct SymmetryOperator {
  std::array<std::array<int, 3>, 3> rotation{};  // x' = rotation · x + translation
  std::array<int, 3> translation{};              // twelfths, each in 0..11
};

bool operator==(const SymmetryOperator& a, const SymmetryOperator& b);

SymmetryOperator identity_operator();

// Parses "x-y,x,z+1/6" and the like. Returns false (and leaves op alone) on text that
// is not a triplet of linear terms in x, y, z with optional fractional shifts.
bool parse_triplet(const std::string& text, SymmetryOperator& op);

// a after b: x -> a(b(x)), translation reduced modulo 1.
SymmetryOperator compose(const SymmetryOperator& a, const SymmetryOperator& b);

// The smallest set of operators closed under composition that holds the generators
// and the pure translations of the centring vectors (given as triplets such as
// "x+1/2,y+1/2,z").
std::vector<SymmetryOperator> close_group(const std::vector<SymmetryOperator>& generators);
