/*
 * Picks the reader for an instrument file by its content and maps a radiation to its abscissa, its
 * label and its type code. The look at the first lines uses a TextLines of its own, and the chosen
 * reader is then given the path. use_profile_set works later, on a record already filled, from the
 * sets kept in gsas_profiles.
 */
#include "powder/instrument_file.h"

#include "powder/gsas_instrument_file.h"
#include "powder/gsas_profile_terms.h"
#include "powder/input_error.h"
#include "powder/instprm_file.h"
#include "powder/text_lines.h"

namespace powder {

Abscissa abscissa_of(Radiation radiation) {
  return radiation == Radiation::tof_neutron ? Abscissa::time_of_flight_microseconds : Abscissa::two_theta_degrees;
}

const char* radiation_name(Radiation radiation) {
  switch (radiation) {
    case Radiation::cw_xray:
      return "constant-wavelength X-ray";
    case Radiation::cw_neutron:
      return "constant-wavelength neutron";
    case Radiation::tof_neutron:
      return "time-of-flight neutron";
  }
  return "";
}

// Leaves radiation unchanged when it returns false. A code shorter than three letters is compared
// as it is and matches none.
bool radiation_of_code(std::string_view code, Radiation& radiation) {
  const std::string_view letters = code.substr(0, 3);
  if (letters == "PXC") {
    radiation = Radiation::cw_xray;
  } else if (letters == "PNC") {
    radiation = Radiation::cw_neutron;
  } else if (letters == "PNT") {
    radiation = Radiation::tof_neutron;
  } else {
    return false;
  }
  return true;
}

namespace {

// A GSAS file shows its record keys within its first lines.
bool looks_like_gsas_prm(const std::string& path) {
  constexpr int lines_looked_at = 20;
  TextLines lines(path);
  std::string line;
  // The count is tested before next, so at most 20 lines are read; rfind from position 0 matches
  // only at the start of a line.
  for (int i = 0; i < lines_looked_at && lines.next(line); ++i)
    if (line.rfind("INS ", 0) == 0) return true;
  return false;
}

}  // namespace

InstrumentParameters read_instrument_file(const std::string& path, int bank) {
  if (looks_like_gsas_prm(path)) return read_gsas_instrument_file(path, bank);
  return read_instprm_file(path, bank);
}

// Uses the first set with the number and returns once it is converted, so the code after the loop
// runs only when none matches. With sets 1 and 2, asking for 3 reports "the profile sets 1, 2".
void use_profile_set(InstrumentParameters& instrument, int set_number) {
  for (const GsasProfileSet& set : instrument.gsas_profiles) {
    if (set.number != set_number) continue;
    if (!convert_gsas_profile(set, instrument))
      throw_input_error(instrument.source, set.line,
                        "profile type " + std::to_string(set.type) + " in profile set " + std::to_string(set.number),
                        "a GSAS profile type from 1 to 5");
    return;
  }
  std::vector<int> have;
  for (const GsasProfileSet& set : instrument.gsas_profiles) have.push_back(set.number);
  throw_input_error(instrument.source, 0,
                    have.empty() ? std::string("no GSAS profile sets") : "the profile sets " + listed(have),
                    "profile set " + std::to_string(set_number) + " of bank " + std::to_string(instrument.bank));
}

}  // namespace powder
