#pragma once
// The records of a GSAS experiment file that the fit of a measured constant-wavelength
// pattern needs, read by their columns: 80-character records of a 12-character key and
// a value, value columns counted from 1 after the key, a blank numeric field read as 0.
//
//   " EXPR  HTYPn"  4-character histogram codes, 5 value columns a histogram from column 3
//   "HST hh ICONS"  λ1 (1-10), λ2 (11-20), ZERO in centidegrees (21-30), POLA (41-50),
//                   IPOLA (51-55), KRATIO (56-65; blank with λ2 ≠ 0 means 0.5)
//   "HAPphhPRCF  "  profile type (1-5), number of terms N (6-10), cutoff (11-20)
//   "HAPphhPRCF r"  terms 4r-3 ... 4r in 15 columns each, r = 1 ... ⌈N/4⌉
//   "HST hh TRNGE"  data range in degrees 2θ (1-10, 11-20)
//   "HST hhEXC  n"  excluded regions, degrees (1-10, 11-20)
//   "CRSp  ABC   ", "CRSp  ANGLES", "CRSp  SG SYM"  the cell and the space-group symbol
//
// hh is the histogram number in two columns ("HST  1", "HST 12"). The file may end its
// records with CR/LF or LF, or hold them all on one line of 80-character records.

#include <string>
#include <utility>
#include <vector>

#include "cw_peak_model.h"
#include "powder/unit_cell.h"

// The records of the file, each padded or cut to 80 characters. False with a message
// when the file cannot be read or holds no record.
bool read_experiment_records(const std::string& path, std::vector<std::string>& records, std::string& message);

struct CwHistogramSetup {
  std::string type_code;  // "PXC" or "PNC"
  CwInstrument instrument;
  powder::GsasProfileSet profile;  // of phase 1: type, terms and cutoff
  double range_low = 0, range_high = 0;             // degrees 2θ
  std::vector<std::pair<double, double>> excluded;  // degrees 2θ
};

// The constant-wavelength histogram of that number (1 to 99) with the profile of phase
// 1. False with a message naming the histogram and the record for a histogram that is
// not a constant-wavelength powder histogram, a missing record (every profile record the
// term count needs among them) or a field that is not a number.
bool read_cw_histogram(const std::vector<std::string>& records, int histogram, CwHistogramSetup& setup,
                       std::string& message);

struct PhaseCell {
  powder::UnitCell cell;
  std::string space_group;  // as written, blanks trimmed
};

// The cell and space group of phase 1.
bool read_phase_cell(const std::vector<std::string>& records, PhaseCell& phase, std::string& message);
