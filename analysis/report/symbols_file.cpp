#include "report/symbols_file.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "report/absent_evidence.h"
#include "symbols/space_group_types.h"

namespace {


void append_format(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append_format(std::string& text, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t start = text.size();
    text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, again);
    text.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
}

// One reflection: h k l in 4 columns each, I in 12, I/sig in 9, and a mark.
constexpr const char* reflection_format = "%4d%4d%4d %11.5g %8.2f%c | ";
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
  for (size_t i = 0; i < shown_absent_reflections; ++i) append_format(text, "%4s%4s%4s %11s %8s  | ", "h", "k", "l", "I", "I/sig");
  text += "space-group types\n";
}

void append_evidence(std::string& text, const SymbolEvidence& evidence) {
  append_format(text, "%6d | ", evidence.absent_count);
  for (size_t i = 0; i < shown_absent_reflections; ++i) {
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

std::vector<int32_t> ranked_table_rows(const LaueClassTable& table, const ProbabilityTable& scores) {
  std::vector<int32_t> rows;
  std::vector<bool> taken(static_cast<size_t>(table.count) + 1, false);
  for (const ProbabilityEntry& entry : scores.ranking) {
    int32_t row = 1;
    while (row < table.count && (taken[static_cast<size_t>(row)] || std::string(table.row(row).text) != entry.text))
      ++row;
    taken[static_cast<size_t>(row)] = true;
    rows.push_back(row);
  }
  return rows;
}

std::string symbols_file_text(const LaueClassTable& table, const ProbabilityTable& scores,
                              const BlockRecords& records, double tol, DataFileKind kind) {
  const TableSpaceGroups groups = space_group_types(table);
  const std::vector<ScoredReflection> reflections = scored_reflections(records, tol);
  std::string text;
  append_header(text, table, kind);
  int32_t rank = 0;
  for (int32_t row : ranked_table_rows(table, scores)) {
    ++rank;
    const ExtinctionSymbol& symbol = table.row(row);
    append_format(text, "%6d | %-11s | %10.6g | ", rank, symbol.text, scores.ranking[rank].score);
    append_evidence(text, absent_evidence(reflections, symbol.code, shown_absent_reflections));
    const std::string types = space_group_list_text(groups.groups_of_row(row));
    text += types.empty() ? std::string("none: ") + row_without_types_reason : types;
    text += '\n';
  }
  return text;
}
