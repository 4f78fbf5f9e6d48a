// An independent check of the catalogue: for well-known space groups of every Laue
// class, the reflection conditions as the standard tables list them, written here as
// plain predicates, must declare absent exactly the reflections that the code of the
// group's extinction symbol declares absent.
//
// Reflection conditions hold for every reflection equivalent to a listed one. The
// codes write out the equivalent zones 0kl, h0l, hk0 of the tetragonal, trigonal,
// hexagonal and cubic axes, but a diagonal zone only in its forms with equal indices
// (h h l and its permutations; for the hexagonal h -h 0 l family all three members).
// The forms h -h l (tetragonal, cubic) and h -2h l, -2h h l (hexagonal hh-2hl) are
// therefore left out of the comparison where a group has a condition on them: a
// reflection list gives such reflections in their equal-index form.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "symbols/laue_classes.h"
#include "symbols/reflection_conditions.h"

namespace {

bool odd(int h) { return h % 2 != 0; }
bool divides(int d, int h) { return h % d == 0; }

using Predicate = bool (*)(int h, int k, int l);

struct SpaceGroup {
  const char* name;
  char laue_class;
  const char* symbol;
  Predicate absent;
  Predicate beyond_codes = nullptr;  // reflections the code language cannot express
};

bool tetragonal_h_minus_h(int h, int k, int) { return h == -k && h != 0; }
bool cubic_signed_diagonal(int h, int k, int l) {
  return !(h == k || h == l || k == l) && (h == -k || h == -l || k == -l);
}
bool hexagonal_h_minus_2h(int h, int k, int) { return (k == -2 * h || h == -2 * k) && h != 0; }

// Zone conditions of the three cubic axial zones, all permutations of 0kl.
template <class Zone>
bool any_cubic_zone(int h, int k, int l, Zone zone_absent) {
  return (h == 0 && (zone_absent(k, l) || zone_absent(l, k))) || (k == 0 && (zone_absent(h, l) || zone_absent(l, h))) ||
         (l == 0 && (zone_absent(h, k) || zone_absent(k, h)));
}
// The hhl zone and its permutations: the repeated index h and the other one l.
template <class Zone>
bool any_cubic_diagonal(int h, int k, int l, Zone zone_absent) {
  return (h == k && zone_absent(h, l)) || (h == l && zone_absent(h, k)) || (k == l && zone_absent(k, h));
}
bool cubic_row_absent(int h, int k, int l, int d) {
  return (k == 0 && l == 0 && !divides(d, h)) || (h == 0 && l == 0 && !divides(d, k)) ||
         (h == 0 && k == 0 && !divides(d, l));
}
bool f_centring_absent(int h, int k, int l) { return odd(h + k) || odd(h + l) || odd(k + l); }
bool r_centring_absent(int h, int k, int l) { return !divides(3, -h + k + l); }
// h -h 0 l and its images 0 k -k l and -h 0 h l under the threefold axis.
bool h_minus_h0l_family(int h, int k, int) { return h == -k || h == 0 || k == 0; }

const SpaceGroup groups[] = {
    // Monoclinic.
    {"P 21/n 1 1", 'a', "P 21/n 1 1 ", [](int h, int k, int l) { return (h == 0 && odd(k + l)) || (k == 0 && l == 0 && odd(h)); }},
    {"B 2/b 1 1", 'a', "B b  1  1  ", [](int h, int k, int l) { return odd(h + l) || (h == 0 && (odd(k) || odd(l))); }},
    {"P 1 21/c 1", 'b', "P 1 21/c 1 ", [](int h, int k, int l) { return (k == 0 && odd(l)) || (h == 0 && l == 0 && odd(k)); }},
    {"C 1 2/c 1", 'b', "C 1  c  1  ", [](int h, int k, int l) { return odd(h + k) || (k == 0 && (odd(h) || odd(l))); }},
    {"P 1 1 21/b", 'c', "P 1  1 21/b", [](int h, int k, int l) { return (l == 0 && odd(k)) || (h == 0 && k == 0 && odd(l)); }},
    // Orthorhombic.
    {"P 21 21 21", 'o', "P 21 21 21 ",
     [](int h, int k, int l) {
       return (k == 0 && l == 0 && odd(h)) || (h == 0 && l == 0 && odd(k)) || (h == 0 && k == 0 && odd(l));
     }},
    {"P b c a", 'o', "P b  c  a  ", [](int h, int k, int l) { return (h == 0 && odd(k)) || (k == 0 && odd(l)) || (l == 0 && odd(h)); }},
    {"P n m a", 'o', "P n  -  a  ",
     [](int h, int k, int l) {
       return (h == 0 && odd(k + l)) || (l == 0 && odd(h)) || (h == 0 && l == 0 && odd(k)) || (h == 0 && k == 0 && odd(l));
     }},
    {"C m c m", 'o', "C -  c  -  ", [](int h, int k, int l) { return odd(h + k) || (k == 0 && (odd(h) || odd(l))); }},
    {"F d d d", 'o', "F d  d  d  ",
     [](int h, int k, int l) {
       return f_centring_absent(h, k, l) || (h == 0 && (odd(k) || odd(l) || !divides(4, k + l))) ||
              (k == 0 && (odd(h) || odd(l) || !divides(4, h + l))) ||
              (l == 0 && (odd(h) || odd(k) || !divides(4, h + k)));
     }},
    {"I b c a", 'o', "I b  c  a  ",
     [](int h, int k, int l) {
       return odd(h + k + l) || (h == 0 && (odd(k) || odd(l))) || (k == 0 && (odd(h) || odd(l))) ||
              (l == 0 && (odd(h) || odd(k)));
     }},
    // Tetragonal.
    {"I 41/a", 't', "I 41/a - - ",
     [](int h, int k, int l) { return odd(h + k + l) || (l == 0 && (odd(h) || odd(k))) || (h == 0 && k == 0 && !divides(4, l)); }},
    {"P 42/n", 't', "P 42/n - - ", [](int h, int k, int l) { return (l == 0 && odd(h + k)) || (h == 0 && k == 0 && odd(l)); }},
    {"P 4/m b m", 't', "P -  b  -  ", [](int h, int k, int) { return (h == 0 && odd(k)) || (k == 0 && odd(h)); }},
    {"P 4/n c c", 't', "P n  c  c  ",
     [](int h, int k, int l) {
       return (l == 0 && odd(h + k)) || ((h == 0 || k == 0) && odd(l)) || ((h == k || h == -k) && odd(l));
     },
     tetragonal_h_minus_h},
    {"I 41/a m d", 't', "I a  -  d  ",
     [](int h, int k, int l) {
       return odd(h + k + l) || (l == 0 && (odd(h) || odd(k))) || ((h == k || h == -k) && !divides(4, 2 * h + l));
     },
     tetragonal_h_minus_h},
    // Trigonal, hexagonal axes.
    {"P 31", 'r', "P 31  - -  ", [](int h, int k, int l) { return h == 0 && k == 0 && !divides(3, l); }},
    {"R -3", 'r', "R -  -  -  ", r_centring_absent},
    {"P -3 c 1", 'r', "P -  c  -  ", [](int h, int k, int l) { return h_minus_h0l_family(h, k, l) && odd(l); }},
    {"R -3 c", 'r', "R -  -  c  ",
     [](int h, int k, int l) { return r_centring_absent(h, k, l) || (h_minus_h0l_family(h, k, l) && odd(l)); }},
    {"P -3 1 c", 'r', "P -  -  c  ",
     [](int h, int k, int l) { return (h == k || k == -2 * h || h == -2 * k) && odd(l); }, hexagonal_h_minus_2h},
    // Hexagonal.
    {"P 63/m", 'h', "P 63 -  -  ", [](int h, int k, int l) { return h == 0 && k == 0 && odd(l); }},
    {"P 61 2 2", 'h', "P 61 -  -  ", [](int h, int k, int l) { return h == 0 && k == 0 && !divides(6, l); }},
    {"P 63 c m", 'h', "P -  c  -  ", [](int h, int k, int l) { return h_minus_h0l_family(h, k, l) && odd(l); }},
    {"P 6 c c", 'h', "P -  c  c  ",
     [](int h, int k, int l) {
       return (h_minus_h0l_family(h, k, l) || h == k || k == -2 * h || h == -2 * k) && odd(l);
     },
     hexagonal_h_minus_2h},
    {"P 63 m c", 'h', "P -  -  c  ",
     [](int h, int k, int l) { return (h == k || k == -2 * h || h == -2 * k) && odd(l); }, hexagonal_h_minus_2h},
    // Cubic.
    {"P 43 3 2", 'd', "P 41 -  -  ", [](int h, int k, int l) { return cubic_row_absent(h, k, l, 4); }},
    {"P a -3", 'd', "P a  -  -  ",
     // Only the cyclic permutations: 0kl with k, h0l with l, hk0 with h even.
     [](int h, int k, int l) { return (h == 0 && odd(k)) || (k == 0 && odd(l)) || (l == 0 && odd(h)); }},
    {"I a -3", 'd', "I a  -  -  ",
     [](int h, int k, int l) {
       return odd(h + k + l) || any_cubic_zone(h, k, l, [](int a, int b) { return odd(a) || odd(b); });
     }},
    {"F d -3 m", 'd', "F d  -  -  ",
     [](int h, int k, int l) {
       return f_centring_absent(h, k, l) ||
              any_cubic_zone(h, k, l, [](int a, int b) { return odd(a) || odd(b) || !divides(4, a + b); }) ||
              cubic_row_absent(h, k, l, 4);
     }},
    {"F 41 3 2", 'd', "F 41 -  -  ",
     [](int h, int k, int l) { return f_centring_absent(h, k, l) || cubic_row_absent(h, k, l, 4); }},
    {"P n -3 n", 'd', "P n  -  n  ",
     [](int h, int k, int l) {
       return any_cubic_zone(h, k, l, [](int a, int b) { return odd(a + b); }) ||
              any_cubic_diagonal(h, k, l, [](int, int other) { return odd(other); });
     },
     cubic_signed_diagonal},
    {"I a -3 d", 'd', "I a  -  d  ",
     [](int h, int k, int l) {
       return odd(h + k + l) || any_cubic_zone(h, k, l, [](int a, int b) { return odd(a) || odd(b); }) ||
              any_cubic_diagonal(h, k, l, [](int repeated, int other) { return !divides(4, 2 * repeated + other); }) ||
              cubic_row_absent(h, k, l, 4);
     },
     cubic_signed_diagonal},
    {"F d -3 c", 'd', "F d  -  c  ",
     [](int h, int k, int l) {
       return f_centring_absent(h, k, l) ||
              any_cubic_zone(h, k, l, [](int a, int b) { return odd(a) || odd(b) || !divides(4, a + b); }) ||
              any_cubic_diagonal(h, k, l, [](int repeated, int other) { return odd(repeated) || odd(other); }) ||
              cubic_row_absent(h, k, l, 4);
     },
     cubic_signed_diagonal},
};

const char* code_of(char laue_class, const char* symbol) {
  const LaueClassTable& table = select_laue_class(laue_class);
  for (int32_t i = 1; i <= table.count; ++i)
    if (std::strcmp(table.row(i).text, symbol) == 0) return table.row(i).code;
  return nullptr;
}

TEST(SpaceGroupConditions, EachSymbolDeclaresTheAbsencesOfItsSpaceGroups) {
  constexpr int range = 9;
  for (const SpaceGroup& group : groups) {
    const char* code = code_of(group.laue_class, group.symbol);
    ASSERT_NE(code, nullptr) << group.symbol;
    int absent = 0, compared = 0;
    for (int h = -range; h <= range; ++h)
      for (int k = -range; k <= range; ++k)
        for (int l = -range; l <= range; ++l) {
          if (group.beyond_codes != nullptr && group.beyond_codes(h, k, l)) continue;
          const bool expected_absent = group.absent(h, k, l);
          compared += 1;
          absent += expected_absent;
          EXPECT_EQ(reflection_allowed(h, k, l, code), expected_absent ? 0 : 1)
              << group.name << " (" << group.symbol << "): " << h << " " << k << " " << l;
        }
    EXPECT_GT(absent, 0) << group.name;
    EXPECT_GT(compared, 4000) << group.name;
  }
}

}  // namespace
