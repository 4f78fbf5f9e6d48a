#pragma once
// The files of a simulated refinement in the forms the front end reads: the GSAS
// experiment file (80-character records), the listing of the histogram dump and the
// listing of the reflection list that the stand-in GSAS programs hand out, and a plain
// table of the true and refined intensities for checking results.

#include <cstdio>
#include <string>

#include "simulation.h"

// printf into a string: the lines of the simulator's files, all far shorter than the
// buffer.
std::string formatted(const char* pattern, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

// Writes the whole text into the file (in binary, the line ends as given); false with
// "cannot write PATH" when that fails.
bool write_output_file(const std::string& path, const std::string& content, std::string& message);

// Fortran-style exponent form with a mantissa below 1 and no leading zero, as GSAS
// writes its coefficients: 45.8784 with 6 digits gives ".458784E+02".
std::string fortran_exponent(double value, int digits);

// What the two listings of one histogram hold, in the listing's units.
struct ListedReflection {
  Miller hkl{};
  int multiplicity = 0;
  double d = 0;          // Å
  double f_squared = 0;  // the listed intensity is multiplicity · f_squared
  double position = 0;   // ms (time of flight) or degrees 2θ
};

struct ListingContent {
  bool constant_wavelength = false;
  const char* radiation = "X-ray";  // "X-ray" or "neutron", named in the histogram dump
  std::vector<double> abscissa;     // ms (time of flight) or degrees 2θ
  std::vector<double> counts;
  std::vector<ListedReflection> reflections;
};

ListingContent listing_content(const SimulatedRefinement& refinement);

// Writes <folder>/<experiment>_hstdmp_<N>.lst, the histogram dump with its " RecNo"
// header (repeated every 60 points), and <experiment>_reflist_<N>.lst, the reflection
// list with its "  Iref" header (repeated every 50 reflections). Returns false with a
// message naming the file that could not be written.
bool write_listings(const ListingContent& content, const std::string& folder, const std::string& experiment,
                    int histogram, std::string& message);

// Writes <folder>/<experiment>.EXP, <experiment>_hstdmp_<N>.lst,
// <experiment>_reflist_<N>.lst and <experiment>_truth.txt for histogram N (1 to 9;
// histograms below N are decoy banks with other instrument constants and no listings).
// Returns false with a message naming the file that could not be written.
bool write_refinement_files(const SimulatedRefinement& refinement, const std::string& folder,
                            const std::string& experiment, int histogram, std::string& message);
