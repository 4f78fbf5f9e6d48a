#pragma once
// A measured powder pattern as the fit takes it, and the reader that chooses the right
// reader for a file.
//
// Which reader: the content decides, never the extension alone (6719.dat is a GSAS raw
// file, a .gsa export is one too). Passing over blank lines, lines starting with '#'
// and a GSAS "Instrument parameter" line, a file is GSAS raw when its first line
// (the title) or the line after it begins with "BANK" or "TIME_MAP"; every other file
// is read as plain text. So a GSAS raw file whose second line is not its first BANK
// line or time map is read as text and refused there, with the line that stopped it.
//
// Every failure is a powder::InputError (powder/input_error.h) naming the file, the
// line, what was found and what was expected.

#include <string>
#include <vector>

namespace powder {

// The unit of a pattern's abscissa. The instrument decides it, since a GSAS raw file
// with CONST bins and a text export do not say: constant-wavelength data are read in
// degrees 2θ, time-of-flight data in microseconds.
enum class Abscissa { two_theta_degrees, time_of_flight_microseconds };

enum class PatternFormat { gsas_raw, plain_text };

// The points of one bank. x ascends strictly; every value is finite except that sigma
// may be anything: a point whose sigma is not above zero (or is not a number) carries
// no weight in a fit, and stays in the pattern all the same.
struct PowderPattern {
  std::string source;       // the file it was read from
  std::string description;  // the title line of a GSAS raw file, the first comment of a text file
  PatternFormat format = PatternFormat::plain_text;
  std::string layout;  // how the points were stored: "CONST STD", "TIME_MAP STD", "x y sigma", ...
  int bank = 1;        // the GSAS bank number; 1 for text
  Abscissa abscissa = Abscissa::two_theta_degrees;
  std::vector<double> x;      // degrees 2θ or microseconds of flight
  std::vector<double> y;      // counts or intensity
  std::vector<double> sigma;  // standard deviation of y
};

// Whether a point of this sigma weighs in a fit: sigma above zero (false for NaN).
inline bool carries_weight(double sigma) { return sigma > 0.0; }

// What the readers accept beyond syntax. A point count above max_points (for instance
// a BANK line claiming 10^12 points) is refused before anything is allocated; the
// other limits catch numbers that are well-formed but cannot be a measurement.
struct PatternLimits {
  static constexpr long max_points = 10'000'000;
  static constexpr double max_two_theta = 180.0;       // |2θ| in degrees
  static constexpr double max_time_of_flight = 1.0e7;  // µs (10 s), above zero
  static constexpr double max_magnitude = 1.0e30;      // |y| and |sigma|
};

// The format the content of the file shows, by the rule above.
PatternFormat pattern_format_of(const std::string& path);

// Reads bank `bank` of the file (GSAS raw) or the whole file (text, bank 1 only).
PowderPattern read_pattern_file(const std::string& path, Abscissa abscissa, int bank = 1);

}  // namespace powder
