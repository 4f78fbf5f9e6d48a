// The run-parameter reader of the analysis: the fuzzer's bytes are one of the two
// parameter files (parameter_input.asc, or advanced.asc when FUZZ_ADVANCED is 1), the
// other is the valid file of the corpus.

#include <cstddef>
#include <cstdint>

#include "input/run_parameters.h"
#include "fuzz_support.h"

#ifndef FUZZ_ADVANCED
#error "FUZZ_ADVANCED must be 0 or 1"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InScratchDirectory here;
  const char* fuzzed = FUZZ_ADVANCED ? "advanced.asc" : "parameter_input.asc";
  const char* fixed = FUZZ_ADVANCED ? "parameter_input.asc" : "advanced.asc";
  write_input_file(fuzzed, data, size);
  write_input_file(fixed, base_input(fixed));
  run_allowing_stops([] {
    const RunParameters params = read_run_parameters();
    // What the rest of the analysis relies on once the reader has accepted the files.
    if (params.max_monte_iteration < 1) __builtin_trap();
  });
  return 0;
}
