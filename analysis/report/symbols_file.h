#pragma once
// symbols.asc, the companion of table.asc: every extinction symbol of the Laue class in
// the ranked order of table.asc, one line each, with its rank and score, how many
// reflections of the scored blocks it declares absent, the three of them that speak
// most strongly against it (report/absent_evidence.h), and the space-group types it
// stands for (symbols/space_group_types.h).
//
// Two header lines, the first saying what the columns hold, the second naming them
// above fixed columns; every column ends in " | " except the last, so that a script
// splits a line at "|" (a symbol text holds blanks, never a bar):
//
//   rank | symbol | score | absent | h k l I I/sig (three times) | space-group types

#include <cstddef>
#include <string>
#include <vector>

#include "input/analysis_records.h"
#include "report/probability_table.h"
#include "symbols/laue_classes.h"

// How many of a symbol's absent reflections the file shows, the strongest first.
constexpr size_t shown_absent_reflections = 3;

// The row of the table behind each entry of the ranking, in ranked order: the first
// row of its text not taken by an earlier entry.
std::vector<int32_t> ranked_table_rows(const LaueClassTable& table, const ProbabilityTable& scores);

// The whole text of the file. scores is the table as written to table.asc (its ranking
// sorted); tol is the accuracy of the run as a fraction, which decides the scored
// blocks.
std::string symbols_file_text(const LaueClassTable& table, const ProbabilityTable& scores,
                              const BlockRecords& records, double tol, DataFileKind kind);
