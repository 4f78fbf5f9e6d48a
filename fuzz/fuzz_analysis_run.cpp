// The whole analysis on a fuzzed data file: the reflection-intensity reader, the block
// formation, the mean prior, every integral and table.asc, with the valid parameter
// files of the corpus (Laue class o) and an iteration limit of 2000, so that one input
// takes milliseconds. Looks for crashes, leaks and loops without end past the reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/analysis_run.h"
#include "fuzz_support.h"

namespace {

std::string advanced_with_few_iterations() {
  std::string text = base_input("advanced.asc");
  const std::string limit = "\n20000 ";
  const size_t at = text.find(limit);
  if (at == std::string::npos) __builtin_trap();  // the corpus file changed its layout
  text.replace(at, limit.size(), "\n2000  ");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string advanced = advanced_with_few_iterations();
  const InScratchDirectory here;
  write_input_file("parameter_input.asc", base_input("parameter_input.asc"));
  write_input_file("advanced.asc", advanced);
  write_input_file("data.hkl", data, size);
  run_allowing_stops([] { run_analysis(IntegrationMethod::orthant); });
  return 0;
}
