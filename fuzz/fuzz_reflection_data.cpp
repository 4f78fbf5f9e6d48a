// The reflection-intensity reader of the analysis: the fuzzer's bytes are the data
// file, read in the covariance form (data.hkl) or, when FUZZ_WEIGHT_FORM is 1, in the
// weight form (data.hkl_weight), with the settings the front end writes, and cut into
// blocks of correlated reflections.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "input/reflection_data.h"
#include "fuzz_support.h"

#ifndef FUZZ_WEIGHT_FORM
#error "FUZZ_WEIGHT_FORM must be 0 or 1"
#endif

namespace {

// Every block the reader hands to the engine holds at least one group, the squares
// of its intensities are finite numbers, and an accepted single group is never
// negative.
void check_block(const BaseIntegral& base) {
  if (base.n < 1) __builtin_trap();
  for (int32_t i = 1; i <= base.n; ++i)
    if (!std::isfinite(base.intensity[i] * base.intensity[i])) __builtin_trap();
  if (base.n == 1 && base.intensity[1] < 0.0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InScratchDirectory here;
  RunParameters params;
  params.data_file_name = FUZZ_WEIGHT_FORM ? "data.hkl_weight" : "data.hkl";
  params.data_file_kind = FUZZ_WEIGHT_FORM ? DataFileKind::weight_form : DataFileKind::covariance_form;
  params.laue_class = 'o';
  params.sigma_multiply = 5.0;
  params.correlation_cutoff = 40.0;
  params.max_monte_iteration = 500000;
  params.tol = 0.02;
  write_input_file(params.data_file_name.c_str(), data, size);
  run_allowing_stops([&] {
    BlockRecords records;
    get_data(params, records);
    for (const BaseIntegral& base : records.base) check_block(base);
  });
  return 0;
}
