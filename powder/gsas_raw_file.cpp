/*
 * Reads one bank of a GSAS raw file into a PowderPattern. read_gsas_raw_file takes the title, then
 * walks the lines, collecting time maps and parsing each BANK line until the wanted number turns
 * up. parse_bank_header settles which bins and layout go together, and BankReader relies on that
 * when it turns records into points. The reader shares the line source and the map list with the
 * outer loop, so a map standing between the BANK line and its points is still found. Bad input
 * ends in an error at the line concerned.
 */
#include "powder/gsas_raw_file.h"

#include <cstdint>
#include <vector>

#include "powder/fortran_input.h"
#include "powder/input_error.h"
#include "powder/pattern_points.h"
#include "powder/text_lines.h"
#include "powder/time_map.h"

namespace powder {

namespace {

enum class Bins { constant, time_map, ralf };
enum class Layout { std_counts, esd, alt, fxy, fxye };

struct LayoutInfo {
  const char* word;
  Layout layout;
  // Times the width of one point this fills 80 columns in the fixed layouts: 10 × 8 for STD, 5 ×
  // 16 for ESD, 4 × 20 for ALT. read_point takes the field offsets from the same widths.
  int points_per_record;
  bool lists_abscissa;
};

// STD has to stay first, as BankHeader starts from layouts[0] and keeps it when the BANK line
// names no layout.
constexpr LayoutInfo layouts[] = {
    {"STD", Layout::std_counts, 10, false}, {"ESD", Layout::esd, 5, false},  {"ALT", Layout::alt, 4, true},
    {"FXY", Layout::fxy, 1, true},          {"FXYE", Layout::fxye, 1, true},
};

struct BankHeader {
  long line = 0;
  int number = 0;
  int64_t points = 0;
  Bins bins = Bins::constant;
  std::string bins_word;
  std::vector<double> coefficients;
  LayoutInfo layout = layouts[0];
};

bool is_constant_wavelength(Abscissa a) { return a == Abscissa::two_theta_degrees; }

BankHeader parse_bank_header(const std::string& text, const TextLines& at, Abscissa abscissa) {
  BankHeader h;
  h.line = at.line_number();
  const std::vector<std::string_view> words = blank_separated(text);
  if (words.size() < 5 || words[0] != "BANK")
    at.fail(quoted(text), "a bank header \"BANK IBANK NCHAN NREC BINTYP BCOEF... TYPE\"");
  h.number = static_cast<int>(whole_number_word(words[1], 1, 999, at, "the bank number", "the bank number, "));
  h.points = whole_number_word(words[2], 1, PatternLimits::max_points, at, "the point count", "the point count, ");
  // The record count must be a whole number, but its value is dropped: the point count alone
  // decides how far the bank is read.
  whole_number_word(words[3], 0, INT32_MAX, at, "the record count", "the record count, ");
  h.bins_word = std::string(words[4]);
  if (h.bins_word == "CONST") {
    h.bins = Bins::constant;
  } else if (h.bins_word == "TIME_MAP") {
    h.bins = Bins::time_map;
  } else if (h.bins_word == "RALF") {
    h.bins = Bins::ralf;
  } else {
    at.fail("the bin type " + quoted(words[4]), "CONST, RALF or TIME_MAP bins");
  }
  size_t i = 5;
  // Takes numbers up to the first word that is not one: "CONST 1000 5 0 0 ESD" gives four
  // coefficients and leaves i at ESD. If i reaches the end, no layout was named.
  for (double c = 0.0; i < words.size() && parse_fortran_double(words[i], c); ++i) h.coefficients.push_back(c);
  if (i < words.size()) {
    bool known = false;
    for (const LayoutInfo& l : layouts)
      if (words[i] == l.word) {
        h.layout = l;
        known = true;
      }
    if (!known) at.fail("the layout " + quoted(words[i]), "STD, ESD, ALT, FXY or FXYE after the bin coefficients");
  }

  if (h.bins != Bins::constant && is_constant_wavelength(abscissa))
    at.fail(h.bins_word + " bins, which are times of flight",
            "CONST bins in centidegrees 2θ, as the instrument is constant-wavelength");
  // CONST needs a start and a step; for TIME_MAP the first coefficient is the map number that
  // choose_map looks for.
  const size_t needed = h.bins == Bins::constant ? 2 : 1;
  if (h.coefficients.size() < needed)
    at.fail(std::to_string(h.coefficients.size()) + " bin coefficients after " + h.bins_word,
            h.bins == Bins::constant ? "the start and the step of the CONST bins"
                                     : "the coefficients of the " + h.bins_word + " bins");
  // Written as a negation so that a NaN would be refused as well.
  if (h.bins == Bins::constant && !(h.coefficients[1] > 0.0))
    at.fail("the step " + shown(h.coefficients[1]), "a CONST step above zero");
  // This check and the next leave only CONST and TIME_MAP bins for layouts without abscissae,
  // which are the two cases channel_abscissa can compute.
  if (h.bins == Bins::time_map && h.layout.lists_abscissa)
    at.fail("TIME_MAP bins with the " + std::string(h.layout.word) + " layout, which lists abscissae of its own",
            "STD or ESD records with TIME_MAP bins");
  if (h.bins == Bins::ralf && !h.layout.lists_abscissa)
    at.fail("RALF bins with the " + std::string(h.layout.word) + " layout",
            "ALT, FXY or FXYE records, which list the times of RALF bins");
  return h;
}

// Reads the points of one bank, for a single call of read. It keeps references to the header,
// maps, lines and pattern, which must outlive it.
class BankReader {
 public:
  BankReader(const BankHeader& h, std::vector<TimeMap>& maps, TextLines& lines, PowderPattern& pattern)
      : h_(h), maps_(maps), lines_(lines), pattern_(pattern) {}

  void read() {
    first_record();
    int64_t i = 0;
    while (true) {
      for (int k = 0; k < h_.layout.points_per_record && i < h_.points; ++k, ++i) read_point(k, i);
      // Tested before the next record is fetched, so that a bank whose last point ends the file
      // does not fail. With 25 STD points the records give 10, 10 and 5, and the rest of the third
      // is ignored.
      if (i == h_.points) return;
      next_record(i);
    }
  }

 private:
  const BankHeader& h_;
  std::vector<TimeMap>& maps_;
  TextLines& lines_;
  PowderPattern& pattern_;
  std::string record_;
  // Points into maps_, so no map may be added once it is set; growing the vector could move the
  // elements. It stays null for bins other than TIME_MAP.
  const TimeMap* map_ = nullptr;
  size_t map_range_ = 0;

  std::string bank_text() const {
    return "bank " + std::to_string(h_.number) + " (BANK line " + std::to_string(h_.line) + ")";
  }

  // The next record of the bank's points; with map_may_come (before the first point
  // of TIME_MAP bins) a time map standing there is read first.
  void next_record(int64_t read_so_far, bool map_may_come = false) {
    const std::string so_far = std::to_string(read_so_far) + " of the " + std::to_string(h_.points) + " points of ";
    if (!lines_.next(record_))
      throw_input_error(lines_.path(), lines_.line_number(), "the end of the file after " + so_far + bank_text(),
                        "the points the BANK line announces");
    // After the map, the record is fetched again without the flag, so a second map or a BANK line
    // at that place is refused as a new header.
    if (map_may_come && is_time_map_header(record_)) {
      maps_.push_back(read_time_map(record_, lines_));
      next_record(read_so_far);
    } else if (is_gsas_raw_header(record_)) {
      lines_.fail("a new header after " + so_far + bank_text(), "the points the BANK line announces");
    }
  }

  void first_record() {
    next_record(0, h_.bins == Bins::time_map);
    // The choice waits until the first record is in, as fetching it may have added the bank's own
    // map.
    if (h_.bins == Bins::time_map) choose_map();
  }

  void choose_map() {
    for (const TimeMap& m : maps_)
      if (m.number == h_.coefficients[0] && map_ == nullptr) map_ = &m;
    if (map_ == nullptr && maps_.size() == 1) map_ = &maps_[0];
    if (map_ == nullptr) {
      std::vector<int> have;
      for (const TimeMap& m : maps_) have.push_back(m.number);
      throw_input_error(lines_.path(), h_.line,
                        "TIME_MAP " + shown(h_.coefficients[0]) + " with " +
                            (maps_.empty() ? std::string("no time map") : "the time maps " + listed(have)) +
                            " before the bank's points",
                        "the time map the bank names, before its points");
    }
    // Checked once here, so that the channel number i + 1 given to bin_centre stays within the map
    // for each point.
    if (channel_count(*map_) < h_.points)
      throw_input_error(lines_.path(), h_.line,
                        std::to_string(h_.points) + " points with the time map of line " + std::to_string(map_->line) +
                            ", which defines " + std::to_string(channel_count(*map_)) + " channels",
                        "at most as many points as the map has channels");
  }

  std::string point_text(int64_t i) const {
    return "point " + std::to_string(i + 1) + " of the " + std::to_string(h_.points) + " of " + bank_text();
  }

  // A fixed field of the record as a number: `what` of point i (from 0).
  double fixed_number(size_t first, size_t width, const char* what, int64_t i) const {
    const std::string_view field = columns(record_, first, width);
    double value = 0.0;
    if (!parse_fixed_double(field, value)) lines_.fail(field_text(field, first, width), what + (" of " + point_text(i)));
    return value;
  }

  // The abscissa of point i (from 0) of a layout that lists none.
  double channel_abscissa(int64_t i) {
    // Channels of a map count from 1, points from 0.
    if (map_ != nullptr) return bin_centre(*map_, i + 1, map_range_);
    // Computed from i rather than by adding steps, so rounding does not build up. Start 1000 and
    // step 5 give 1010 for i = 2, which is 10.1 degrees at constant wavelength.
    const double x = h_.coefficients[0] + static_cast<double>(i) * h_.coefficients[1];
    return is_constant_wavelength(pattern_.abscissa) ? x / 100.0 : x;
  }

  // A listed abscissa in the pattern's unit.
  double listed_abscissa(double x) const {
    if (is_constant_wavelength(pattern_.abscissa)) return x / 100.0;
    // Only the ALT records of RALF bins use the finer unit: 32000 there is 1000 µs, while ALT
    // records with CONST bins already list µs.
    if (h_.bins == Bins::ralf && h_.layout.layout == Layout::alt) return x / 32.0;
    return x;
  }

  void read_point(int k, int64_t i) {
    // Built only for a message, as most points read without one.
    const auto which = [&] { return " of " + point_text(i); };
    double x = 0.0, y = 0.0, sigma = 0.0;
    switch (h_.layout.layout) {
      case Layout::std_counts: {
        // Columns are counted from 0 here: point k = 3 starts at 24, with its counters in 24 and
        // 25 and its count in 26 to 31.
        const size_t first = 8 * static_cast<size_t>(k);
        const std::string_view counters_field = trim_blanks(columns(record_, first, 2));
        int32_t counters = 1;
        // A blank field skips the parse and leaves the preset of one counter.
        if (!counters_field.empty() && (!parse_fortran_int(counters_field, counters) || counters < 0))
          lines_.fail(field_text(counters_field, first, 2),
                      "the number of counters" + which() + ", blank or a whole number of zero or more");
        // Zero means one counter, and must not reach the sigma formula, which divides by this
        // number.
        if (counters == 0) counters = 1;
        y = fixed_number(first + 2, 6, "the count", i);
        if (y < 0.0) lines_.fail("the count " + shown(y) + which(), "a count of zero or more");
        // A count of 100 over 4 counters gives √400 / 4 = 5.
        sigma = counting_sigma(y, counters);
        x = channel_abscissa(i);
        break;
      }
      case Layout::esd: {
        const size_t first = 16 * static_cast<size_t>(k);
        y = fixed_number(first, 8, "the value", i);
        sigma = fixed_number(first + 8, 8, "the standard deviation", i);
        x = channel_abscissa(i);
        break;
      }
      case Layout::alt: {
        const size_t first = 20 * static_cast<size_t>(k);
        x = listed_abscissa(fixed_number(first, 8, "the abscissa", i));
        y = fixed_number(first + 8, 7, "the value", i);
        sigma = fixed_number(first + 15, 5, "the standard deviation", i);
        break;
      }
      case Layout::fxy:
      case Layout::fxye: {
        const bool with_sigma = h_.layout.layout == Layout::fxye;
        const std::vector<std::string_view> words = blank_separated(record_);
        const size_t wanted = with_sigma ? 3 : 2;
        double v[3] = {0.0, 0.0, 0.0};
        // The number of words must match exactly, so an FXY record with a third number is refused
        // rather than losing its sigma unnoticed.
        bool good = words.size() == wanted;
        for (size_t n = 0; good && n < wanted; ++n) good = parse_fortran_double(words[n], v[n]);
        if (!good)
          lines_.fail(
              quoted(record_),
              std::string(with_sigma ? "abscissa, value and standard deviation" : "abscissa and value") + which());
        x = listed_abscissa(v[0]);
        y = v[1];
        sigma = with_sigma ? v[2] : counting_sigma(y);
        break;
      }
    }
    add_point(pattern_, x, y, sigma, lines_);
  }
};

}  // namespace

bool is_gsas_raw_header(std::string_view line) { return begins_with_word(line, "BANK") || is_time_map_header(line); }

PowderPattern read_gsas_raw_file(const std::string& path, Abscissa abscissa, int bank) {
  TextLines lines(path);
  PowderPattern pattern;
  pattern.source = path;
  pattern.format = PatternFormat::gsas_raw;
  pattern.bank = bank;
  pattern.abscissa = abscissa;

  std::string line;
  bool titled = false;
  while (!titled && lines.next(line)) {
    const std::string_view text = trim_blanks(line);
    if (text.empty() || text[0] == '#') continue;
    // Without this test a file lacking a title would have its first BANK line taken as the title,
    // and that bank would be lost.
    if (is_gsas_raw_header(line)) lines.fail(quoted(line), "a title line before the first bank");
    pattern.description = std::string(text);
    titled = true;
  }
  if (!titled) throw_input_error(path, 0, "no title line", "a GSAS raw file: a title line, then BANK lines");

  std::vector<TimeMap> maps;
  std::vector<int> banks;
  while (lines.next(line)) {
    // Maps are kept wherever they stand, even among banks that are passed over, since a later bank
    // may name them.
    if (is_time_map_header(line)) {
      maps.push_back(read_time_map(line, lines));
      continue;
    }
    if (!begins_with_word(line, "BANK")) continue;
    // Headers of other banks are parsed in full too, so a malformed one ahead of the wanted bank
    // also stops the read.
    const BankHeader h = parse_bank_header(line, lines, abscissa);
    banks.push_back(h.number);
    if (h.number != bank) continue;
    pattern.layout = h.bins_word + " " + h.layout.word;
    // The read returns right after this bank, so neither a later bank of the same number nor
    // anything else behind it is looked at.
    BankReader(h, maps, lines, pattern).read();
    return pattern;
  }
  if (banks.empty()) throw_input_error(path, 0, "no BANK line", "a GSAS raw file with at least one bank");
  // Has to throw, as the function has no pattern to return at this point; banks holds the numbers
  // met on the way, repeats included.
  throw_missing_bank(path, banks, bank);
}

}  // namespace powder
