/*
 * Joins each entry of the sorted ranking to its row of the Laue-class table, then gathers that
 * row's evidence and space groups. Reflections and space-group types are prepared once, before the
 * loop over the symbols.
 */
#include "report/ranked_symbols.h"

#include <string>

std::vector<int32_t> ranked_table_rows(const LaueClassTable& table, const ProbabilityTable& scores) {
  std::vector<int32_t> rows;
  std::vector<bool> taken(static_cast<size_t>(table.count) + 1, false);
  for (const ProbabilityEntry& entry : scores.ranking) {
    int32_t row = 1;
    // An entry carries only text and score, so the row is found by its text; taken sends entries
    // of equal text to successive rows.
    while (row < table.count && (taken[static_cast<size_t>(row)] || std::string(table.row(row).text) != entry.text))
      ++row;
    taken[static_cast<size_t>(row)] = true;
    rows.push_back(row);
  }
  return rows;
}

std::vector<RankedSymbol> ranked_symbols(const LaueClassTable& table, const ProbabilityTable& scores,
                                         const BlockRecords& records, double tol) {
  const TableSpaceGroups groups = space_group_types(table);
  const std::vector<ScoredReflection> reflections = scored_reflections(records, tol);
  std::vector<RankedSymbol> ranked;
  int32_t rank = 0;
  for (const int32_t row : ranked_table_rows(table, scores)) {
    ++rank;
    RankedSymbol& symbol = ranked.emplace_back();
    symbol.rank = rank;
    symbol.row = row;
    // ranking counts from 1, so rank indexes it directly.
    symbol.score = scores.ranking[rank].score;
    symbol.evidence = absent_evidence(reflections, table.row(row).code, shown_absent_reflections);
    symbol.space_groups = groups.groups_of_row(row);
  }
  return ranked;
}
