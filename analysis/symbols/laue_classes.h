#pragma once
// The extinction symbols of each Laue class, in the order of the crystallographic
// handbook, with their machine-readable condition codes.

#include <cstdint>
#include <span>

struct ExtinctionSymbol {
  const char* text;  // 11 characters, printed as stored
  const char* code;  // 8 characters: centring, three zones, three rows, diagonal zones
};

struct LaueClassTable {
  char letter;
  int32_t count;
  const ExtinctionSymbol* rows;  // count rows
  // The codes of the symbols with the most absences, the last row of each handbook
  // class the table lists: one for a single class, the trigonal and the hexagonal one
  // for the two together. A reflection allowed under all of them is taken as present
  // when the mean intensity is estimated.
  std::span<const char* const> most_absences;
  // Rows are numbered from 1; row 1 is the symbol without conditions, the reference
  // of every score.
  const ExtinctionSymbol& row(int32_t i) const { return rows[i - 1]; }
};

// The table of the letter: a, b, c (monoclinic), d (cubic), h (hexagonal), o
// (orthorhombic), r (trigonal), t (tetragonal), and x, trigonal and hexagonal together.
// Any other character prints "laue_class_symbol not valid\n" on standard output and
// stops the program.
const LaueClassTable& select_laue_class(char letter);
