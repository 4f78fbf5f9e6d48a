#pragma once
// The GSAS experiment file (experiment_name + ".EXP"): 80-character records, each
// recognised by fixed text at fixed columns. The front end reads the histogram count,
// the radiation type, the cell volume, the atom types with their X-ray form factors,
// and for every histogram its peak shape, profile coefficients, instrument constants,
// scale, bank angle and data range. The file is only read.

#include <cstdint>
#include <string>

#include "support/one_based.h"

// Histograms whose records can be recognised: the key holds the number in one digit.
constexpr int32_t histograms_with_records = 9;

// GSAS numbers its histogram files with two digits (".P01" ... ".P99"), so no
// experiment has more histograms than this.
constexpr int32_t most_histograms = 99;

// What the records of one histogram say; all zero until a record sets them.
struct HistogramSettings {
  int32_t peak_shape = 0;
  OneBased<float> profile = OneBased<float>(10);     // P1 ... P10
  OneBased<float> instrument = OneBased<float>(3);   // c1, c2, c3
  float scale = 0.0f;
  float bank_angle = 0.0f;  // 2θ in degrees
  float range_low = 0.0f;   // data range, in the unit of the abscissa
  float range_high = 0.0f;
};

// One X-ray form-factor card: the element's name (columns 7-8) and the nine
// coefficients a1 b1 a2 b2 a3 b3 a4 b4 c.
struct FormFactorEntry {
  std::string name;
  OneBased<float> coefficients = OneBased<float>(9);
};

struct ExperimentInfo {
  int32_t histogram_count = 0;
  std::string radiation_type = "---";  // "PXC" is X-ray; anything else time of flight
  float cell_volume = 0.0f;
  int32_t declared_atom_types = 0;
  OneBased<std::string> atom_types;  // 2-character names in file order
  OneBased<FormFactorEntry> form_factors;
  OneBased<HistogramSettings> histograms = OneBased<HistogramSettings>(histograms_with_records);
};

// Reads trimmed experiment_name + ".EXP". Prints the histogram-count line; a file
// without histograms, a missing file and an unreadable record stop the program.
ExperimentInfo read_experiment_file(const std::string& experiment_name);

bool is_xray(const ExperimentInfo& info);

// The settings of one histogram; all zero for a histogram whose records cannot be
// recognised (10 or more) or that does not exist.
const HistogramSettings& histogram_settings(const ExperimentInfo& info, int32_t histogram);

// Whether an atom type and a form-factor card name the same element. GSAS writes a
// one-letter element right-aligned on the form-factor card (" O") and left-aligned on
// the atom-type card ("O "), so the names are compared without their blanks.
bool same_element(const std::string& atom_type, const std::string& form_factor_name);
