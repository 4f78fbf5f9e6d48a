#pragma once
// The product of the analysis: one score per extinction symbol of the Laue class,
// written to table.asc in handbook order and ranked.
//
// The score of a symbol is the sum, over the blocks in which it makes some reflection
// absent, of ln(evidence under the symbol) − ln(evidence with every reflection
// present): the natural log of the evidence ratio against the symbol without
// conditions, which always scores 0.

#include <cstdint>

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

// Evaluates every symbol of the table against every base integral, fills both columns
// and writes table.asc.
ProbabilityTable sum_symbol_scores(EngineRun& run, BlockRecords& records, const LaueClassTable& table);

// Sorts the ranking (ties keep their table order) and writes table.asc.
void write_probability_table(ProbabilityTable& table);
