/*
 * Reads a constant-step powder pattern from a text file into memory, checking it on the way.
 * read_raw_pattern loads all lines, finds and checks the bank line, then cuts the records after it
 * into fixed-width fields until the announced number of counts is reached. The small number
 * parsers accept a word only as a whole, so a damaged field ends the reading with a message. After
 * a failure the pattern may be partly filled and must not be used.
 */
#include "raw_pattern.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
constexpr size_t fields_per_record = 10;
constexpr size_t field_width = 8;
constexpr long long most_points = 10000000;

bool whole_number(const std::string& word, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(word.c_str(), &end, 10);
  return !word.empty() && *end == '\0' && errno == 0;
}

// Besides trailing characters, this refuses infinities, NaN and values out of range for a double,
// since strtod sets errno for the last.
bool real_number(const std::string& word, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Blanks inside a number vanish too: "1 2" becomes "12".
std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}
}  // namespace

double raw_two_theta(const RawPattern& pattern, size_t i) { return pattern.start + pattern.step * static_cast<double>(i); }

bool read_raw_pattern(const std::string& path, RawPattern& pattern, std::string& message) {
  pattern = RawPattern{};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message = "cannot read the raw pattern " + path;
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // The file is opened in binary mode, so the carriage return of a CR LF line ending is still
    // there and would stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // The search starts at the second line because the first is the title, even if it begins with
  // BANK.
  size_t bank_line = 1;
  while (bank_line < lines.size() && lines[bank_line].compare(0, 4, "BANK") != 0) ++bank_line;
  if (lines.empty() || bank_line >= lines.size()) {
    message = path + ": no \"BANK\" line after the title";
    return false;
  }
  pattern.title = lines[0];
  std::istringstream words(lines[bank_line]);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  long long bank = 0, channels = 0, record_count = 0;
  if (w.size() < 7 || !whole_number(w[1], bank) || !whole_number(w[2], channels) ||
      !whole_number(w[3], record_count) || !real_number(w[5], pattern.start) || !real_number(w[6], pattern.step)) {
    message = path + ": the bank line \"" + lines[bank_line] +
              "\" is not \"BANK b nchan nrec CONST start step ...\"";
    return false;
  }
  if (w[4] != "CONST") {
    message = path + ": binning \"" + w[4] + "\" is not read, only CONST (constant steps)";
    return false;
  }
  // A line of just seven words counts as STD; with more, the last word decides, so a line ending
  // in "0 0" is refused.
  const std::string format = w.size() > 7 ? w.back() : "STD";
  if (format != "STD") {
    message = path + ": format \"" + format + "\" is not read, only STD";
    return false;
  }
  // The upper limit is tested before channels + 9 is formed, which keeps the sum from overflowing.
  // The division rounds up: 25 points need 3 records.
  if (channels < 1 || channels > most_points || record_count < (channels + 9) / 10 || !(pattern.step > 0.0) ||
      pattern.start < 0.0) {
    message = path + ": the bank line announces " + w[2] + " points in " + w[3] + " records from " + w[5] +
              " in steps of " + w[6] + " centidegrees";
    return false;
  }
  pattern.bank = static_cast<int>(bank);
  // Converted only after the checks: a start of 1000 and a step of 5 become 10 and 0.05 degrees.
  pattern.start /= 100.0;
  pattern.step /= 100.0;
  const size_t needed = static_cast<size_t>((channels + 9) / 10);
  if (lines.size() - bank_line - 1 < needed) {
    message = path + ": " + std::to_string(lines.size() - bank_line - 1) + " records of counts, the bank line announces " +
              std::to_string(needed) + " or more for " + w[2] + " points";
    return false;
  }
  for (size_t r = 0; r < needed; ++r) {
    std::string record = lines[bank_line + 1 + r];
    // Makes every record 80 columns wide, so that substr stays in range on a short line; a count
    // missing there comes out empty and is refused. The loop stops at the announced number, so
    // padding after it is not examined.
    record.resize(fields_per_record * field_width, ' ');
    for (size_t f = 0; f < fields_per_record && pattern.counts.size() < static_cast<size_t>(channels); ++f) {
      const std::string counter = without_blanks(record.substr(f * field_width, 2));
      const std::string count = without_blanks(record.substr(f * field_width + 2, field_width - 2));
      double value = 0.0;
      if ((!counter.empty() && counter != "1") || !real_number(count, value) || value < 0.0) {
        message = path + ": record " + std::to_string(r + 1) + " of counts, field " + std::to_string(f + 1) + " (\"" +
                  record.substr(f * field_width, field_width) + "\") is not a count of one counter";
        return false;
      }
      pattern.counts.push_back(value);
    }
  }
  return true;
}
