#pragma once
// symbols.asc, the companion of table.asc: every extinction symbol of the Laue class in
// the ranked order of table.asc, one line each, with its rank and score, how many
// reflections of the scored blocks it declares absent, the three of them that speak
// most strongly against it (driver/absent_evidence.h), and the space-group types it
// stands for (symbols/space_group_types.h).
//
// Two header lines, the first saying what the columns hold, the second naming them
// above fixed columns; every column ends in " | " except the last, so that a script
// splits a line at "|" (a symbol text holds blanks, never a bar):
//
//   rank | symbol | score | absent | h k l I I/sig (three times) | space-group types

#include <string>

#include "driver/analysis_records.h"
#include "driver/probability_table.h"
#include "symbols/laue_classes.h"

// The whole text of the file. scores is the table as written to table.asc (its ranking
// sorted); tol is the accuracy of the run as a fraction, which decides the scored
// blocks.
std::string symbols_file_text(const LaueClassTable& table, const ProbabilityTable& scores,
                              const BlockRecords& records, double tol, DataFileKind kind);

// Writes the text to symbols.asc in the working directory: to a temporary file beside
// it first, which then takes its name, so that symbols.asc is never seen half-written
// and an earlier one stays as it was when writing fails. A failure is reported in one
// line on standard error and stops the program.
void write_symbols_file(const std::string& text);
