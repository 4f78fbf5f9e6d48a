// The instrument readers of the powder library: the fuzzer's bytes are an instrument
// parameter file, read by the reader its content chooses and by the GSAS and the
// .instprm reader directly, for bank 1 and bank 2, and every profile set of a file that
// reads is converted in turn. Bad input must end as a powder::InputError; a record that
// reads must hold finite numbers and a positive wavelength or DIFC, or the target
// aborts.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "powder/gsas_instrument_file.h"
#include "powder/input_error.h"
#include "powder/instprm_file.h"
#include "powder/instrument_file.h"

namespace {

using powder::InstrumentParameters;

void check_finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) std::abort();
}

void check(InstrumentParameters& p) {
  const powder::ConstantWavelengthSetup& cw = p.cw;
  const powder::TimeOfFlightSetup& tof = p.tof;
  check_finite({cw.lambda1, cw.lambda2, cw.lambda2_ratio, cw.zero, cw.polarisation, cw.azimuth, tof.difc, tof.difa,
                tof.difb, tof.zero, tof.two_theta, tof.flight_path});
  if (p.radiation == powder::Radiation::tof_neutron ? !(tof.difc > 0.0) : !(cw.lambda1 > 0.0)) std::abort();
  for (const powder::GsasProfileSet& set : p.gsas_profiles)
    for (double term : set.terms) check_finite({term});
  const std::vector<powder::GsasProfileSet> sets = p.gsas_profiles;
  for (const powder::GsasProfileSet& set : sets) {
    try {
      powder::use_profile_set(p, set.number);
    } catch (const powder::InputError&) {
    }
  }
}

template <class Read>
void attempt(Read read) {
  try {
    InstrumentParameters p = read();
    check(p);
  } catch (const powder::InputError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InScratchDirectory here;
  const char* name = "instrument.prm";
  write_input_file(name, data, size);
  for (int bank : {1, 2}) {
    attempt([&] { return powder::read_instrument_file(name, bank); });
    attempt([&] { return powder::read_gsas_instrument_file(name, bank); });
    attempt([&] { return powder::read_instprm_file(name, bank); });
  }
  return 0;
}
