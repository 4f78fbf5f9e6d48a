/*
 * Lays out symbols.asc as one string: two header lines, then a line for each ranked symbol in the
 * order given. Every piece with a number or a padded column goes through append_format, and
 * append_evidence fills the reflection cells. The heading, the filled cells and the blank cells
 * must keep equal widths, or the columns drift apart.
 */
#include "report/symbols_file.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// The attribute lets the compiler check the arguments against the format, which is parameter 2,
// with its values from parameter 3 on.
void append_format(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats twice, first to measure and then into the grown string, so no fixed buffer can cut a
// long line.
void append_format(std::string& text, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The measuring pass uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t start = text.size();
    // One byte more than the length, for the null that vsnprintf writes; the last resize takes it
    // off again.
    text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, again);
    text.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
}

// One reflection: h k l in 4 columns each, I in 12, I/sig in 9, and a mark.
constexpr const char* reflection_format = "%4d%4d%4d %11.5g %8.2f%c | ";
// 34 characters: h, k, l, a blank, I, a blank, I/sig and the mark. Change it together with
// reflection_format.
constexpr size_t reflection_width = 4 + 4 + 4 + 1 + 11 + 1 + 8 + 1;

void append_header(std::string& text, const LaueClassTable& table, DataFileKind kind) {
  const char* sigma = kind == DataFileKind::weight_form
                          ? "the square root of the diagonal of the inverse of the block's weight matrix"
                          : "field 5 of the data file";
  append_format(text,
                "# Laue class %c, %d extinction symbols ranked as in table.asc. absent: how many reflections of the "
                "scored blocks the symbol declares absent; then the %zu of them of largest I/sig (* shares its "
                "intensity with an allowed reflection of its group: ranked last), I as analysed (a lone negative "
                "intensity as 0), sig: %s, times sigma_multiply. Then the space-group types: Hermann-Mauguin "
                "symbol in the setting of the table (number).\n",
                table.letter, table.count, shown_absent_reflections, sigma);
  append_format(text, "# rank | %-11s | %10s | %6s | ", "symbol", "score", "absent");
  // The first of the two blanks before the bar stands above the mark, which makes the heading 34
  // wide as well.
  for (size_t i = 0; i < shown_absent_reflections; ++i) append_format(text, "%4s%4s%4s %11s %8s  | ", "h", "k", "l", "I", "I/sig");
  text += "space-group types\n";
}

void append_evidence(std::string& text, const SymbolEvidence& evidence) {
  append_format(text, "%6d | ", evidence.absent_count);
  for (size_t i = 0; i < shown_absent_reflections; ++i) {
    // With one reflection in strongest, one cell is filled and two are blank, so the space-group
    // column stays in place.
    if (i >= evidence.strongest.size()) {
      text.append(reflection_width, ' ');
      text += " | ";
      continue;
    }
    const AbsentReflection& r = evidence.strongest[i];
    const MillerIndex& hkl = r.reflection.hkl;
    append_format(text, reflection_format, hkl.h, hkl.k, hkl.l, r.reflection.intensity, r.significance(),
                  r.shares_intensity ? '*' : ' ');
  }
}

}  // namespace

std::string symbols_file_text(const LaueClassTable& table, const std::vector<RankedSymbol>& ranked, DataFileKind kind) {
  std::string text;
  append_header(text, table, kind);
  for (const RankedSymbol& symbol : ranked) {
    append_format(text, "%6d | %-11s | %10.6g | ", symbol.rank, table.row(symbol.row).text, symbol.score);
    append_evidence(text, symbol.evidence);
    const std::string types = space_group_list_text(symbol.space_groups);
    // A symbol without types gets the reason in words, so the last column isn't left empty.
    text += types.empty() ? std::string("none: ") + row_without_types_reason : types;
    text += '\n';
  }
  return text;
}
