#pragma once
// Every extinction symbol of a run in the ranked order of table.asc, with what
// symbols.asc and result.json both show of it: its score, the reflections of the
// scored blocks it declares absent and the strongest of them
// (report/absent_evidence.h), and the space-group types it stands for
// (symbols/space_group_types.h). Built once per run and handed to both writers, so the
// space-group types of the table, the costliest part, are derived once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/analysis_records.h"
#include "report/absent_evidence.h"
#include "report/probability_table.h"
#include "symbols/laue_classes.h"
#include "symbols/space_group_types.h"

// How many of a symbol's absent reflections the outputs show, the strongest first.
constexpr size_t shown_absent_reflections = 3;

struct RankedSymbol {
  int32_t rank = 0;    // 1 for the best
  int32_t row = 0;     // of the Laue-class table, from 1
  double score = 0.0;  // as in the ranking of table.asc
  SymbolEvidence evidence;                    // the shown_absent_reflections strongest
  std::vector<SpaceGroupSetting> space_groups;  // highest number first; empty for none
};

// The row of the table behind each entry of the ranking, in ranked order: the first
// row of its text not taken by an earlier entry.
std::vector<int32_t> ranked_table_rows(const LaueClassTable& table, const ProbabilityTable& scores);

// One entry per entry of the ranking, best first. scores is the table as written to
// table.asc (its ranking sorted); tol is the accuracy of the run as a fraction, which
// decides the scored blocks.
std::vector<RankedSymbol> ranked_symbols(const LaueClassTable& table, const ProbabilityTable& scores,
                                         const BlockRecords& records, double tol);
