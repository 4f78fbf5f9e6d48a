#pragma once
// A measured constant-wavelength pattern in the GSAS raw format with constant steps:
// a title line, then the bank line "BANK b nchan nrec CONST start step 0 0 STD" with
// the start and the step in centidegrees 2θ, then nrec records of ten 8-column fields,
// each a 2-column counter number (blank: one counter; other numbers are not read) and
// a 6-column count. The last record is padded beyond the nchan-th count.

#include <string>
#include <vector>

struct RawPattern {
  std::string title;
  int bank = 0;
  double start = 0, step = 0;  // degrees 2θ
  std::vector<double> counts;  // nchan counts, point i at start + i·step
};

// The pattern of the file. False with a message for a file that cannot be read, a
// missing or malformed bank line, another binning or format than CONST and STD, too
// few records, or a field that is not a count.
bool read_raw_pattern(const std::string& path, RawPattern& pattern, std::string& message);

// 2θ of point i, degrees.
double raw_two_theta(const RawPattern& pattern, size_t i);
