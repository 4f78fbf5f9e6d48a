/*
 * Parses coordinate triplets into integer operators, composes them and closes a set of generators
 * into a group. All arithmetic is exact, in twelfths of a cell edge. Parsing and composing both
 * reduce translations to 0..11, so equal operators have equal members, and the duplicate test that
 * ends the closure depends on that.
 */
#include "symmetry.h"

#include <cctype>

bool operator==(const SymmetryOperator& a, const SymmetryOperator& b) {
  return a.rotation == b.rotation && a.translation == b.translation;
}

SymmetryOperator identity_operator() {
  SymmetryOperator op;
  for (int i = 0; i < 3; ++i) op.rotation[i][i] = 1;
  return op;
}

// The remainder in C++ keeps the sign of the dividend, so a shift of -1/2 arrives as -6, stays -6
// after %, and becomes 6 here.
static int reduce_translation(int t) {
  t %= translation_denominator;
  return t < 0 ? t + translation_denominator : t;
}

// One component such as "-x+y+1/3": a sum of signed terms, each a coordinate letter or
// a number with an optional denominator.
static bool parse_component(const std::string& text, std::array<int, 3>& row, int& shift) {
  row = {0, 0, 0};
  shift = 0;
  size_t i = 0;
  bool any_term = false;
  while (i < text.size()) {
    if (text[i] == ' ') { ++i; continue; }
    int sign = 1;
    if (text[i] == '+' || text[i] == '-') {
      sign = text[i] == '-' ? -1 : 1;
      ++i;
      while (i < text.size() && text[i] == ' ') ++i;
    } else if (any_term) {
      // This also refuses a coefficient such as "2x": the 2 is read as a complete term and the x
      // follows without a sign.
      return false;  // two terms without an operator between them
    }
    if (i >= text.size()) return false;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (c == 'x' || c == 'y' || c == 'z') {
      row[c - 'x'] += sign;
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      int numerator = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        numerator = numerator * 10 + (text[i] - '0');
        // Checked after each digit, so a long digit string is refused before the int can overflow.
        if (numerator > 1000) return false;
        ++i;
      }
      int denominator = 1;
      if (i < text.size() && text[i] == '/') {
        ++i;
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        denominator = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
          denominator = denominator * 10 + (text[i] - '0');
          if (denominator > 1000) return false;
          ++i;
        }
      }
      // Accepts only fractions that are whole twelfths: 1/3 gives 12 / 3 = 4, while 1/8 is refused
      // because 12 is not divisible by 8.
      if (denominator == 0 || (numerator * translation_denominator) % denominator != 0) return false;
      shift += sign * numerator * translation_denominator / denominator;
    } else {
      return false;
    }
    any_term = true;
  }
  // False for an empty or blank component, so "x,,z" is no triplet.
  return any_term;
}

bool parse_triplet(const std::string& text, SymmetryOperator& op) {
  SymmetryOperator parsed;
  size_t start = 0;
  for (int row = 0; row < 3; ++row) {
    size_t comma = text.find(',', start);
    // The first two rows must end at a comma and the last must not find one, so exactly two commas
    // pass.
    if ((row < 2) != (comma != std::string::npos)) return false;
    std::string component = text.substr(start, row < 2 ? comma - start : std::string::npos);
    int shift = 0;
    if (!parse_component(component, parsed.rotation[row], shift)) return false;
    parsed.translation[row] = reduce_translation(shift);
    start = comma + 1;
  }
  op = parsed;
  return true;
}

SymmetryOperator compose(const SymmetryOperator& a, const SymmetryOperator& b) {
  SymmetryOperator c;
  for (int i = 0; i < 3; ++i) {
    // From a(b(x)) = Ra·(Rb·x + tb) + ta, the new translation is ta + Ra·tb. An inversion after a
    // shift of 6 gives -6, reduced to 6.
    int t = a.translation[i];
    for (int j = 0; j < 3; ++j) {
      int r = 0;
      for (int k = 0; k < 3; ++k) r += a.rotation[i][k] * b.rotation[k][j];
      c.rotation[i][j] = r;
      t += a.rotation[i][j] * b.translation[j];
    }
    c.translation[i] = reduce_translation(t);
  }
  return c;
}

static bool contains(const std::vector<SymmetryOperator>& set, const SymmetryOperator& op) {
  for (const SymmetryOperator& s : set)
    if (s == op) return true;
  return false;
}

// The identity comes first, and the vector serves as its own work list: appended products are
// later multiplied by the generators in turn. The loop goes by index because push_back may move
// the elements.
std::vector<SymmetryOperator> close_group(const std::vector<SymmetryOperator>& generators) {
  std::vector<SymmetryOperator> group{identity_operator()};
  for (const SymmetryOperator& g : generators)
    if (!contains(group, g)) group.push_back(g);
  // Every product of an element with a generator joins the set until nothing new
  // appears; with the generators inside the set this reaches every word in them.
  for (size_t i = 0; i < group.size(); ++i) {
    for (const SymmetryOperator& g : generators) {
      SymmetryOperator product = compose(g, group[i]);
      if (!contains(group, product)) group.push_back(product);
    }
    // Stops input whose powers never repeat, such as "x+y,y,z", which would otherwise grow the set
    // without end. The set returned then need not be closed.
    if (group.size() > 1000) break;  // no crystallographic group is that large
  }
  return group;
}
