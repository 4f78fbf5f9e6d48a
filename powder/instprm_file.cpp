/*
 * Turns the Name:value lines of a file into the InstrumentParameters of one bank. The whole file
 * is read first, its entries sorted into one KeyedValues per bank number, so a malformed line in
 * another bank also stops the read. The chosen bank is then wrapped in BankEntries, and its Type
 * decides whether the constant-wavelength or the time-of-flight function fills the setup, the
 * profile and the family. Both take numbers through BankEntries, which ties a failure to the line
 * of its entry.
 */
#include "powder/instprm_file.h"

#include <cmath>
#include <map>
#include <vector>

#include "powder/fortran_input.h"
#include "powder/input_error.h"
#include "powder/text_lines.h"

namespace powder {

namespace {

constexpr size_t most_entries = 10000;

using Entry = KeyedValue;

// Holds references to the path and the entries, so both must outlive it; in read_instprm_file they
// are the parameter and an element of the local map.
class BankEntries {
 public:
  BankEntries(const std::string& path, int bank, const KeyedValues& entries)
      : path_(path), bank_(bank), entries_(entries) {}

  const Entry* find(const std::string& name) const { return entries_.find(name); }

  // Optional excuses only a missing entry, which gives 0.0; one that is present but does not read
  // still throws.
  double number(const std::string& name, bool optional = false) const {
    const Entry* e = find(name);
    if (e == nullptr) {
      if (optional) return 0.0;
      throw_input_error(path_, 0, "no entry " + quoted(name) + " in bank " + std::to_string(bank_),
                        "a line \"" + name + ":value\"");
    }
    double value = 0.0;
    if (!parse_plain_double(e->value, value) || std::fabs(value) > InstrumentLimits::max_magnitude)
      throw_input_error(path_, e->line, quoted(e->value) + " as " + name,
                        "a number of magnitude at most " + shown(InstrumentLimits::max_magnitude));
    return value;
  }

  // Looks the entry up again to recover its line; for an absent name the line is 0, which the
  // message leaves out.
  [[noreturn]] void fail(const std::string& name, const std::string& found, const std::string& expected) const {
    const Entry* e = find(name);
    throw_input_error(path_, e == nullptr ? 0 : e->line, found, expected);
  }

 private:
  const std::string& path_;
  int bank_;
  const KeyedValues& entries_;
};

// Lam selects the single-line case, where lambda2 and lambda2_ratio keep their default 0; without
// it all three entries of the two-line case are required.
void read_constant_wavelength(const BankEntries& e, InstrumentParameters& out) {
  ConstantWavelengthSetup& cw = out.cw;
  if (e.find("Lam") != nullptr) {
    if (e.find("Lam1") != nullptr) e.fail("Lam1", "both Lam and Lam1", "one wavelength (Lam) or two (Lam1, Lam2)");
    cw.lambda1 = e.number("Lam");
  } else {
    cw.lambda1 = e.number("Lam1");
    cw.lambda2 = e.number("Lam2");
    cw.lambda2_ratio = e.number("I(L2)/I(L1)");
    // Written as a negated range so that a NaN, for which each comparison is false, would be
    // refused as well.
    if (!(cw.lambda2 > 0.0 && cw.lambda2 <= 100.0))
      e.fail("Lam2", "Lam2 = " + shown(cw.lambda2), "a wavelength above 0 and at most 100 Å");
    if (!(cw.lambda2_ratio >= 0.0 && cw.lambda2_ratio <= 10.0))
      e.fail("I(L2)/I(L1)", "the ratio " + shown(cw.lambda2_ratio), "an intensity ratio from 0 to 10");
  }
  // The name the file used, so that fail finds the entry and reports its line.
  const char* lambda1_name = e.find("Lam") != nullptr ? "Lam" : "Lam1";
  if (!(cw.lambda1 > 0.0 && cw.lambda1 <= 100.0))
    e.fail(lambda1_name, "the wavelength " + shown(cw.lambda1), "a wavelength above 0 and at most 100 Å");
  // A Zero of 0.05 degrees becomes 5 centidegrees.
  cw.zero = 100.0 * e.number("Zero");
  // Needs out.radiation set by the caller; a neutron bank may leave Polariz. out.
  if (out.radiation == Radiation::cw_xray) {
    cw.polarisation = e.number("Polariz.");
    cw.polarisation_form = 0;
  }
  cw.azimuth = e.number("Azimuth", true);

  CwProfile& p = out.cw_profile;
  p.gu = e.number("U");
  p.gv = e.number("V");
  p.gw = e.number("W");
  p.lx = e.number("X");
  p.ly = e.number("Y");
  p.lz = e.number("Z", true);
  // An SH/L of 0.002 gives 0.001 to each half, which keeps the sum.
  const double axial = e.number("SH/L");
  p.s_over_l = 0.5 * axial;
  p.h_over_l = 0.5 * axial;
  out.family = ProfileFamily::cw_pseudo_voigt_axial;
}

void read_time_of_flight(const BankEntries& e, InstrumentParameters& out) {
  TimeOfFlightSetup& tof = out.tof;
  tof.difc = e.number("difC");
  tof.difa = e.number("difA");
  tof.difb = e.number("difB", true);
  // Taken without the factor of 100 used for constant wavelength: this zero is already in
  // microseconds.
  tof.zero = e.number("Zero");
  tof.two_theta = e.number("2-theta");
  tof.flight_path = e.number("fltPath", true);
  if (!(tof.difc > 0.0)) e.fail("difC", "difC = " + shown(tof.difc), "a DIFC above 0");
  if (!(std::fabs(tof.two_theta) <= 180.0 && tof.two_theta != 0.0))
    e.fail("2-theta", "2-theta = " + shown(tof.two_theta), "a bank angle from -180 to 180 degrees, not 0");
  if (!(tof.flight_path >= 0.0))
    e.fail("fltPath", "fltPath = " + shown(tof.flight_path), "a flight path of 0 m or more");

  TofProfile& p = out.tof_profile;
  p.alpha1 = e.number("alpha");
  p.beta0 = e.number("beta-0");
  p.beta1 = e.number("beta-1");
  p.beta_q = e.number("beta-q", true);
  p.sig0 = e.number("sig-0");
  p.sig1 = e.number("sig-1");
  p.sig2 = e.number("sig-2");
  p.sig_q = e.number("sig-q", true);
  // Z comes first because it is the constant term. All three are optional here, while constant
  // wavelength requires X and Y.
  p.gamma0 = e.number("Z", true);
  p.gamma1 = e.number("X", true);
  p.gamma2 = e.number("Y", true);
  out.family = ProfileFamily::tof_exponentials_pseudo_voigt;
}

// The bank number of a "Bank:n" entry (GSAS-style files write "1.0" as well as "1").
int bank_number(const std::string& value, const TextLines& at) {
  double n = 0.0;
  // 1.0 equals its floor and passes, 1.5 does not; the range test also keeps the cast to int below
  // within bounds.
  if (!parse_plain_double(value, n) || !(n >= 1.0 && n <= 99.0) || n != std::floor(n))
    at.fail(quoted(value) + " as a bank number", "a whole bank number from 1 to 99");
  return static_cast<int>(n);
}

}  // namespace

InstrumentParameters read_instprm_file(const std::string& path, int bank) {
  TextLines lines(path);
  std::map<int, KeyedValues> banks;
  int current = 1;
  size_t count = 0;
  std::string line;
  while (lines.next(line)) {
    const std::string_view text = trim_blanks(line);
    if (text.empty() || text[0] == '#') continue;
    // Splits at the first colon only: a:b:c has the name a and the value b:c.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) lines.fail(quoted(text), "a line Name:value");
    const std::string name(trim_blanks(text.substr(0, colon)));
    const std::string value(trim_blanks(text.substr(colon + 1)));
    if (name.empty()) lines.fail(quoted(text), "a name before the ':'");
    // Bank lines count too, and the total runs over the whole file: entry 10000 passes, entry
    // 10001 stops the read.
    if (++count > most_entries)
      lines.fail("more than " + std::to_string(most_entries) + " entries", "an instrument file");
    if (name == "Bank") {
      // Only switches the target. A bank named again continues its earlier entries, and one with
      // no entries after its Bank line never enters the map, so it counts as missing.
      current = bank_number(value, lines);
      continue;
    }
    banks[current].add(name, value, lines, "entry", " in bank " + std::to_string(current), "each name once in a bank");
  }
  // Also reached when the file holds nothing but Bank lines.
  if (banks.empty()) throw_input_error(path, 0, "no Name:value lines", "an instrument parameter file");
  const auto chosen = banks.find(bank);
  if (chosen == banks.end()) {
    std::vector<int> have;
    for (const auto& [number, entries] : banks) have.push_back(number);
    throw_missing_bank(path, have, bank);
  }

  const BankEntries e(path, bank, chosen->second);
  InstrumentParameters out;
  out.source = path;
  out.format = InstrumentFormat::instprm;
  out.bank = bank;
  const Entry* type = e.find("Type");
  if (type == nullptr)
    throw_input_error(path, 0, "no entry \"Type\" in bank " + std::to_string(bank), "Type:PXC, PNC or PNT");
  // The length test is needed because radiation_of_code looks at three letters only and would
  // accept PXCR.
  if (type->value.size() != 3 || !radiation_of_code(type->value, out.radiation))
    throw_input_error(path, type->line, "the type " + quoted(type->value), "PXC, PNC or PNT");
  out.type_code = type->value;
  if (out.radiation == Radiation::tof_neutron) {
    read_time_of_flight(e, out);
  } else {
    read_constant_wavelength(e, out);
  }
  return out;
}

}  // namespace powder
