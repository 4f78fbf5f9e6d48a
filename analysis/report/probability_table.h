#pragma once
// The product of the analysis: one score per extinction symbol of the Laue class,
// for table.asc in handbook order and ranked.
//
// The score of a symbol is the sum, over the blocks in which it makes some reflection
// absent, of ln(evidence under the symbol) − ln(evidence with every reflection
// present): the natural log of the evidence ratio against the symbol without
// conditions, which always scores 0.

#include <cstdint>
#include <string>

#include "input/analysis_records.h"
#include "engine/engine_run.h"
#include "symbols/laue_classes.h"

struct ProbabilityEntry {
  char text[24] = {};
  double score = 0.0;
};

struct ProbabilityTable {
  OneBased<ProbabilityEntry> listing;  // in table order
  OneBased<ProbabilityEntry> ranking;  // by score, highest first
};

// Evaluates every symbol of the table against every base integral and fills both
// columns, the ranking sorted by score, highest first (ties keep their table order).
// Scores that are not numbers stop the program with a boxed report.
ProbabilityTable sum_symbol_scores(EngineRun& run, BlockRecords& records, const LaueClassTable& table);

// The text of table.asc: two heading lines and an empty one, then one line per symbol,
// the handbook order on the left and the ranking on the right.
std::string probability_table_text(const ProbabilityTable& table);
