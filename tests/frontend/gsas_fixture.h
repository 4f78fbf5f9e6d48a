#pragma once
// A small GSAS time-of-flight refinement written by hand: the experiment file and the
// two prepared listings that the stand-in GSAS programs hand to the front end.
//
// Instrument: position = DIFC·d with DIFC = 10000 µs, Gaussian variance 72·d² µs²
// (so the full width is about 20·d µs), no Lorentzian part, bank at 2θ = 90°.
// The histogram runs from 5 to 15 ms in steps of 5 µs (2001 points), listed in ms;
// the data range is that of the histogram. Point count, range and widths can be set.
// Observed values are the peaks on a background of 20 without noise.

#include <string>
#include <vector>

struct FixtureReflection {
  int h, k, l;
  float d;
  float multiplicity;
  float intensity;  // r3 of the list: the intensity per reflection
};

struct GsasFixture {
  std::string experiment = "TOFTEST";
  int histogram = 1;
  int peak_shape = 2;                    // GSAS time-of-flight profile type
  int point_count = 2001;                // evenly spaced from first_ms to last_ms
  double first_ms = 5.0;
  double last_ms = 15.0;
  double gaussian_variance = 0.0;         // µs², the part that does not grow with d
  double gaussian_variance_per_d2 = 72.0;  // µs² per Å²
  bool descending_points = false;       // list the histogram from its end
  bool halves_swapped = false;          // list the second half of the points first
  bool descending_reflections = false;  // list the reflections from the largest d down
  float zero_count_at_ms = -1.0f;       // an observed count of set_count at this abscissa, if >= 0
  float set_count = 0.0f;
  // The dump as GSAS lists measured counts: whole counts with their standard deviation
  // √max(count, 1) beside them, both divided by intensity_divisor (a pattern normalised
  // by its monitor). The standard deviation of the point at sigma_text_at_ms, if >= 0,
  // is written as sigma_text.
  bool list_sigma = false;
  double intensity_divisor = 1.0;
  float sigma_text_at_ms = -1.0f;
  std::string sigma_text;
  std::vector<FixtureReflection> reflections;
};

// The full width at half maximum of the fixture's peak at d, in µs, and its position.
double fixture_fwhm(const GsasFixture& fixture, double d);
double fixture_position(double d);

// Reflections in close pairs from d = 0.62 on, 0.08 apart, listed in ascending d
// (ascending time of flight).
std::vector<FixtureReflection> standard_reflections(int count);

// Writes <experiment>.EXP, <experiment>_hstdmp_<N>.lst and <experiment>_reflist_<N>.lst
// into the working directory.
void write_gsas_fixture(const GsasFixture& fixture);
