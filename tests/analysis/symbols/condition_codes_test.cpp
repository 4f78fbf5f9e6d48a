// The language of the condition codes: which reflections each character at each
// position declares absent.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "symbols/laue_classes.h"
#include "symbols/reflection_conditions.h"

namespace {

// Feeds reflections and eight-character condition codes to reflection_allowed and expects 1 for an
// allowed reflection, 0 for an absent one. A table of hand-written codes probes each position of
// the code separately, then some whole codes, unlisted characters and extreme indices. Two further
// tests take their codes from the catalogue through select_laue_class instead, so they also depend
// on its row order and contents.
struct Reflection {
  int32_t h, k, l;
};

// The position in the code picks what a character applies to: centring, then the zones 0kl, h0l
// and hk0, the rows h00, 0k0 and 00l, and last the diagonal zones. An underscore imposes nothing
// there.
struct CodeCase {
  const char* code;
  Reflection reflection;
  int allowed;
};

// Absent and allowed reflections are paired so that a condition that is too wide fails as well as
// one that is too narrow. For "_4______", 0 2 -6 is allowed (both even, sum -4), 0 2 0 is absent
// (sum 2), and 0 1 3 is absent although its sum is 4, because the indices are odd. Negative
// indices matter because % keeps the sign in C++: -3 % 2 is -1, not 1. At the range ends,
// INT32_MIN + INT32_MIN wrapped to 32 bits would give 0 and pass for h -h l.
const CodeCase code_cases[] = {
    // Centring.
    {"A_______", {1, 1, 2}, 0}, {"A_______", {1, 1, -1}, 1},  {"B_______", {1, 2, 1}, 1},
    {"B_______", {1, 1, 2}, 0}, {"C_______", {-1, 1, 0}, 1},  {"C_______", {0, 1, 5}, 0},
    {"I_______", {1, 1, 1}, 0}, {"I_______", {-1, 2, 1}, 1},  {"F_______", {1, 1, 1}, 1},
    {"F_______", {2, 0, 0}, 1}, {"F_______", {1, 1, 0}, 0},   {"F_______", {1, 0, 0}, 0},
    {"R_______", {1, 0, 1}, 1}, {"R_______", {1, 0, 0}, 0},   {"R_______", {-1, 0, 0}, 0},
    {"R_______", {-2, 0, 1}, 1}, {"R_______", {0, -3, 0}, 1},
    // Zone 0kl.
    {"_k______", {0, 1, 2}, 0}, {"_k______", {0, 2, 1}, 1},  {"_k______", {1, 1, 1}, 1},
    {"_l______", {0, 2, -1}, 0}, {"_s______", {0, 1, 1}, 1}, {"_s______", {0, -1, -2}, 0},
    {"_4______", {0, 2, 2}, 1}, {"_4______", {0, 2, 0}, 0},  {"_4______", {0, -2, -2}, 1},
    {"_4______", {0, 2, -6}, 1}, {"_4______", {0, 1, 3}, 0},
    // Zone h0l.
    {"__h_____", {1, 0, 2}, 0}, {"__h_____", {2, 0, 1}, 1},  {"__l_____", {2, 0, -3}, 0},
    {"__s_____", {-3, 0, 1}, 1}, {"__4_____", {2, 0, 2}, 1}, {"__4_____", {2, 0, 4}, 0},
    {"__4_____", {-2, 0, -2}, 1},
    // Zone hk0.
    {"___h____", {1, 2, 0}, 0}, {"___k____", {1, 1, 0}, 0},  {"___k____", {1, 2, 0}, 1},
    {"___s____", {1, 2, 0}, 0}, {"___4____", {2, 2, 0}, 1},  {"___4____", {2, 0, 0}, 0},
    {"___4____", {6, 2, 0}, 1},
    // Rows.
    {"____h___", {1, 0, 0}, 0}, {"____h___", {-3, 0, 0}, 0}, {"____h___", {1, 0, 1}, 1},
    {"____4___", {-4, 0, 0}, 1}, {"____4___", {-6, 0, 0}, 0}, {"_____k__", {0, -1, 0}, 0},
    {"_____4__", {0, 8, 0}, 1}, {"______l_", {0, 0, -1}, 0}, {"______3_", {0, 0, -3}, 1},
    {"______3_", {0, 0, -4}, 0}, {"______4_", {0, 0, -8}, 1}, {"______4_", {0, 0, -2}, 0},
    {"______6_", {0, 0, -12}, 1}, {"______6_", {0, 0, 3}, 0}, {"______6_", {0, 0, 4}, 0},
    // Diagonal zones.
    {"_______l", {1, 1, 1}, 0}, {"_______l", {1, 1, 2}, 1},  {"_______l", {1, -1, 1}, 1},
    {"_______4", {1, 1, 2}, 1}, {"_______4", {1, 1, 0}, 0},  {"_______4", {-1, -1, 2}, 1},
    {"_______i", {1, -1, 1}, 0}, {"_______i", {1, 1, 1}, 1}, {"_______i", {-2, 2, 3}, 0},
    {"_______e", {1, 1, 1}, 0}, {"_______e", {-1, 1, 1}, 0}, {"_______e", {0, 0, 1}, 0},
    {"_______e", {1, 2, 1}, 1}, {"_______e", {0, 0, 2}, 1},  {"_______c", {1, 1, 1}, 0},
    {"_______c", {1, 2, 1}, 1}, {"_______c", {2, 1, 1}, 1},  {"_______c", {1, 2, 2}, 0},
    {"_______c", {3, 2, 3}, 1}, {"_______b", {1, 1, 2}, 1},  {"_______b", {1, 1, 4}, 0},
    {"_______b", {4, 1, 1}, 0}, {"_______b", {1, 2, 1}, 1},  {"_______b", {3, 1, 3}, 0},
    // Examples of whole codes: tetragonal and cubic I - - d, cubic P 41 - -.
    {"I______4", {1, 1, 2}, 1}, {"I______4", {4, 1, 1}, 1},  {"I______4", {1, 1, 0}, 0},
    {"I______4", {1, 1, 4}, 0}, {"I______b", {1, 1, 2}, 1},  {"I______b", {2, 1, 1}, 1},
    {"I______b", {1, 2, 1}, 1}, {"I______b", {1, 1, 4}, 0},  {"I______b", {4, 1, 1}, 0},
    {"____444_", {4, 0, 0}, 1}, {"____444_", {0, -4, 0}, 1}, {"____444_", {0, 0, 8}, 1},
    {"____444_", {2, 0, 0}, 0}, {"____444_", {0, 0, -2}, 0}, {"____444_", {2, 1, 0}, 1},
    // A character not listed for its position imposes nothing.
    {"_h______", {0, 1, 1}, 1}, {"___l____", {1, 0, 0}, 1},  {"____k___", {1, 0, 0}, 1},
    {"______h_", {0, 0, 1}, 1}, {"_______k", {1, 1, 1}, 1},  {"x_______", {1, 0, 0}, 1},
    {"________", {1, 2, 3}, 1},
    // Sums of indices at the ends of the 32-bit range are formed without overflow.
    {"I_______", {INT32_MAX, INT32_MAX, 0}, 1}, {"I_______", {INT32_MAX, 0, 0}, 0},
    {"R_______", {INT32_MIN, INT32_MAX, INT32_MAX}, 0}, {"_______i", {INT32_MIN, INT32_MIN, 1}, 1},
    {"_______b", {INT32_MAX, INT32_MAX, 2}, 1}, {"_______4", {INT32_MIN, INT32_MIN, 1}, 0},
};

TEST(ConditionCodes, EachCharacterTestsItsZoneOrRow) {
  for (const CodeCase& c : code_cases) {
    const Reflection& r = c.reflection;
    // All cases share this one assertion, so the streamed code and indices are what identify a
    // failing one. EXPECT_EQ lets the loop go on to the remaining cases.
    EXPECT_EQ(reflection_allowed(r.h, r.k, r.l, c.code), c.allowed) << c.code << " " << r.h << " " << r.k << " " << r.l;
  }
}

TEST(ConditionCodes, HexagonalPccDeclaresTheC_GlideAbsences) {
  // Row 7 is the last hexagonal row, "P -  c  c  ", with code "_ll____e". Inserting or reordering
  // rows would silently test another symbol here.
  const char* code = select_laue_class('h').row(7).code;
  EXPECT_EQ(reflection_allowed(1, 1, 1, code), 0);
  EXPECT_EQ(reflection_allowed(-1, 1, 1, code), 0);
  EXPECT_EQ(reflection_allowed(0, 0, 1, code), 0);
  // With h and k neither equal, opposite nor zero, 1 2 1 lies in no zone the code restricts, so
  // its odd l does no harm.
  EXPECT_EQ(reflection_allowed(1, 2, 1, code), 1);
  EXPECT_EQ(reflection_allowed(0, 0, 2, code), 1);
  // 1 0 1 and 0 1 1 are 1 -1 1 turned by the threefold axis.
  EXPECT_EQ(reflection_allowed(1, 0, 1, code), 0);
  EXPECT_EQ(reflection_allowed(0, 1, 1, code), 0);
}

// The origin lies in all zones and on all rows at once, so each condition of a code applies to it;
// it passes because 0 is a multiple of every divisor.
TEST(ConditionCodes, TheOriginIsAllowedUnderEveryCode) {
  // The std::string keeps the literal's terminating null out of the loop, where it would be passed
  // on as a Laue class letter.
  for (char letter : std::string("abcdhort")) {
    const LaueClassTable& table = select_laue_class(letter);
    for (int32_t i = 1; i <= table.count; ++i) EXPECT_EQ(reflection_allowed(0, 0, 0, table.row(i).code), 1);
  }
}

}  // namespace
