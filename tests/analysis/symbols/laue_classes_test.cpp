// The catalogue of extinction symbols: the tables of the eight Laue classes.

#include "symbols/laue_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "console_capture.h"
#include "numeric/program_stop.h"

namespace {

// Pins the catalogue that select_laue_class returns: row counts, first and last rows, field
// lengths, uniqueness, and the exact place of rows that other tests address by number. Rows are
// numbered from 1 up to count. The combined table 'x' is checked against the 'r' and 'h' tables it
// is joined from, so a change to either of those must be carried over to it. Unknown letters must
// stop the program with a message.
TEST(LaueClasses, EachLetterHasItsTableFromTheSymbolWithoutConditions) {
  struct Case {
    char letter;
    int32_t count;
    const char* last_text;
    const char* last_code;
  };
  const Case cases[] = {
      {'a', 14, "I c  1  1  ", "Ik______"}, {'b', 14, "I 1  a  1  ", "I_h_____"},
      {'c', 14, "I 1  1  b  ", "I__h____"}, {'d', 17, "F d  -  c  ", "F444___c"},
      {'h', 7, "P -  c  c  ", "_ll____e"},  {'o', 111, "F d  d  d  ", "F444____"},
      {'r', 6, "R -  -  c  ", "Rll____i"},  {'t', 31, "I a  c  d  ", "Ikhh___4"},
  };
  for (const Case& c : cases) {
    const LaueClassTable& table = select_laue_class(c.letter);
    EXPECT_EQ(table.letter, c.letter);
    // A fatal check, because the count is used below as the index of the last row.
    ASSERT_EQ(table.count, c.count) << c.letter;
    EXPECT_STREQ(table.row(1).code, "________") << c.letter;
    EXPECT_STREQ(table.row(c.count).text, c.last_text) << c.letter;
    EXPECT_STREQ(table.row(c.count).code, c.last_code) << c.letter;
    // The mean intensity is taken from reflections the last symbol allows.
    ASSERT_EQ(table.most_absences.size(), 1u) << c.letter;
    // A table for a single class names one code here, and it must equal the code of its last row,
    // so a row appended at the end has to change both.
    EXPECT_STREQ(table.most_absences[0], c.last_code) << c.letter;
  }
  EXPECT_STREQ(select_laue_class('o').row(1).text, "P -  -  -  ");
  EXPECT_STREQ(select_laue_class('d').row(1).text, "P -  -  -  ");
  EXPECT_STREQ(select_laue_class('a').row(1).text, "P -  1  1  ");
}

// Sets drop duplicates, so two rows with the same text or code leave a set smaller than the row
// count.
TEST(LaueClasses, TextsAndCodesHaveTheirLengthsAndAreUniqueInATable) {
  for (char letter : std::string("abcdhort")) {
    const LaueClassTable& table = select_laue_class(letter);
    std::set<std::string> texts, codes;
    for (int32_t i = 1; i <= table.count; ++i) {
      EXPECT_EQ(std::strlen(table.row(i).text), 11u) << letter << i;
      EXPECT_EQ(std::strlen(table.row(i).code), 8u) << letter << i;
      texts.insert(table.row(i).text);
      codes.insert(table.row(i).code);
    }
    EXPECT_EQ(texts.size(), static_cast<size_t>(table.count)) << letter;
    EXPECT_EQ(codes.size(), static_cast<size_t>(table.count)) << letter;
  }
}

// The two classes differ in their last character: "i" restricts only h -h l, while "e" in
// hexagonal row 7 restricts h h l as well.
TEST(LaueClasses, TheMendedTrigonalAndHexagonalRowsKeepTheirPlaces) {
  const LaueClassTable& r = select_laue_class('r');
  EXPECT_STREQ(r.row(4).text, "P -  c  -  ");
  EXPECT_STREQ(r.row(4).code, "_ll____i");
  EXPECT_STREQ(r.row(6).text, "R -  -  c  ");
  EXPECT_STREQ(r.row(6).code, "Rll____i");
  const LaueClassTable& h = select_laue_class('h');
  EXPECT_STREQ(h.row(6).text, "P -  c  -  ");
  EXPECT_STREQ(h.row(6).code, "_ll____i");
  EXPECT_STREQ(h.row(7).text, "P -  c  c  ");
  EXPECT_STREQ(h.row(7).code, "_ll____e");
}

TEST(LaueClasses, TrigonalAndHexagonalTogetherListEverySymbolOfBothOnce) {
  const LaueClassTable& x = select_laue_class('x');
  const LaueClassTable& r = select_laue_class('r');
  const LaueClassTable& h = select_laue_class('h');
  EXPECT_EQ(x.letter, 'x');
  // The trigonal table, then the hexagonal rows that are not already listed: its rows
  // 1, 5 and 6 repeat trigonal ones in text and code.
  struct Source {
    // Points into the catalogue's own tables, so the expected rows follow any edit made there.
    const LaueClassTable* table;
    int32_t row;
  };
  const Source expected[] = {{&r, 1}, {&r, 2}, {&r, 3}, {&r, 4}, {&r, 5},
                             {&r, 6}, {&h, 2}, {&h, 3}, {&h, 4}, {&h, 7}};
  // Must be fatal: a larger count would make the loop read beyond the ten expected entries.
  ASSERT_EQ(x.count, 10);
  for (int32_t i = 1; i <= x.count; ++i) {
    // The array counts from 0 but rows count from 1: combined row 8 takes expected[7], which is
    // hexagonal row 3.
    const ExtinctionSymbol& source = expected[i - 1].table->row(expected[i - 1].row);
    EXPECT_STREQ(x.row(i).text, source.text) << i;
    EXPECT_STREQ(x.row(i).code, source.code) << i;
  }
  const int32_t repeats[][2] = {{1, 1}, {5, 3}, {6, 4}};  // hexagonal row, trigonal row
  for (const auto& [hexagonal_row, trigonal_row] : repeats) {
    EXPECT_STREQ(h.row(hexagonal_row).text, r.row(trigonal_row).text) << hexagonal_row;
    EXPECT_STREQ(h.row(hexagonal_row).code, r.row(trigonal_row).code) << hexagonal_row;
  }
  std::set<std::string> texts;
  for (int32_t i = 1; i <= x.count; ++i) texts.insert(x.row(i).text);
  // Only texts are counted, since codes are not unique in this table: rows 2 and 8 share one.
  EXPECT_EQ(texts.size(), 10u) << "each symbol once";
  // 3-fold and 6-fold screws with one condition, 00l with l = 3n, stay as two symbols.
  EXPECT_STREQ(x.row(2).code, x.row(8).code);
  // Reflections enter the mean intensity when both classes' last symbols allow them.
  ASSERT_EQ(x.most_absences.size(), 2u);
  // The order is fixed too: the trigonal code comes first, then the hexagonal one.
  EXPECT_STREQ(x.most_absences[0], r.row(r.count).code);
  EXPECT_STREQ(x.most_absences[1], h.row(h.count).code);
}

TEST(LaueClasses, AnyOtherCharacterIsNoLaueClass) {
  // Letters are case-sensitive: 'X' is refused although 'x' selects the combined table. The braced
  // list, unlike a string literal, holds exactly the characters written, with the null among them
  // on purpose. The message prints the character as a number because a newline or null would not
  // be readable.
  for (char letter : {'A', 'O', 'X', 'e', ' ', '\n', '\0'})
    EXPECT_STDOUT_STOP(select_laue_class(letter), "laue_class_symbol not valid\n") << int(letter);
}

}  // namespace
