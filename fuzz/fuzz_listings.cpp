// The listing readers of the front end: the fuzzer's bytes are the histogram dump
// (get_bragg_tempy.hst) or, when FUZZ_REFLECTION_LIST is 1, the reflection list
// (get_bragg_tempy.ref), read with the capacities of the front end.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "support/frontend_dataset.h"
#include "gsas/gsas_programs.h"
#include "gsas/listing_readers.h"

#ifndef FUZZ_REFLECTION_LIST
#error "FUZZ_REFLECTION_LIST must be 0 or 1"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InScratchDirectory here;
  const char* listing = FUZZ_REFLECTION_LIST ? reflection_listing : histogram_listing;
  write_input_file(listing, data, size);
  // A clean stop on bad input is an expected outcome.
  run_allowing_stops([&] {
    if (FUZZ_REFLECTION_LIST) {
      ReflectionTable table;
      OneBased<float> refl_d;
      read_reflection_list(listing, max_reflections, table, refl_d);
      // The intensities handed on are finite numbers, within the limit.
      if (table.reflection_count > reflection_limit) __builtin_trap();
      for (int32_t n = 1; n <= table.reflection_count; ++n)
        if (!std::isfinite(table.refl_intensity[n])) __builtin_trap();
    } else {
      HistogramPoints points;
      read_histogram_dump(listing, max_points, points);
      if (points.point_count > point_limit) __builtin_trap();
      for (int32_t j = 1; j <= points.point_count; ++j)
        if (!std::isfinite(points.point_x[j]) || !std::isfinite(points.point_y[j])) __builtin_trap();
    }
  });
  return 0;
}
