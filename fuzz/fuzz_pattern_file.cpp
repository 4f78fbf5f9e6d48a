// The pattern readers of the powder library: the fuzzer's bytes are a pattern file,
// read by the reader its content chooses and by the GSAS raw and the text reader
// directly, as constant-wavelength and as time-of-flight data, for bank 1 and bank 2.
// Bad input must end as a powder::InputError; a read that succeeds must keep the
// record's promises (as many values and sigmas as abscissae, finite values, abscissae
// that ascend within the range of their unit), or the target aborts: a silently wrong
// pattern is a finding like a crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "powder/gsas_raw_file.h"
#include "powder/input_error.h"
#include "powder/pattern_file.h"
#include "powder/text_pattern.h"

namespace {

using powder::Abscissa;
using powder::PatternLimits;
using powder::PowderPattern;

void check(const PowderPattern& p, Abscissa abscissa) {
  const size_t n = p.x.size();
  if (n == 0 || p.y.size() != n || p.sigma.size() != n || p.abscissa != abscissa) std::abort();
  const double most =
      abscissa == Abscissa::two_theta_degrees ? PatternLimits::max_two_theta : PatternLimits::max_time_of_flight;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(p.x[i]) || !std::isfinite(p.y[i]) || std::fabs(p.x[i]) > most) std::abort();
    if (i > 0 && !(p.x[i] > p.x[i - 1])) std::abort();
  }
}

template <class Read>
void attempt(Abscissa abscissa, Read read) {
  try {
    check(read(), abscissa);
  } catch (const powder::InputError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InScratchDirectory here;
  const char* name = "pattern.raw";
  write_input_file(name, data, size);
  for (Abscissa abscissa : {Abscissa::two_theta_degrees, Abscissa::time_of_flight_microseconds}) {
    for (int bank : {1, 2}) {
      attempt(abscissa, [&] { return powder::read_pattern_file(name, abscissa, bank); });
      attempt(abscissa, [&] { return powder::read_gsas_raw_file(name, abscissa, bank); });
      attempt(abscissa, [&] { return powder::read_text_pattern_file(name, abscissa, bank); });
    }
  }
  return 0;
}
