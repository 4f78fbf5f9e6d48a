#pragma once
// symbols.asc, the companion of table.asc: every extinction symbol of the Laue class in
// the ranked order of table.asc, one line each, with its rank and score, how many
// reflections of the scored blocks it declares absent, the three of them that speak
// most strongly against it (report/absent_evidence.h), and the space-group types it
// stands for (symbols/space_group_types.h), as report/ranked_symbols.h gathers them.
//
// Two header lines, the first saying what the columns hold, the second naming them
// above fixed columns; every column ends in " | " except the last, so that a script
// splits a line at "|" (a symbol text holds blanks, never a bar):
//
//   rank | symbol | score | absent | h k l I I/sig (three times) | space-group types

#include <string>
#include <vector>

#include "input/analysis_records.h"
#include "report/ranked_symbols.h"
#include "symbols/laue_classes.h"

// The whole text of the file from the run's ranked symbols of the table; kind says
// where the sigma of a reflection comes from.
std::string symbols_file_text(const LaueClassTable& table, const std::vector<RankedSymbol>& ranked, DataFileKind kind);
