// Writes a benchmark input of the analysis: an orthorhombic pattern of about the given
// number of reflections, in the weight form, with the two parameter files beside it.
//
// Usage: make_bench_dataset DIRECTORY REFLECTIONS [SEED [COPIES [WIDTH_FACTOR]]]
// DIRECTORY must exist; it receives bench.hkl_weight (the pattern written COPIES times
// over, 1 by default), parameter_input.asc and advanced.asc (max_monte_iteration
// 500000, TOL 2 percent). WIDTH_FACTOR (1 by default) widens the peaks, so that more
// of them overlap and the blocks of correlated reflections grow.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_dataset.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_bench_dataset DIRECTORY REFLECTIONS [SEED [COPIES [WIDTH_FACTOR]]]\n");
    return 1;
  }
  const std::string directory = argv[1];
  char* end = nullptr;
  const long reflections = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || reflections < 10 || reflections > 1000000) {
    std::fprintf(stderr, "make_bench_dataset: REFLECTIONS must be a whole number from 10 to 1000000\n");
    return 1;
  }
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 2006u;
  const long copies = argc > 4 ? std::strtol(argv[4], &end, 10) : 1;
  if (argc > 4 && (*end != '\0' || copies < 1 || copies > 1000)) {
    std::fprintf(stderr, "make_bench_dataset: COPIES must be a whole number from 1 to 1000\n");
    return 1;
  }
  const double width_factor = argc > 5 ? std::strtod(argv[5], &end) : 1.0;
  if (argc > 5 && (*end != '\0' || !(width_factor >= 0.1 && width_factor <= 100.0))) {
    std::fprintf(stderr, "make_bench_dataset: WIDTH_FACTOR must be a number from 0.1 to 100\n");
    return 1;
  }
  const BenchDataset made = write_orthorhombic_dataset(directory + "/bench.hkl_weight", static_cast<int>(reflections),
                                                       seed, static_cast<int>(copies), width_factor);
  write_run_parameters(directory, "bench.hkl_weight", 500000, 2.0);
  std::printf("%d reflections in %d groups, resolution %.3g, written to %s/bench.hkl_weight\n", made.reflections,
              made.groups, made.resolution, directory.c_str());
  return 0;
}
