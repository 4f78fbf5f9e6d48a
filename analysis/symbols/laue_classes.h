#pragma once
// The extinction symbols of each Laue class, in the order of the crystallographic
// handbook, with their machine-readable condition codes.

#include <cstdint>

struct ExtinctionSymbol {
  const char* text;  // 11 characters, printed as stored
  const char* code;  // 8 characters: centring, three zones, three rows, diagonal zones
};

struct LaueClassTable {
  char letter;
  int32_t count;
  const ExtinctionSymbol* rows;  // count rows
  // Rows are numbered from 1; row 1 is the symbol without conditions.
  const ExtinctionSymbol& row(int32_t i) const { return rows[i - 1]; }
};

// The table of the letter (a, b, c, d, h, o, r, t). Any other character prints
// "laue_class_symbol not valid\n" on standard output and stops the program.
const LaueClassTable& select_laue_class(char letter);
