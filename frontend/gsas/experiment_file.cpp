#include "gsas/experiment_file.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "powder/fortran_input.h"
#include "support/fortran_output.h"
#include "common/program_stop.h"
#include "support/record_file.h"
#include "support/text.h"

namespace {

// Histograms per " EXPR  HTYPn" record, and the records GSAS may write (n = 1 to 9).
constexpr int32_t types_per_record = 12;
constexpr int32_t most_type_records = 9;

bool has_key(const std::string& record, size_t first, std::string_view key) {
  return columns(record, first, first + key.size() - 1) == key;
}

// Reads free-format reals from column 13 on into the targets, in order; fewer values,
// or values of another kind, stop the program.
void read_reals(const RecordFile& file, const std::string& record, std::initializer_list<float*> targets,
                const char* wanted) {
  FreeFormatCursor cursor = free_format_cursor(columns(record, 13, 80));
  for (float* target : targets)
    if (read_free_real(cursor, *target) != FreeRead::value) stop_on_bad_record(file, record, wanted);
}

int32_t read_int(const RecordFile& file, const std::string& record, size_t first_column, const char* wanted) {
  FreeFormatCursor cursor = free_format_cursor(columns(record, first_column, 80));
  int32_t value = 0;
  if (read_free_int(cursor, value) != FreeRead::value) stop_on_bad_record(file, record, wanted);
  return value;
}

bool is_blank_field(std::string_view field) { return field.find_first_not_of(' ') == std::string_view::npos; }

// A fixed field of value columns first to last (counted from 1 within the value, which
// starts at column 13): blank is 0, as a Fortran read takes it.
std::string_view value_field(const std::string& record, size_t first, size_t last) {
  return columns(record, 12 + first, 12 + last);
}

void read_fixed_real(const RecordFile& file, const std::string& record, size_t first, size_t last, float& value,
                     const char* wanted) {
  const std::string_view field = value_field(record, first, last);
  if (is_blank_field(field)) {
    value = 0.0f;
    return;
  }
  if (!parse_fixed_real(field, value)) stop_on_bad_record(file, record, wanted);
}

void read_fixed_int(const RecordFile& file, const std::string& record, size_t first, size_t last, int32_t& value,
                    const char* wanted) {
  const std::string trimmed = trim_blanks(std::string(value_field(record, first, last)));
  if (trimmed.empty()) {
    value = 0;
    return;
  }
  if (!parse_fortran_int(trimmed, value)) stop_on_bad_record(file, record, wanted);
}

// First pass: the histogram count (the first " EXPR  NHST " record) and the type of
// every histogram. " EXPR  HTYPn" lists histograms 12(n-1)+1 to 12n, each in a slot of
// five columns whose columns 3 to 6 hold the four-character code; the records may
// stand anywhere in the file.
void read_count_and_types(const std::string& path, ExperimentInfo& info) {
  RecordFile file = open_record_file(path);
  std::vector<std::string> types(static_cast<size_t>(types_per_record * most_type_records) + 1, "    ");
  bool counted = false;
  std::string record;
  while (next_record(file, record)) {
    if (!counted && has_key(record, 1, " EXPR  NHST ")) {
      info.histogram_count = read_int(file, record, 12, "the histogram count");
      if (info.histogram_count > most_histograms)
        stop_on_bad_record(file, record, "a histogram count of at most 99");
      counted = true;
    } else if (has_key(record, 1, " EXPR  HTYP") && record[11] >= '1' && record[11] <= '9') {
      const int32_t first = (record[11] - '1') * types_per_record;
      for (int32_t j = 0; j < types_per_record; ++j)
        types[static_cast<size_t>(first + j + 1)] = std::string(columns(record, 15 + 5 * static_cast<size_t>(j),
                                                                        18 + 5 * static_cast<size_t>(j)));
    }
  }
  close_record_file(file);
  if (info.histogram_count < 1) return;
  info.histograms.resize(info.histogram_count);
  // Files that give one code for all their histograms (a single slot) mean it for
  // every histogram: a blank slot takes the code of the first.
  for (int32_t v = 1; v <= info.histogram_count; ++v) {
    const std::string& own = types[static_cast<size_t>(v)];
    info.histograms[v].type = own == "    " ? types[1] : own;
  }
}

// A form-factor coefficients card: nine fields of 7 characters in columns 13-75.
FormFactorEntry read_form_factor(const RecordFile& file, const std::string& record) {
  FormFactorEntry entry;
  entry.name = std::string(columns(record, 7, 8));
  for (int32_t k = 1; k <= 9; ++k) {
    const size_t first = 13 + 7 * static_cast<size_t>(k - 1);
    if (!parse_fixed_real(columns(record, first, first + 6), entry.coefficients[k]))
      stop_on_bad_record(file, record, "nine form-factor coefficients");
  }
  return entry;
}

std::string terms_text(int32_t first, int32_t last) {
  return "profile terms " + std::to_string(first) + " to " + std::to_string(last);
}

ProfileRecord found_record(const RecordFile& file, const std::string& record) {
  return {true, 0, file.record_number, record};
}

// "HAP1hhPRCF  ": the profile type and the number of terms, in value columns 1-5 and
// 6-10 (constant wavelength) or as the first two free-format values.
void read_profile_header(const RecordFile& file, const std::string& record, bool by_columns, HistogramSettings& h) {
  const char* wanted = "the peak-shape type and the number of profile terms";
  if (by_columns) {
    read_fixed_int(file, record, 1, 5, h.peak_shape, wanted);
    read_fixed_int(file, record, 6, 10, h.term_count, wanted);
  } else {
    FreeFormatCursor cursor = free_format_cursor(columns(record, 13, 80));
    if (read_free_int(cursor, h.peak_shape) != FreeRead::value ||
        read_free_int(cursor, h.term_count) != FreeRead::value)
      stop_on_bad_record(file, record, wanted);
  }
  h.profile_header = found_record(file, record);
}

// "HAP1hhPRCF k": terms 4k-3 to 4k, in four fields of 15 value columns or free-format
// (as many as the record holds; whether they suffice depends on the term count).
void read_profile_terms(const RecordFile& file, const std::string& record, int32_t k, bool by_columns,
                        HistogramSettings& h) {
  const int32_t first = terms_per_profile_record * (k - 1) + 1;
  const std::string wanted = terms_text(first, first + terms_per_profile_record - 1);
  ProfileRecord found = found_record(file, record);
  if (by_columns) {
    for (int32_t i = 0; i < terms_per_profile_record; ++i) {
      const size_t from = 1 + 15 * static_cast<size_t>(i);
      read_fixed_real(file, record, from, from + 14, h.profile[first + i], wanted.c_str());
    }
    found.values = terms_per_profile_record;
  } else {
    FreeFormatCursor cursor = free_format_cursor(columns(record, 13, 80));
    for (int32_t i = 0; i < terms_per_profile_record; ++i) {
      const FreeRead read = read_free_real(cursor, h.profile[first + i]);
      if (read == FreeRead::bad) stop_on_bad_record(file, record, wanted.c_str());
      if (read == FreeRead::no_value) break;
      ++found.values;
    }
    for (int32_t i = found.values; i < terms_per_profile_record; ++i) h.profile[first + i] = 0.0f;
  }
  h.profile_records[k] = found;
}

// "HST hh ICONS" of a constant-wavelength histogram, by its columns.
void read_wavelengths(const RecordFile& file, const std::string& record, HistogramSettings& h) {
  const char* wanted = "the wavelengths, zero point and polarisation";
  WavelengthConstants& w = h.wavelengths;
  read_fixed_real(file, record, 1, 10, w.lambda1, wanted);
  read_fixed_real(file, record, 11, 20, w.lambda2, wanted);
  read_fixed_real(file, record, 21, 30, w.zero, wanted);
  read_fixed_real(file, record, 41, 50, w.pola, wanted);
  read_fixed_int(file, record, 51, 55, w.ipola, wanted);
  read_fixed_real(file, record, 56, 65, w.kratio, wanted);
  h.instrument[1] = w.lambda1;
  h.instrument[2] = w.lambda2;
  h.instrument[3] = w.zero;
}

// The records of one histogram ("HAP1" hh tail, "HST " hh tail) that the front end uses.
void read_histogram_record(const RecordFile& file, const std::string& record, HistogramSettings& h) {
  const bool by_columns = is_constant_wavelength(h);
  const std::string_view tail = columns(record, 7, 12);
  if (has_key(record, 1, "HAP1")) {
    if (tail == "PRCF  ") {
      read_profile_header(file, record, by_columns, h);
    } else if (tail.substr(0, 5) == "PRCF " && tail[5] >= '1' && tail[5] <= '9') {
      read_profile_terms(file, record, tail[5] - '0', by_columns, h);
    }
    return;
  }
  if (tail == " ICONS") {
    if (by_columns) read_wavelengths(file, record, h);
    else read_reals(file, record, {&h.instrument[1], &h.instrument[2], &h.instrument[3]}, "three instrument constants");
  } else if (tail == "HSCALE") {
    read_reals(file, record, {&h.scale}, "the histogram scale");
  } else if (tail == "BNKPAR") {
    float passed_over = 0.0f;
    read_reals(file, record, {&passed_over, &h.bank_angle}, "the bank angle");
  } else if (tail == " TRNGE") {
    if (by_columns) {
      read_fixed_real(file, record, 1, 10, h.range_low, "the data range");
      read_fixed_real(file, record, 11, 20, h.range_high, "the data range");
    } else {
      read_reals(file, record, {&h.range_low, &h.range_high}, "the data range");
    }
  }
}

// Which histogram a record with a histogram key belongs to, or 0: "HAP1" or "HST "
// followed by the number in two characters (" 1" to "99"), up to the count.
int32_t histogram_of_record(const std::string& record, int32_t histogram_count) {
  if (!has_key(record, 1, "HAP1") && !has_key(record, 1, "HST ")) return 0;
  const char tens = record[4], units = record[5];
  if (units < '0' || units > '9') return 0;
  int32_t v = 0;
  if (tens == ' ') v = units - '0';
  else if (tens >= '1' && tens <= '9') v = 10 * (tens - '0') + (units - '0');
  return v >= 1 && v <= histogram_count ? v : 0;
}

// Second pass: the cell, the atom types, the form factors (when any histogram is
// X-ray data) and every histogram's records.
void read_records(const std::string& path, ExperimentInfo& info) {
  RecordFile file = open_record_file(path);
  const bool xray = has_xray_histogram(info);
  std::string record;
  while (next_record(file, record)) {
    // GSAS writes five cards per element: the coefficients (column 9 blank) and four
    // further cards with "_" in column 9, which hold nothing the front end uses.
    if (xray && has_key(record, 2, "AFAC")) {
      if (record[8] == ' ') info.form_factors.push_back(read_form_factor(file, record));
      continue;
    }
    if (has_key(record, 1, "CRS1  CELVOL")) {
      read_reals(file, record, {&info.cell_volume}, "the cell volume");
    } else if (has_key(record, 2, "EXPR  NATYP")) {
      info.declared_atom_types = read_int(file, record, 13, "the number of atom types");
    } else if (has_key(record, 2, "EXPR ATYP")) {
      info.atom_types.push_back(std::string(columns(record, 15, 16)));
    } else if (const int32_t v = histogram_of_record(record, info.histogram_count); v > 0) {
      read_histogram_record(file, record, info.histograms[v]);
    }
  }
  close_record_file(file);
}

std::string without_blanks(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (c != ' ') kept.push_back(c);
  return kept;
}

[[noreturn]] void stop_on_missing_profile(const std::string& message) {
  print_stop_line(message);
  stop_program(1);
}

}  // namespace

const HistogramSettings& histogram_settings(const ExperimentInfo& info, int32_t histogram) {
  static const HistogramSettings none;
  if (histogram < 1 || histogram > info.histograms.size()) return none;
  return info.histograms[histogram];
}

std::string radiation_code(const HistogramSettings& settings) {
  const std::string code = settings.type.substr(0, 3);
  return code == "   " ? "---" : code;
}

bool is_constant_wavelength(const HistogramSettings& settings) { return settings.type[2] == 'C'; }

bool is_xray(const HistogramSettings& settings) { return settings.type[1] == 'X'; }

bool has_xray_histogram(const ExperimentInfo& info) {
  for (int32_t v = 1; v <= info.histograms.size(); ++v)
    if (is_xray(info.histograms[v])) return true;
  return false;
}

float used_kratio(const WavelengthConstants& w) {
  if (!(w.lambda2 > 0.0f)) return 0.0f;
  return w.kratio == 0.0f ? 0.5f : w.kratio;
}

std::string histogram_key(const char* head, int32_t histogram, const char* tail) {
  char key[16];
  std::snprintf(key, sizeof key, "%s%2d%s", head, histogram, tail);
  return key;
}

bool same_element(const std::string& atom_type, const std::string& form_factor_name) {
  return without_blanks(atom_type) == without_blanks(form_factor_name);
}

OneBased<float> announced_profile_terms(const ExperimentInfo& info, int32_t histogram) {
  const HistogramSettings& h = histogram_settings(info, histogram);
  const std::string where = "Histogram " + std::to_string(histogram) + " of " + info.path;
  if (!h.profile_header.present)
    stop_on_missing_profile(where + " has no profile record \"" + histogram_key("HAP1", histogram, "PRCF  ") + "\"");
  const int32_t count = h.term_count;
  if (count < 0 || count > most_profile_terms)
    stop_on_bad_record(info.path, h.profile_header.record_number, h.profile_header.text,
                       "a number of profile terms from 0 to 36");

  OneBased<float> terms(most_profile_terms);
  for (int32_t k = 1; terms_per_profile_record * (k - 1) < count; ++k) {
    const int32_t first = terms_per_profile_record * (k - 1) + 1;
    const int32_t last = first + terms_per_profile_record - 1 < count ? first + terms_per_profile_record - 1 : count;
    const ProfileRecord& record = h.profile_records[k];
    if (!record.present) {
      char tail[8];
      std::snprintf(tail, sizeof tail, "PRCF %d", k);
      stop_on_missing_profile(where + " announces " + std::to_string(count) + " profile terms, but its record \"" +
                              histogram_key("HAP1", histogram, tail) + "\" with " + terms_text(first, last) +
                              " is missing");
    }
    if (record.values < last - first + 1) {
      const std::string wanted = terms_text(first, last) + " of histogram " + std::to_string(histogram);
      stop_on_bad_record(info.path, record.record_number, record.text, wanted.c_str());
    }
    for (int32_t n = first; n <= last; ++n) terms[n] = h.profile[n];
  }
  return terms;
}

ExperimentInfo read_histogram_types(const std::string& experiment_name) {
  ExperimentInfo info;
  info.path = trim_blanks(experiment_name) + ".EXP";
  read_count_and_types(info.path, info);
  if (info.histogram_count < 1) {
    print_stop_line("Sorry I cannot find any histograms");
    print_stop_line("no \" EXPR  NHST \" record of ", info.path, " gives a histogram count of 1 or more: is it the "
                    "experiment file of a GSAS refinement?");
    stop_program(1);
  }
  return info;
}

ExperimentInfo read_experiment_file(const std::string& experiment_name) {
  ExperimentInfo info = read_histogram_types(experiment_name);
  std::printf(" There are %s histograms in this file\n", integer_notation(info.histogram_count, 1).c_str());
  std::printf("\n");
  read_records(info.path, info);
  return info;
}
