#include "report/probability_table.h"

#include <algorithm>
#include <cstdio>

#include "engine/base_integrals.h"
#include "numeric/program_stop.h"
#include "common/progress_line.h"

namespace {

// Intensities or errors so large or so small that the evidences overflow give scores
// that are not numbers; a table of them would look like a result. The run stops
// instead, before table.asc is written.
void require_numeric_scores(const ProbabilityTable& table) {
  for (const ProbabilityEntry& entry : table.listing) {
    if (entry.score == entry.score) continue;
    std::printf("\n\n***********************************************************\n\n");
    std::printf("ERROR IN INPUT FILE:\n");
    std::printf("  The score of the extinction symbol \"%s\" is not a number:\n", entry.text);
    std::printf("  the intensities or their errors of the input data file lie\n");
    std::printf("  beyond the range of numbers in which the evidences can be\n");
    std::printf("  calculated. Please rescale the intensities and their errors.\n\n");
    std::printf("***********************************************************\n\n");
    stop_program();
  }
}

int32_t blocks_taking_part(const EngineRun& run, const BlockRecords& records) {
  int32_t count = 0;
  for (const BaseIntegral& base : records.base) count += block_takes_part(base, required_accuracy(run)) ? 1 : 0;
  return count;
}

// Every symbol scored over the blocks that take part.
ProbabilityTable score_every_symbol(EngineRun& run, BlockRecords& records, const LaueClassTable& table) {
  ProbabilityTable result;
  // The long part of a large run: on a terminal a line counts the integrals and names
  // the symbol being scored.
  const long integrals = static_cast<long>(table.count) * records.nbase();
  begin_progress(progress_drawing_interval);
  for (int32_t i = 1; i <= table.count; ++i) {
    const ExtinctionSymbol& symbol = table.row(i);
    for (int32_t j = 1; j <= records.nbase(); ++j) {
      show_progress("integrals %ld of %ld   %s", static_cast<long>(i - 1) * records.nbase() + (j - 1), integrals,
                    symbol.text);
      evaluate_symbol_integral(run, records, j, symbol.code);
    }
    double score = 0.0;
    for (int32_t j = 1; j <= records.nbase(); ++j) {
      const SymbolIntegral& s = records.symbol[j];
      const BaseIntegral& base = records.base[j];
      if (s.any_absent == 1 && block_takes_part(base, required_accuracy(run)))
        score += s.log_evidence - base.log_evidence;
    }
    ProbabilityEntry entry;
    std::snprintf(entry.text, sizeof entry.text, "%s", symbol.text);
    entry.score = score;
    result.listing.push_back(entry);
    result.ranking.push_back(entry);
  }
  end_progress();
  return result;
}

}  // namespace

ProbabilityTable sum_symbol_scores(EngineRun& run, BlockRecords& records, const LaueClassTable& table) {
  const int32_t taking_part = blocks_taking_part(run, records);
  ProbabilityTable result = score_every_symbol(run, records, table);
  // An integral under a symbol that misses its accuracy (orthant method) takes its block
  // out of every score, also of the symbols scored before it was computed: those are
  // scored again, every integral now coming from the cache.
  if (blocks_taking_part(run, records) != taking_part) result = score_every_symbol(run, records, table);
  require_numeric_scores(result);
  // Highest first; equal scores keep the handbook order.
  std::stable_sort(result.ranking.begin(), result.ranking.end(),
                   [](const ProbabilityEntry& a, const ProbabilityEntry& b) { return a.score > b.score; });
  return result;
}

std::string probability_table_text(const ProbabilityTable& table) {
  std::string text = "Listed as in cryst.             sorted table\nhandbook\n\n";
  for (int32_t i = 1; i <= static_cast<int32_t>(table.ranking.size()); ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "%10s %10.6g    |   %12s %10.6g\n", table.listing[i].text, table.listing[i].score,
                  table.ranking[i].text, table.ranking[i].score);
    text += line;
  }
  return text;
}
