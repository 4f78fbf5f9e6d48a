#include "gsas/experiment_file.h"

#include <initializer_list>

#include "support/fortran_input.h"
#include "support/fortran_output.h"
#include "support/program_stop.h"
#include "support/record_file.h"
#include "support/text.h"

namespace {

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

// First pass: the histogram count ends it, so a radiation type listed after the count
// is not seen.
void read_count_and_radiation(const std::string& path, ExperimentInfo& info) {
  RecordFile file = open_record_file(path);
  std::string record;
  while (next_record(file, record)) {
    if (has_key(record, 1, " EXPR  NHST ")) {
      info.histogram_count = read_int(file, record, 12, "the histogram count");
      if (info.histogram_count > most_histograms)
        stop_on_bad_record(file, record, "a histogram count of at most 99");
      break;
    }
    if (has_key(record, 1, " EXPR  HTYP1")) info.radiation_type = std::string(columns(record, 15, 17));
  }
  close_record_file(file);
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

// The records of histogram v ("HAP1 " v tail, "HST  " v tail) that the front end uses.
void read_histogram_record(const RecordFile& file, const std::string& record, HistogramSettings& h) {
  const std::string_view tail = columns(record, 7, 12);
  if (has_key(record, 1, "HAP1 ")) {
    if (tail == "PRCF  ") {
      h.peak_shape = read_int(file, record, 13, "the peak-shape type");
    } else if (tail == "PRCF 1") {
      read_reals(file, record, {&h.profile[1], &h.profile[2], &h.profile[3], &h.profile[4]},
                 "profile coefficients 1 to 4");
    } else if (tail == "PRCF 2") {
      read_reals(file, record, {&h.profile[5], &h.profile[6], &h.profile[7], &h.profile[8]},
                 "profile coefficients 5 to 8");
    } else if (tail == "PRCF 3") {
      read_reals(file, record, {&h.profile[9], &h.profile[10]}, "profile coefficients 9 and 10");
    }
    return;
  }
  if (tail == " ICONS") {
    read_reals(file, record, {&h.instrument[1], &h.instrument[2], &h.instrument[3]}, "three instrument constants");
  } else if (tail == "HSCALE") {
    read_reals(file, record, {&h.scale}, "the histogram scale");
  } else if (tail == "BNKPAR") {
    float passed_over = 0.0f;
    read_reals(file, record, {&passed_over, &h.bank_angle}, "the bank angle");
  } else if (tail == " TRNGE") {
    read_reals(file, record, {&h.range_low, &h.range_high}, "the data range");
  }
}

// Which histogram a record with a histogram key belongs to, or 0. Only histograms up
// to the count, and only those with a one-digit number, have recognisable records.
int32_t histogram_of_record(const std::string& record, int32_t histogram_count) {
  if (!has_key(record, 1, "HAP1 ") && !has_key(record, 1, "HST  ")) return 0;
  const char digit = record[5];
  if (digit < '1' || digit > '9') return 0;
  const int32_t v = digit - '0';
  return v <= histogram_count ? v : 0;
}

// Second pass. Every pass over the file for one histogram sees the same records of
// the cell, the atom types and the form factors, and its own histogram's records; one
// pass that also takes the records of every histogram up to the count gives the same
// result, whatever the count.
void read_records(const std::string& path, ExperimentInfo& info) {
  RecordFile file = open_record_file(path);
  const bool xray = is_xray(info);
  std::string record;
  while (next_record(file, record)) {
    // GSAS writes five cards per element: the coefficients (column 9 blank) and four
    // further cards with "_" in column 9, which hold nothing the front end uses.
    if (xray && has_key(record, 2, "AFAC")) {
      if (record[8] == ' ') info.form_factors.items.push_back(read_form_factor(file, record));
      continue;
    }
    if (has_key(record, 1, "CRS1  CELVOL")) {
      read_reals(file, record, {&info.cell_volume}, "the cell volume");
    } else if (has_key(record, 2, "EXPR  NATYP")) {
      info.declared_atom_types = read_int(file, record, 13, "the number of atom types");
    } else if (has_key(record, 2, "EXPR ATYP")) {
      info.atom_types.items.push_back(std::string(columns(record, 15, 16)));
    } else if (const int32_t v = histogram_of_record(record, info.histogram_count); v > 0) {
      read_histogram_record(file, record, info.histograms[v]);
    }
  }
  close_record_file(file);
}

}  // namespace

bool is_xray(const ExperimentInfo& info) { return info.radiation_type == "PXC"; }

const HistogramSettings& histogram_settings(const ExperimentInfo& info, int32_t histogram) {
  static const HistogramSettings none;
  if (histogram < 1 || histogram > info.histograms.size()) return none;
  return info.histograms[histogram];
}

namespace {

std::string without_blanks(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (c != ' ') kept.push_back(c);
  return kept;
}

}  // namespace

bool same_element(const std::string& atom_type, const std::string& form_factor_name) {
  return without_blanks(atom_type) == without_blanks(form_factor_name);
}

ExperimentInfo read_experiment_file(const std::string& experiment_name) {
  const std::string path = trim_blanks(experiment_name) + ".EXP";
  ExperimentInfo info;
  read_count_and_radiation(path, info);
  if (info.histogram_count < 1) {
    print_free_line("Sorry I cannot find any histograms");
    stop_program(1);
  }
  std::printf(" There are %s histograms in this file\n", integer_notation(info.histogram_count, 1).c_str());
  std::printf("\n");
  read_records(path, info);
  return info;
}
