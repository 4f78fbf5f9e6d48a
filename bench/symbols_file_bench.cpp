// Cost of the text of symbols.asc, which a complete run adds after table.asc: the ranked
// symbols it shares with result.json (the space-group types of the table, and for every
// symbol the absent reflections of every block and the strongest of them), then the
// text. On generated orthorhombic datasets (the largest table, 111 symbols) of 500 to
// 8000 reflections, read as a run reads them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_dataset.h"
#include "input/reflection_data.h"
#include "report/ranked_symbols.h"
#include "report/symbols_file.h"
#include "program_runs.h"

namespace {

struct Dataset {
  BlockRecords records;
  RunParameters params;
};

const Dataset& dataset(int reflections) {
  static std::map<int, Dataset> made;
  auto found = made.find(reflections);
  if (found != made.end()) return found->second;
  const std::string folder = make_scratch_directory("vantrel-bench-symbols");
  Dataset& d = made[reflections];
  d.params.data_file_name = folder + "/bench.hkl_weight";
  d.params.data_file_kind = DataFileKind::weight_form;
  d.params.sigma_multiply = 5.0;
  d.params.correlation_cutoff = 40.0;
  d.params.tol = 0.02;
  write_orthorhombic_dataset(d.params.data_file_name, reflections, 2006u);
  get_data(d.params, d.records);  // relative errors 0: every block is scored
  std::filesystem::remove_all(folder);
  return d;
}

void BM_symbols_file_text(benchmark::State& state) {
  const Dataset& d = dataset(static_cast<int>(state.range(0)));
  const LaueClassTable& table = select_laue_class('o');
  // The text does not depend on the scores; the table order stands for the ranking.
  ProbabilityTable scores;
  for (int32_t i = 1; i <= table.count; ++i) {
    ProbabilityEntry entry;
    std::snprintf(entry.text, sizeof entry.text, "%s", table.row(i).text);
    scores.ranking.push_back(entry);
  }
  for (auto _ : state) {
    const std::vector<RankedSymbol> ranked = ranked_symbols(table, scores, d.records, d.params.tol);
    benchmark::DoNotOptimize(symbols_file_text(table, ranked, d.params.data_file_kind));
  }
  state.counters["nbase"] = d.records.nbase();
}
BENCHMARK(BM_symbols_file_text)->ArgName("reflections")->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
