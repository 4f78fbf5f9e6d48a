/*
 * Reads one bank of a GSAS instrument parameter file into InstrumentParameters. The file is first
 * loaded whole into a map of records under fixed-width keys, so the records may stand in any
 * order; the readers then look up the keys they need and cut numbers out of fixed columns. The
 * histogram type is settled first, because it decides whether the bank's ICONS record is read as
 * wavelengths or as time-of-flight constants. Profile sets come last, and the first one found is
 * put into use. Bad input ends in an error that names the record and what was expected.
 */
#include "powder/gsas_instrument_file.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "powder/fortran_input.h"
#include "powder/gsas_profile_terms.h"
#include "powder/input_error.h"
#include "powder/text_lines.h"

namespace powder {

namespace {

// "INS " takes four characters, the bank number two and the record name up to six. Stored and
// looked-up keys are both padded to this width, so they compare equal as whole strings.
constexpr size_t key_width = 12;
// A bound on memory when the path names some other huge file.
constexpr size_t most_records = 100000;
constexpr int most_terms = 36;  // nine records of four

using Record = KeyedValue;

// The INS records of one file by key, with the number reading that the bank readers share. The
// records found are handed out as pointers and references into this object, so it must outlive
// them.
class PrmRecords {
 public:
  explicit PrmRecords(const std::string& path) : path_(path) {
    TextLines lines(path);
    std::string line;
    while (lines.next(line)) {
      // Matches at position 0 alone; lines that do not begin with "INS " are skipped without an
      // error.
      if (line.rfind("INS ", 0) != 0) continue;
      std::string key = line.substr(0, key_width);
      // A line cut short after its name, such as "INS  1PRCF1", still gets its full 12-character
      // key.
      key.resize(key_width, ' ');
      records_.add(key, line.size() > key_width ? line.substr(key_width) : "", lines, "record", "", "each record once");
      if (records_.all().size() > most_records)
        lines.fail("more than " + std::to_string(most_records) + " INS records", "an instrument parameter file");
    }
  }

  const std::map<std::string, Record>& all() const { return records_.all(); }
  const Record* find(const std::string& key) const { return records_.find(key); }

  // For records the file cannot do without; optional ones go through find and a null test.
  const Record& need(const std::string& key, const std::string& what) const {
    const Record* r = find(key);
    if (r == nullptr) throw_input_error(path_, 0, "no record " + quoted(key), what);
    return *r;
  }

  // Does not return, so callers go on to use a value right after the check that would have refused
  // it.
  [[noreturn]] void fail(const Record& r, const std::string& found, const std::string& expected) const {
    throw_input_error(path_, r.line, found, expected);
  }

  // Value columns first to last (from 1) as a number; a blank field is 0.
  double number(const Record& r, const std::string& key, size_t first, size_t last, const std::string& what) const {
    // Columns count from 1 within the value, after the key: columns 11 to 20 are offset 10, length
    // 10.
    const std::string_view field = columns(r.value, first - 1, last - first + 1);
    if (trim_blanks(field).empty()) return 0.0;
    double value = 0.0;
    if (!parse_fixed_double(field, value) || std::fabs(value) > InstrumentLimits::max_magnitude)
      fail(r, value_field_text(field, key, first, last),
           what + ", a number of magnitude at most " + shown(InstrumentLimits::max_magnitude));
    return value;
  }

  // A blank field is 0 here as well, so a blank IPOLA is form 0 and a blank term count means no
  // terms.
  int whole(const Record& r, const std::string& key, size_t first, size_t last, const std::string& what) const {
    const std::string_view field = trim_blanks(columns(r.value, first - 1, last - first + 1));
    int32_t value = 0;
    if (!field.empty() && !parse_fortran_int(field, value)) fail(r, value_field_text(field, key, first, last), what);
    return value;
  }

 private:
  std::string path_;
  KeyedValues records_;

  // Value columns first to last (from 1) of the record under the key, for a message.
  static std::string value_field_text(std::string_view field, const std::string& key, size_t first, size_t last) {
    return field_text(field, first - 1, last - first + 1, "value columns") + " of " + quoted(key);
  }
};

// Bank 1 with " ICONS" gives "INS  1 ICONS", and with "PRCF1" gives "INS  1PRCF1 ". Names without
// a leading blank follow the bank number directly. A three-digit bank would push the name one
// column right, hence the limit of 99 in the caller.
std::string bank_key(int bank, const char* name) {
  char key[32];
  std::snprintf(key, sizeof key, "INS %2d%s", bank, name);
  std::string text = key;
  text.resize(key_width, ' ');
  return text;
}

// The banks that have an ICONS record.
std::vector<int> banks_of(const PrmRecords& records) {
  std::vector<int> banks;
  for (const auto& [key, record] : records.all()) {
    // Keys are 12 characters long, so substr(6) is within range and yields the six-character name.
    if (key.substr(6) != " ICONS") continue;
    int32_t bank = 0;
    // Columns 4 to 6 of the key, trimmed: " 12" gives bank 12. File-wide records such as "INS
    // HTYPE " have no number there.
    if (parse_fortran_int(trim_blanks(std::string_view(key).substr(3, 3)), bank)) banks.push_back(bank);
  }
  return banks;
}

// Needs out.radiation already set, since the polarisation fields are read for X-rays alone.
void read_constant_wavelength(const PrmRecords& records, const Record& icons, const std::string& key,
                              InstrumentParameters& out) {
  ConstantWavelengthSetup& cw = out.cw;
  cw.lambda1 = records.number(icons, key, 1, 10, "the wavelength λ1 (Å)");
  cw.lambda2 = records.number(icons, key, 11, 20, "the wavelength λ2 (Å)");
  cw.zero = records.number(icons, key, 21, 30, "the zero point (centidegrees)");
  // A blank λ1 field reads as 0 and is refused here, while a blank λ2 passes the next check and
  // means a single line.
  if (!(cw.lambda1 > 0.0 && cw.lambda1 <= 100.0))
    records.fail(icons, "the wavelength λ1 = " + shown(cw.lambda1) + " Å", "a wavelength above 0 and at most 100 Å");
  if (!(cw.lambda2 >= 0.0 && cw.lambda2 <= 100.0))
    records.fail(icons, "the wavelength λ2 = " + shown(cw.lambda2) + " Å",
                 "0 (one line) or a wavelength of at most 100 Å");
  if (out.radiation == Radiation::cw_xray) {
    cw.polarisation = records.number(icons, key, 41, 50, "the polarisation POLA");
    cw.polarisation_form = records.whole(icons, key, 51, 55, "the polarisation form IPOLA");
    const int form = cw.polarisation_form;
    if (form != 0 && form != 1 && form != 2 && form != 4)
      records.fail(icons, "IPOLA " + std::to_string(form), "a polarisation form 0, 1, 2 or 4");
  }
  if (cw.lambda2 > 0.0) {
    // Read when there is a second line; otherwise the field is ignored, whatever it holds. A
    // written 0 cannot be told from a blank, so it becomes 0.5 too.
    cw.lambda2_ratio = records.number(icons, key, 56, 65, "the intensity ratio of λ2 to λ1");
    if (cw.lambda2_ratio == 0.0) cw.lambda2_ratio = 0.5;  // a blank ratio: the usual Kα2/Kα1
    if (!(cw.lambda2_ratio > 0.0 && cw.lambda2_ratio <= 10.0))
      records.fail(icons, "the ratio " + shown(cw.lambda2_ratio), "an intensity ratio of λ2 to λ1 above 0, at most 10");
  }
}

void read_time_of_flight(const PrmRecords& records, const Record& icons, const std::string& key, int bank,
                         InstrumentParameters& out) {
  TimeOfFlightSetup& tof = out.tof;
  tof.difc = records.number(icons, key, 1, 10, "DIFC (µs/Å)");
  tof.difa = records.number(icons, key, 11, 20, "DIFA (µs/Å²)");
  tof.zero = records.number(icons, key, 21, 30, "the zero point (µs)");
  // DIFC has no usable default, so a blank field, read as 0, stops here; blank DIFA and zero
  // fields are taken as 0.
  if (!(tof.difc > 0.0)) records.fail(icons, "DIFC = " + shown(tof.difc), "a DIFC above 0");
  const std::string bnkpar_key = bank_key(bank, "BNKPAR");
  // The angle and secondary path are in a record of their own, which a time-of-flight bank must
  // have.
  const Record& bnkpar =
      records.need(bnkpar_key, "the flight path and angle of time-of-flight bank " + std::to_string(bank));
  const double secondary = records.number(bnkpar, bnkpar_key, 1, 10, "the secondary flight path (m)");
  tof.two_theta = records.number(bnkpar, bnkpar_key, 11, 20, "the bank's 2θ (degrees)");
  // The sign of the angle is kept. A blank angle reads as 0 and is refused.
  if (!(std::fabs(tof.two_theta) <= 180.0 && tof.two_theta != 0.0))
    records.fail(bnkpar, "2θ = " + shown(tof.two_theta), "a bank angle from -180 to 180 degrees, not 0");
  // The primary path belongs to the whole instrument, so its key has blanks in place of a bank
  // number. The record is optional; without it flight_path keeps its default.
  const Record* fpath = records.find("INS   FPATH1");
  if (fpath != nullptr) {
    // Read as the first blank-separated word, not by columns.
    const std::vector<std::string_view> words = blank_separated(fpath->value);
    double primary = 0.0;
    if (words.empty() || !parse_fortran_double(words[0], primary) || !(primary >= 0.0 && primary <= 1000.0))
      records.fail(*fpath, quoted(fpath->value), "the primary flight path, from 0 to 1000 m");
    // Total path: a primary of 10 m and a secondary of 1.5 m give 11.5 m.
    tof.flight_path = primary + secondary;
  }
}

// Profile sets 1 to 9 of the bank.
std::vector<GsasProfileSet> read_profile_sets(const PrmRecords& records, int bank) {
  std::vector<GsasProfileSet> sets;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "PRCF" + std::to_string(n);
    const std::string key = bank_key(bank, name.c_str());
    const Record* header = records.find(key);
    // Set numbers may have gaps: a bank with PRCF1 and PRCF3 gives two sets, numbered 1 and 3.
    if (header == nullptr) continue;
    GsasProfileSet set;
    set.number = n;
    set.line = header->line;
    set.type = records.whole(*header, key, 1, 5, "the profile type");
    const int count = records.whole(*header, key, 6, 10, "the number of profile terms");
    set.cutoff = records.number(*header, key, 11, 20, "the peak cutoff");
    if (count < 0 || count > most_terms)
      records.fail(*header, std::to_string(count) + " profile terms",
                   "from 0 to " + std::to_string(most_terms) + " terms");
    if (!(set.cutoff >= 0.0 && set.cutoff <= 1.0))
      records.fail(*header, "the cutoff " + shown(set.cutoff), "a fraction of the peak maximum from 0 to 1");
    // Record k holds terms 4k − 3 to 4k. A count of 10 reads three records, with 4, 4 and 2 terms.
    // The limit of 36 terms keeps k a single digit, so that a name like PRCF19 still fits the six
    // characters left in the key.
    for (int k = 1; 4 * (k - 1) < count; ++k) {
      const std::string terms_key = bank_key(bank, (name + std::to_string(k)).c_str());
      const Record* terms = records.find(terms_key);
      if (terms == nullptr)
        records.fail(*header, std::to_string(count) + " terms announced and no record " + quoted(terms_key),
                     "the records of all the announced terms, four to a record");
      // Stops at the announced count, so anything in the later fields of the last record is not
      // read.
      for (int i = 0; i < 4 && static_cast<int>(set.terms.size()) < count; ++i) {
        // Fields are 15 columns wide and start at columns 1, 16, 31 and 46.
        const size_t first = 1 + 15 * static_cast<size_t>(i);
        set.terms.push_back(records.number(*terms, terms_key, first, first + 14,
                                           "profile term " + std::to_string(set.terms.size() + 1)));
      }
    }
    sets.push_back(set);
  }
  return sets;
}

}  // namespace

InstrumentParameters read_gsas_instrument_file(const std::string& path, int bank) {
  const PrmRecords records(path);
  InstrumentParameters out;
  out.source = path;
  out.format = InstrumentFormat::gsas_prm;
  out.bank = bank;

  const Record& htype = records.need("INS   HTYPE ", "the histogram type (PXC, PNC or PNT) of a GSAS instrument file");
  const std::vector<std::string_view> code = blank_separated(htype.value);
  // radiation_of_code also fills out.radiation, on which the choice of reader below depends.
  if (code.empty() || !radiation_of_code(code[0], out.radiation))
    records.fail(htype, "the histogram type " + quoted(code.empty() ? std::string_view() : code[0]),
                 "PXC, PNC or PNT (constant-wavelength X-ray or neutron, time-of-flight neutron)");
  out.type_code = std::string(code[0]);

  const std::vector<int> banks = banks_of(records);
  const std::string icons_key = bank_key(bank, " ICONS");
  // The range is tested before the lookup because the key has room for two digits of bank number.
  const Record* icons = bank >= 1 && bank <= 99 ? records.find(icons_key) : nullptr;
  if (icons == nullptr) {
    // Two different errors: a file without any ICONS record, or one that has banks but not this
    // one, where the banks found are passed on.
    if (banks.empty()) throw_input_error(path, 0, "no ICONS record of any bank", "bank " + std::to_string(bank));
    throw_missing_bank(path, banks, bank);
  }
  // The count is optional, and a blank or 0 count is not checked. A count of 2 with bank 3 asked
  // for is refused even though bank 3 has an ICONS record, as the file contradicts itself.
  if (const Record* count = records.find("INS   BANK  ")) {
    const int declared = records.whole(*count, "INS   BANK  ", 1, 5, "the number of banks");
    if (declared > 0 && bank > declared)
      records.fail(*count, "a bank count of " + std::to_string(declared),
                   "at least " + std::to_string(bank) + ", as bank " + std::to_string(bank) + " has an ICONS record");
  }

  if (out.radiation == Radiation::tof_neutron) {
    read_time_of_flight(records, *icons, icons_key, bank, out);
  } else {
    read_constant_wavelength(records, *icons, icons_key, out);
  }

  out.gsas_profiles = read_profile_sets(records, bank);
  if (out.gsas_profiles.empty())
    throw_input_error(path, 0, "no profile set of bank " + std::to_string(bank),
                      "a record " + quoted(bank_key(bank, "PRCF1")) + " with the profile type and its terms");
  // Called once the list is filled and known not to be empty. The sets were gathered in rising
  // order, so the front one has the lowest number present, which need not be 1; the others stay in
  // gsas_profiles.
  use_profile_set(out, out.gsas_profiles.front().number);
  return out;
}

}  // namespace powder
