#include "symbols/laue_classes.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "common/laue_classes.h"
#include "numeric/program_stop.h"

namespace {

// Each row: the symbol text, 11 characters as printed in table.asc, and its condition
// code (centring; zones 0kl, h0l, hk0; rows h00, 0k0, 00l; diagonal zones), in the
// order of the crystallographic handbook. Row 1 is the symbol without conditions.

// Monoclinic, unique axis a.
constexpr ExtinctionSymbol monoclinic_a[] = {
    {"P -  1  1  ", "________"},
    {"P 21 1  1  ", "____h___"},
    {"P b  1  1  ", "_k______"},
    {"P 21/b 1 1 ", "_k__h___"},
    {"P c  1  1  ", "_l______"},
    {"P 21/c 1 1 ", "_l__h___"},
    {"P n  1  1  ", "_s______"},
    {"P 21/n 1 1 ", "_s__h___"},
    {"C -  1  1  ", "C_______"},
    {"C n  1  1  ", "Cl______"},
    {"B -  1  1  ", "B_______"},
    {"B b  1  1  ", "Bk______"},
    {"I -  1  1  ", "I_______"},
    {"I c  1  1  ", "Ik______"},
};

// Monoclinic, unique axis b.
constexpr ExtinctionSymbol monoclinic_b[] = {
    {"P 1  -  1  ", "________"},
    {"P 1  21 1  ", "_____k__"},
    {"P 1  a  1  ", "__h_____"},
    {"P 1 21/a 1 ", "__h__k__"},
    {"P 1  c  1  ", "__l_____"},
    {"P 1 21/c 1 ", "__l__k__"},
    {"P 1  n  1  ", "__s_____"},
    {"P 1 21/n 1 ", "__s__k__"},
    {"C 1  -  1  ", "C_______"},
    {"C 1  c  1  ", "C_l_____"},
    {"A 1  -  1  ", "A_______"},
    {"A 1  n  1  ", "A_h_____"},
    {"I 1  -  1  ", "I_______"},
    {"I 1  a  1  ", "I_h_____"},
};

// Monoclinic, unique axis c.
constexpr ExtinctionSymbol monoclinic_c[] = {
    {"P 1  1  -  ", "________"},
    {"P 1  1  21 ", "______l_"},
    {"P 1  1  a  ", "___h____"},
    {"P 1  1 21/a", "___h__l_"},
    {"P 1  1  b  ", "___k____"},
    {"P 1  1 21/b", "___k__l_"},
    {"P 1  1  n  ", "___s____"},
    {"P 1  1 21/n", "___s__l_"},
    {"B 1  1  -  ", "B_______"},
    {"B 1  1  n  ", "B__k____"},
    {"A 1  1  -  ", "A_______"},
    {"A 1  1  a  ", "A__h____"},
    {"I 1  1  -  ", "I_______"},
    {"I 1  1  b  ", "I__h____"},
};

// Orthorhombic.
constexpr ExtinctionSymbol orthorhombic[] = {
    {"P -  -  -  ", "________"},
    {"P -  -  21 ", "______l_"},
    {"P -  21 -  ", "_____k__"},
    {"P -  21 21 ", "_____kl_"},
    {"P 21 -  -  ", "____h___"},
    {"P 21 -  21 ", "____h_l_"},
    {"P 21 21 -  ", "____hk__"},
    {"P 21 21 21 ", "____hkl_"},
    {"P -  -  a  ", "___h____"},
    {"P -  -  b  ", "___k____"},
    {"P -  -  n  ", "___s____"},
    {"P -  a  -  ", "__h_____"},
    {"P -  a  a  ", "__hh____"},
    {"P -  a  b  ", "__hk____"},
    {"P -  a  n  ", "__hs____"},
    {"P -  c  -  ", "__l_____"},
    {"P -  c  a  ", "__lh____"},
    {"P -  c  b  ", "__lk____"},
    {"P -  c  n  ", "__ls____"},
    {"P -  n  -  ", "__s_____"},
    {"P -  n  a  ", "__sh____"},
    {"P -  n  b  ", "__sk____"},
    {"P -  n  n  ", "__ss____"},
    {"P b  -  -  ", "_k______"},
    {"P b  -  a  ", "_k_h____"},
    {"P b  -  b  ", "_k_k____"},
    {"P b  -  n  ", "_k_s____"},
    {"P b  a  -  ", "_kh_____"},
    {"P b  a  a  ", "_khh____"},
    {"P b  a  b  ", "_khk____"},
    {"P b  a  n  ", "_khs____"},
    {"P b  c  -  ", "_kl_____"},
    {"P b  c  a  ", "_klh____"},
    {"P b  c  b  ", "_klk____"},
    {"P b  c  n  ", "_kls____"},
    {"P b  n  -  ", "_ks_____"},
    {"P b  n  a  ", "_ksh____"},
    {"P b  n  b  ", "_ksk____"},
    {"P b  n  n  ", "_kss____"},
    {"P c  -  -  ", "_l______"},
    {"P c  -  a  ", "_l_h____"},
    {"P c  -  b  ", "_l_k____"},
    {"P c  -  n  ", "_l_s____"},
    {"P c  a  -  ", "_lh_____"},
    {"P c  a  a  ", "_lhh____"},
    {"P c  a  b  ", "_lhk____"},
    {"P c  a  n  ", "_lhs____"},
    {"P c  c  -  ", "_ll_____"},
    {"P c  c  a  ", "_llh____"},
    {"P c  c  b  ", "_llk____"},
    {"P c  c  n  ", "_lls____"},
    {"P c  n  -  ", "_ls_____"},
    {"P c  n  a  ", "_lsh____"},
    {"P c  n  b  ", "_lsk____"},
    {"P c  n  n  ", "_lss____"},
    {"P n  -  -  ", "_s______"},
    {"P n  -  a  ", "_s_h____"},
    {"P n  -  b  ", "_s_k____"},
    {"P n  -  n  ", "_s_s____"},
    {"P n  a  -  ", "_sh_____"},
    {"P n  a  a  ", "_shh____"},
    {"P n  a  b  ", "_shk____"},
    {"P n  a  n  ", "_shs____"},
    {"P n  c  -  ", "_sl_____"},
    {"P n  c  a  ", "_slh____"},
    {"P n  c  b  ", "_slk____"},
    {"P n  c  n  ", "_sls____"},
    {"P n  n  -  ", "_ss_____"},
    {"P n  n  a  ", "_ssh____"},
    {"P n  n  b  ", "_ssk____"},
    {"P n  n  n  ", "_sss____"},
    {"C -  -  -  ", "C_______"},
    {"C -  -  21 ", "C_____l_"},
    {"C -  - (ab)", "C__h____"},
    {"C -  c  -  ", "C_l_____"},
    {"C -  c (ab)", "C_lh____"},
    {"C c  -  -  ", "Cl______"},
    {"C c  - (ab)", "Cl_h____"},
    {"C c  c  -  ", "Cll_____"},
    {"C c  c (ab)", "Cllh____"},
    {"B -  -  -  ", "B_______"},
    {"B -  21 -  ", "B____k__"},
    {"B -  -  b  ", "B__k____"},
    {"B - (ac)-  ", "B_h_____"},
    {"B - (ac)b  ", "B_hk____"},
    {"B b  -  -  ", "Bk______"},
    {"B b  -  b  ", "Bk_k____"},
    {"B b (ac)-  ", "Bkh_____"},
    {"B b (ac)b  ", "Bkhk____"},
    {"A -  -  -  ", "A_______"},
    {"A 21 -  -  ", "A___h___"},
    {"A -  -  a  ", "A__h____"},
    {"A -  a  -  ", "A_h_____"},
    {"A -  a  a  ", "A_hh____"},
    {"A(bc)-  -  ", "Ak______"},
    {"A(bc)-  a  ", "Ak_h____"},
    {"A(bc)a  -  ", "Akh_____"},
    {"A(bc)a  a  ", "Akhh____"},
    {"I -  -  -  ", "I_______"},
    {"I -  - (ab)", "I__h____"},
    {"I - (ac)-  ", "I_h_____"},
    {"I -  c  b  ", "I_hh____"},
    {"I(bc)-  -  ", "Ik______"},
    {"I c  -  a  ", "Ik_h____"},
    {"I b  a  -  ", "Ikh_____"},
    {"I b  c  a  ", "Ikhh____"},
    {"F -  -  -  ", "F_______"},
    {"F -  d  d  ", "Fk44____"},
    {"F d  -  d  ", "F4h4____"},
    {"F d  d  -  ", "F44h____"},
    {"F d  d  d  ", "F444____"},
};

// Tetragonal.
constexpr ExtinctionSymbol tetragonal[] = {
    {"P -  -  -  ", "________"},
    {"P -  21 -  ", "____hk__"},
    {"P 42 -  -  ", "______l_"},
    {"P 42 21 -  ", "____hkl_"},
    {"P 41 -  -  ", "______4_"},
    {"P 41 21 -  ", "____hk4_"},
    {"P -  -  c  ", "_______l"},
    {"P -  21 c  ", "____hk_l"},
    {"P -  b  -  ", "_kh_____"},
    {"P -  b  c  ", "_kh____l"},
    {"P -  c  -  ", "_ll_____"},
    {"P -  c  c  ", "_ll____l"},
    {"P -  n  -  ", "_ss_____"},
    {"P -  n  c  ", "_ss____l"},
    {"P n  -  -  ", "___s____"},
    {"P 42/n - - ", "___s__l_"},
    {"P n  -  c  ", "___s___l"},
    {"P n  b  -  ", "_khs____"},
    {"P n  b  c  ", "_khs___l"},
    {"P n  c  -  ", "_lls____"},
    {"P n  c  c  ", "_lls___l"},
    {"P n  n  -  ", "_sss____"},
    {"P n  n  c  ", "_sss___l"},
    {"I -  -  -  ", "I_______"},
    {"I 41 -  -  ", "I_____4_"},
    {"I -  -  d  ", "I______4"},
    {"I -  c  -  ", "Ikh_____"},
    {"I -  c  d  ", "Ikh____4"},
    {"I 41/a - - ", "I__h__4_"},
    {"I a  -  d  ", "I__h___4"},
    {"I a  c  d  ", "Ikhh___4"},
};

// Trigonal, hexagonal axes (obverse setting for R).
constexpr ExtinctionSymbol trigonal[] = {
    {"P -  -  -  ", "________"},
    {"P 31  - -  ", "______3_"},
    {"P -  -  c  ", "_______l"},
    // c-glide on h-h0l, l = 2n: 0kl and h0l are the same zone turned by the threefold axis.
    {"P -  c  -  ", "_ll____i"},
    {"R -  -  -  ", "R_______"},
    // On hexagonal axes R 3 c has its c-glide condition on h-h0l and its two threefold images.
    {"R -  -  c  ", "Rll____i"},
};

// Hexagonal.
constexpr ExtinctionSymbol hexagonal[] = {
    {"P -  -  -  ", "________"},
    {"P 63 -  -  ", "______l_"},
    {"P 62 -  -  ", "______3_"},
    {"P 61 -  -  ", "______6_"},
    {"P -  -  c  ", "_______l"},
    // c-glide on h-h0l, l = 2n, with its threefold images 0kl and h0l.
    {"P -  c  -  ", "_ll____i"},
    // c-glides on h-h0l (and its images 0kl, h0l) and on hh-2hl, all l = 2n.
    {"P -  c  c  ", "_ll____e"},
};

// Cubic.
constexpr ExtinctionSymbol cubic[] = {
    {"P -  -  -  ", "________"},
    {"P 21(42) --", "____hkl_"},
    {"P 41 -  -  ", "____444_"},
    {"P -  -  n  ", "_______c"},
    {"P a  -  -  ", "_klh____"},
    {"P n  -  -  ", "_sss____"},
    {"P n  -  n  ", "_sss___c"},
    {"I -  -  -  ", "I_______"},
    {"I 41 -  -  ", "I___444_"},
    {"I -  -  d  ", "I______b"},
    {"I a  -  -  ", "Iklh____"},
    {"I a  -  d  ", "Iklh___b"},
    {"F -  -  -  ", "F_______"},
    {"F 41 -  -  ", "F___444_"},
    {"F -  -  c  ", "F______c"},
    {"F d  -  -  ", "F444____"},
    {"F d  -  c  ", "F444___c"},
};

// Trigonal and hexagonal together, for a crystal whose class the pattern has not yet
// told: the two classes share the hexagonal axes and their reflection sets, so their
// symbols can be ranked against each other, every score being measured against the
// one symbol without conditions. The trigonal table and then the hexagonal one, each in
// handbook order, without the hexagonal rows that repeat a trigonal one in text and
// code ("P -  -  -  ", "P -  -  c  ", "P -  c  -  "). Symbols of the two classes with
// one code and different texts ("P 31  - -  " and "P 62 -  -  ") both stay: their
// scores are equal, and the choice between them is the crystallographer's.
template <size_t count>
constexpr bool listed_in(const ExtinctionSymbol (&rows)[count], const ExtinctionSymbol& symbol) {
  for (const ExtinctionSymbol& row : rows)
    if (std::string_view(row.text) == symbol.text && std::string_view(row.code) == symbol.code) return true;
  return false;
}

constexpr size_t trigonal_and_hexagonal_count = [] {
  size_t count = std::size(trigonal);
  for (const ExtinctionSymbol& symbol : hexagonal)
    if (!listed_in(trigonal, symbol)) ++count;
  return count;
}();

constexpr std::array<ExtinctionSymbol, trigonal_and_hexagonal_count> trigonal_and_hexagonal = [] {
  std::array<ExtinctionSymbol, trigonal_and_hexagonal_count> rows{};
  size_t i = 0;
  for (const ExtinctionSymbol& symbol : trigonal) rows[i++] = symbol;
  for (const ExtinctionSymbol& symbol : hexagonal)
    if (!listed_in(trigonal, symbol)) rows[i++] = symbol;
  return rows;
}();

// The mean intensity is taken from reflections allowed under the symbol with the most
// absences of each class: the last row of the hexagonal table alone would admit the
// two reflections in three that an R centring forbids, and the mean of an R crystal
// would be pulled towards zero.
constexpr const char* trigonal_and_hexagonal_most_absences[] = {std::end(trigonal)[-1].code,
                                                               std::end(hexagonal)[-1].code};

template <int32_t count>
constexpr LaueClassTable make_table(char letter, const ExtinctionSymbol (&rows)[count]) {
  return LaueClassTable{letter, count, rows, std::span<const char* const>(&rows[count - 1].code, 1)};
}

constexpr LaueClassTable tables[] = {
    make_table('a', monoclinic_a),
    make_table('b', monoclinic_b),
    make_table('c', monoclinic_c),
    make_table('d', cubic),
    make_table('h', hexagonal),
    make_table('o', orthorhombic),
    make_table('r', trigonal),
    make_table('t', tetragonal),
    LaueClassTable{'x', static_cast<int32_t>(trigonal_and_hexagonal.size()), trigonal_and_hexagonal.data(),
                   trigonal_and_hexagonal_most_absences},
};

// Every class the programs offer has a table here, of the count they list for it.
constexpr bool tables_match_the_classes_offered() {
  if (std::size(tables) != std::size(laue_classes)) return false;
  for (const LaueClass& c : laue_classes) {
    bool found = false;
    for (const LaueClassTable& table : tables) found = found || (table.letter == c.letter && table.count == c.symbol_count);
    if (!found) return false;
  }
  return true;
}
static_assert(tables_match_the_classes_offered(), "the symbol tables differ from the classes of common/laue_classes.h");

}  // namespace

const LaueClassTable& select_laue_class(char letter) {
  // The static_assert above makes the tables' letters those of the classes offered.
  for (const LaueClassTable& table : tables)
    if (table.letter == letter) return table;
  std::printf("laue_class_symbol not valid\n");
  stop_program();
}
