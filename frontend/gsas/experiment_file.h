#pragma once
// The GSAS experiment file (experiment_name + ".EXP"): 80-character records, each
// recognised by the 12-character key in its columns 1-12, its value in columns 13-80.
// The front end reads the histogram count and the type of every histogram, the cell
// volume, the atom types with their X-ray form factors, and for every histogram its
// profile (type and terms), instrument constants, scale, bank angle and data range.
// The file is only read.
//
// Constant-wavelength histograms are read by the columns GSAS writes: a blank field
// is 0, and fields may run into each other. Time-of-flight histograms are read
// free-format (values separated by blanks), as the time-of-flight files of this
// system's simulator are written.

#include <cstdint>
#include <string>

#include "common/one_based.h"

// GSAS numbers its histograms with two digits ("HST 12", ".P12"), so no experiment has
// more histograms than this.
constexpr int32_t most_histograms = 99;

// The profile terms of one histogram stand four to a record in "HAP1hhPRCF k",
// k = 1 to 9 (one digit in the key), so no profile has more terms than this.
constexpr int32_t terms_per_profile_record = 4;
constexpr int32_t most_profile_records = 9;
constexpr int32_t most_profile_terms = terms_per_profile_record * most_profile_records;

// One "HAP1hhPRCF k" record as it was found, for the checks that need the term count.
struct ProfileRecord {
  bool present = false;
  int32_t values = 0;         // terms it holds: read free-format, or 4 by columns
  int64_t record_number = 0;  // its place in the file, for messages
  std::string text;
};

// The constant-wavelength fields of "HST hh ICONS", read by their columns: λ1 and λ2
// (Å) in value columns 1-20, ZERO (centidegrees 2θ) in 21-30, POLA in 41-50, IPOLA in
// 51-55 and KRATIO, the area of the λ2 line over that of the λ1 line, in 56-65.
struct WavelengthConstants {
  float lambda1 = 0.0f, lambda2 = 0.0f, zero = 0.0f, pola = 0.0f;
  int32_t ipola = 0;
  float kratio = 0.0f;  // as written: 0 when the field is blank
};

// What the records of one histogram say; all zero until a record sets them.
struct HistogramSettings {
  // Four characters from " EXPR  HTYPn": data class (P powder, S single crystal, R
  // restraints), radiation (X, N), method (C constant wavelength, T time of flight, E
  // energy dispersive) and a use flag (blank, or * when excluded). A histogram whose
  // slot is blank has the code of histogram 1; blank when that is blank too.
  std::string type = "    ";
  int32_t peak_shape = 0;  // GSAS profile type
  int32_t term_count = 0;  // terms the profile header announces
  ProfileRecord profile_header;  // "HAP1hhPRCF  "
  OneBased<float> profile = OneBased<float>(most_profile_terms);  // terms as found, P1, P2, ...
  OneBased<ProfileRecord> profile_records = OneBased<ProfileRecord>(most_profile_records);
  OneBased<float> instrument = OneBased<float>(3);  // DIFC, DIFA, ZERO, or λ1, λ2, ZERO
  WavelengthConstants wavelengths;                  // constant wavelength only
  float scale = 0.0f;
  float bank_angle = 0.0f;  // 2θ in degrees
  float range_low = 0.0f;   // data range as written: degrees 2θ for constant wavelength
  float range_high = 0.0f;
};

// One X-ray form-factor card: the element's name (columns 7-8) and the nine
// coefficients a1 b1 a2 b2 a3 b3 a4 b4 c.
struct FormFactorEntry {
  std::string name;
  OneBased<float> coefficients = OneBased<float>(9);
};

struct ExperimentInfo {
  std::string path;  // of the file, for messages
  int32_t histogram_count = 0;
  float cell_volume = 0.0f;
  int32_t declared_atom_types = 0;
  OneBased<std::string> atom_types;  // 2-character names in file order
  OneBased<FormFactorEntry> form_factors;
  OneBased<HistogramSettings> histograms;  // 1 to histogram_count
};

// Reads trimmed experiment_name + ".EXP". Prints the histogram-count line; a file
// without histograms, a missing file and an unreadable record stop the program.
ExperimentInfo read_experiment_file(const std::string& experiment_name);

// Reads only the histogram count and the type of every histogram, printing nothing,
// so that a histogram the file does not have is refused before any GSAS program runs;
// a file without histograms, a missing file and an unreadable count stop the program.
ExperimentInfo read_histogram_types(const std::string& experiment_name);

// The settings of one histogram; all zero (and no type) for a histogram that does not
// exist.
const HistogramSettings& histogram_settings(const ExperimentInfo& info, int32_t histogram);

// The histogram's code without its use flag ("PXC", "PNT"), or "---" when the file
// gives it none.
std::string radiation_code(const HistogramSettings& settings);

// By the letters of the code: constant wavelength (method C), and X-ray radiation.
bool is_constant_wavelength(const HistogramSettings& settings);
bool is_xray(const HistogramSettings& settings);

// Whether any histogram of the file is X-ray data (its form factors are then read).
bool has_xray_histogram(const ExperimentInfo& info);

// The Kα2/Kα1 area ratio as used: 0 for a single wavelength; KRATIO where λ2 ≠ 0, and
// 0.5 where the field is blank or 0 then (GSAS files leave it blank for the usual
// ratio of a laboratory tube).
float used_kratio(const WavelengthConstants& wavelengths);

// The key of a histogram's record: "HAP1" or "HST " followed by the number in two
// characters and the tail ("HST 12 ICONS", "HAP1 1PRCF 5").
std::string histogram_key(const char* head, int32_t histogram, const char* tail);

// Whether an atom type and a form-factor card name the same element. GSAS writes a
// one-letter element right-aligned on the form-factor card (" O") and left-aligned on
// the atom-type card ("O "), so the names are compared without their blanks.
bool same_element(const std::string& atom_type, const std::string& form_factor_name);

// The profile terms P1 ... P(term_count) of the histogram, after checking that the
// header and every "HAP1hhPRCF k" record the announced term count needs are there and
// hold their terms; the array has most_profile_terms places, those past the count 0.
// A missing header, a missing record, a short one or a count beyond most_profile_terms
// stops the program with a message naming the histogram and the record.
OneBased<float> announced_profile_terms(const ExperimentInfo& info, int32_t histogram);
