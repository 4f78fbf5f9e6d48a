/*
 * Reads fixed-column experiment records into the constants, profile and ranges of a histogram and
 * into the cell of a phase. read_experiment_records must run first: it pads each record to 80
 * characters, and the other two readers cut their columns out without checking the length. They
 * look records up by key, so the order of records in the file does not matter. Numbers pass
 * through value_field, which names the record and columns of a bad field. A failure ends the read
 * with a message and can leave the output partly filled.
 */
#include "experiment_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
constexpr size_t record_length = 80;
constexpr size_t key_length = 12;

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A pattern with one conversion ignores b, as printf skips surplus arguments. The %2d patterns
// keep the blank of a one-digit number: "HST %2d" with 3 gives "HST  3".
std::string key_text(const char* pattern, int a, int b) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

// The first match wins when a key occurs twice. The key must have all 12 characters, trailing
// blanks included, or nothing matches. The result points into records and is valid only while that
// vector is unchanged.
const std::string* find_record(const std::vector<std::string>& records, const std::string& key) {
  for (const std::string& r : records)
    if (r.compare(0, key_length, key) == 0) return &r;
  return nullptr;
}

// Value columns first ... last (1-based) of the record as a number; blank is 0.
bool value_field(const std::string& record, size_t first, size_t last, double& value, std::string& message) {
  // Columns 11 to 20 start at index 12 + 11 - 1 = 22 and take 10 characters.
  const std::string text = trimmed(record.substr(key_length + first - 1, last - first + 1));
  if (text.empty()) {
    value = 0.0;
    return true;
  }
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old value would look like a
  // failure here.
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "1.5 2" is refused at its inner blank. strtod also accepts
  // "inf" and "nan", which the last test rejects.
  if (*end != '\0' || errno != 0 || !std::isfinite(value)) {
    message = "record \"" + trimmed(record.substr(0, key_length)) + "\": value columns " + std::to_string(first) + "-" +
              std::to_string(last) + " (\"" + text + "\") are not a number";
    return false;
  }
  return true;
}

const std::string* required(const std::vector<std::string>& records, const std::string& key, const std::string& what,
                            std::string& message) {
  const std::string* r = find_record(records, key);
  if (!r) message = what + ": the experiment file has no \"" + key + "\" record";
  return r;
}

bool read_profile(const std::vector<std::string>& records, int histogram, const std::string& name,
                  powder::GsasProfileSet& profile, std::string& message) {
  const std::string hap = key_text("HAP%d%2d", 1, histogram);
  const std::string* header = required(records, hap + "PRCF  ", name, message);
  if (!header) return false;
  // Read as doubles so that a fraction can be seen and refused instead of being cut off by a cast.
  double type = 0, count = 0;
  if (!value_field(*header, 1, 5, type, message) || !value_field(*header, 6, 10, count, message) ||
      !value_field(*header, 11, 20, profile.cutoff, message))
    return false;
  if (type != std::floor(type) || count != std::floor(count) || count < 0 || count > 99) {
    message = name + ": the profile header \"" + hap + "PRCF  \" gives no whole type and term count";
    return false;
  }
  profile.type = static_cast<int>(type);
  const int n = static_cast<int>(count);
  profile.terms.assign(static_cast<size_t>(n), 0.0);
  // With n = 18 the loop reads records 1 to 5, the last holding terms 17 and 18; with n = 0 it
  // reads none.
  for (int r = 1; 4 * (r - 1) < n; ++r) {
    const std::string key = hap + key_text("PRCF%2d", r, 0);
    const std::string* terms = required(records, key, name + " (" + std::to_string(n) + " profile terms)", message);
    if (!terms) return false;
    for (int t = 4 * (r - 1); t < std::min(n, 4 * r); ++t) {
      // Term index 5 is the second of its record, so it starts at column 15 · 1 + 1 = 16 and ends
      // at 30.
      const size_t column = 15 * static_cast<size_t>(t % 4) + 1;
      if (!value_field(*terms, column, column + 14, profile.terms[static_cast<size_t>(t)], message)) return false;
    }
  }
  return true;
}
}  // namespace

bool read_experiment_records(const std::string& path, std::vector<std::string>& records, std::string& message) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // Inserting an empty buffer sets the fail bit, so a file of no bytes is reported here as
  // unreadable.
  if (!in || !(content << in.rdbuf())) {
    message = "cannot read the experiment file " + path;
    return false;
  }
  records.clear();
  std::istringstream lines(content.str());
  for (std::string line; std::getline(lines, line);) {
    // Binary mode keeps the CR of a CR/LF ending. Left in, it would join the value of a short
    // record and spoil the multiple-of-80 test below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A file of records without line ends: one long line, 80 characters a record.
    const size_t pieces = line.size() > record_length && line.size() % record_length == 0 ? line.size() / record_length : 1;
    for (size_t i = 0; i < pieces; ++i) {
      // A line of 240 characters becomes three records, while one of 200 is no multiple of 80 and
      // stays a single record, cut to 80 by the resize.
      std::string r = pieces == 1 ? line : line.substr(i * record_length, record_length);
      r.resize(record_length, ' ');
      records.push_back(r);
    }
  }
  if (records.empty()) {
    message = "the experiment file " + path + " holds no record";
    return false;
  }
  return true;
}

bool read_cw_histogram(const std::vector<std::string>& records, int histogram, CwHistogramSetup& setup,
                       std::string& message) {
  // Clears what an earlier read left, above all the excluded regions, which are appended below.
  setup = CwHistogramSetup{};
  const std::string name = "histogram " + std::to_string(histogram);
  if (histogram < 1 || histogram > 99) {
    message = "histogram numbers run from 1 to 99, not " + std::to_string(histogram);
    return false;
  }
  // A record holds 12 slots: histogram 14 is slot 1, counted from 0, of " EXPR  HTYP2", and its
  // code starts at index 12 + 2 + 5 = 19.
  const int slot = (histogram - 1) % 12;
  const std::string* types = required(records, key_text(" EXPR  HTYP%d", (histogram - 1) / 12 + 1, 0), name, message);
  if (!types) return false;
  const std::string code = types->substr(key_length + 2 + 5 * static_cast<size_t>(slot), 4);
  setup.type_code = trimmed(code);
  if (setup.type_code.empty()) {
    message = "the experiment file has no histogram " + std::to_string(histogram) + " (its slot of \"" +
              trimmed(types->substr(0, key_length)) + "\" is blank)";
    return false;
  }
  // The untrimmed code is compared, so a fourth character other than a blank is refused too.
  if (code != "PXC " && code != "PNC ") {
    message = name + " is of type \"" + trimmed(code) + "\", not a constant-wavelength powder histogram (PXC or PNC)";
    return false;
  }
  const std::string hst = key_text("HST %2d", histogram, 0);
  setup.instrument.radiation = code == "PXC " ? powder::Radiation::cw_xray : powder::Radiation::cw_neutron;
  powder::ConstantWavelengthSetup& in = setup.instrument.setup;
  const std::string* icons = required(records, hst + " ICONS", name, message);
  double ipola = 0;
  // The null test must come first, since the fields after it dereference icons. Value columns 31
  // to 40 are not read.
  if (!icons || !value_field(*icons, 1, 10, in.lambda1, message) || !value_field(*icons, 11, 20, in.lambda2, message) ||
      !value_field(*icons, 21, 30, in.zero, message) || !value_field(*icons, 41, 50, in.polarisation, message) ||
      !value_field(*icons, 51, 55, ipola, message) || !value_field(*icons, 56, 65, in.lambda2_ratio, message))
    return false;
  // A blank field reads as 0, so a ratio written as 0 cannot be told from a missing one and also
  // becomes 0.5.
  if (in.lambda2 != 0.0 && in.lambda2_ratio == 0.0) in.lambda2_ratio = 0.5;
  // IPOLA is a whole number of five columns; a larger one ("1e300") is no form either.
  if (!(in.lambda1 > 0.0) || in.lambda2 < 0.0 || ipola != std::floor(ipola) || std::fabs(ipola) > 99999.0) {
    message = name + ": \"" + hst + " ICONS\" gives no usable wavelengths and polarisation form";
    return false;
  }
  in.polarisation_form = static_cast<int>(ipola);
  if (!read_profile(records, histogram, name, setup.profile, message)) return false;
  const std::string* range = required(records, hst + " TRNGE", name, message);
  if (!range || !value_field(*range, 1, 10, setup.range_low, message) ||
      !value_field(*range, 11, 20, setup.range_high, message))
    return false;
  if (!(setup.range_low >= 0.0) || !(setup.range_high > setup.range_low) || !(setup.range_high < 180.0)) {
    message = name + ": the data range of \"" + hst + " TRNGE\" is not an interval of 2θ within 0° to 180°";
    return false;
  }
  // Matching only the first 9 characters collects the regions whatever number ends their key. They
  // are kept in file order, neither sorted nor merged.
  for (const std::string& r : records)
    if (r.compare(0, 9, hst + "EXC") == 0) {
      double low = 0, high = 0;
      if (!value_field(r, 1, 10, low, message) || !value_field(r, 11, 20, high, message)) return false;
      setup.excluded.emplace_back(low, high);
    }
  return true;
}

bool read_phase_cell(const std::vector<std::string>& records, PhaseCell& phase, std::string& message) {
  const std::string* abc = required(records, "CRS1  ABC   ", "phase 1", message);
  if (!abc) return false;
  const std::string* angles = required(records, "CRS1  ANGLES", "phase 1", message);
  if (!angles) return false;
  const std::string* group = required(records, "CRS1  SG SYM", "phase 1", message);
  if (!group) return false;
  // The fields are written straight into the caller's cell, so a false return can leave new and
  // old values mixed.
  powder::UnitCell& c = phase.cell;
  if (!value_field(*abc, 1, 10, c.a, message) || !value_field(*abc, 11, 20, c.b, message) ||
      !value_field(*abc, 21, 30, c.c, message) || !value_field(*angles, 1, 10, c.alpha, message) ||
      !value_field(*angles, 11, 20, c.beta, message) || !value_field(*angles, 21, 30, c.gamma, message))
    return false;
  if (!(c.a > 0 && c.b > 0 && c.c > 0 && c.alpha > 0 && c.alpha < 180 && c.beta > 0 && c.beta < 180 && c.gamma > 0 &&
        c.gamma < 180)) {
    message = "phase 1: the cell of \"CRS1  ABC\" and \"CRS1  ANGLES\" is not a cell";
    return false;
  }
  // Blanks inside the symbol, as in "F d -3 m", are kept; only the padding goes.
  phase.space_group = trimmed(group->substr(key_length));
  return true;
}
