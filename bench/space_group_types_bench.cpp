// Cost of deriving the space-group types of one table, which a run does once for the
// table of its Laue class: listing the reflections, the absences of every setting and
// the comparison with every row.

#include <benchmark/benchmark.h>

#include "symbols/space_group_types.h"

namespace {

void BM_space_group_types(benchmark::State& state) {
  const LaueClassTable& table = select_laue_class(static_cast<char>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(space_group_types(table));
  state.SetLabel(std::string(1, table.letter));
}
BENCHMARK(BM_space_group_types)
    ->ArgName("letter")
    ->Args({'a'})->Args({'o'})->Args({'t'})->Args({'r'})->Args({'h'})->Args({'d'})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
