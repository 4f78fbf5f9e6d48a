// Cost of one deviate of each generator: the Monte Carlo sampler draws one normal
// deviate per reflection group and sample.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "numeric/random_deviates.h"

namespace {

void BM_ran1(benchmark::State& state) {
  UniformGenerator generator;
  int32_t seed = -1000;
  for (auto _ : state) benchmark::DoNotOptimize(ran1(generator, seed));
}
BENCHMARK(BM_ran1);

void BM_normal_deviate(benchmark::State& state) {
  NormalGenerator generator;
  int32_t seed = -1000;
  for (auto _ : state) benchmark::DoNotOptimize(normal_deviate(generator, seed));
}
BENCHMARK(BM_normal_deviate);

}  // namespace

BENCHMARK_MAIN();
