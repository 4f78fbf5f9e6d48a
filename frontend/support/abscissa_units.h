#pragma once
// The abscissa of the front end, in one place. The histogram dump lists its abscissa
// in milliseconds of time of flight or in degrees 2θ, and the front end holds that
// value × 1000: microseconds for time of flight, millidegrees for constant
// wavelength. Every peak position, peak width and data range is put on that scale
// with the constants here, so that a listing in another unit is a change of one
// constant, and the side files say in which unit they are written.
//
// The degrees of the constant-wavelength listing are inferred (the programs that read
// the dump convert its abscissa with ZERO/100, i.e. they take it in degrees) and not
// stated by any GSAS document at hand; were it centidegrees, abscissa_per_degree would
// be 100000. The time-of-flight milliseconds are the unit the listing prints.

// Front-end abscissa units per unit of the histogram dump (milliseconds or degrees).
constexpr float abscissa_per_listed_unit = 1000.0f;

// Front-end abscissa units per microsecond of time of flight (DIFC·d + DIFA·d² + ZERO
// is in µs, and so is the time-of-flight data range of the experiment file).
constexpr double abscissa_per_microsecond = 1.0;

// Front-end abscissa units per degree 2θ: millidegrees.
constexpr double abscissa_per_degree = 1000.0;

// GSAS keeps constant-wavelength zero points, shifts and widths in centidegrees.
constexpr double abscissa_per_centidegree = abscissa_per_degree / 100.0;

// The unit of the abscissa a histogram gets, by its method.
enum class AbscissaUnit {
  unknown,       // before the experiment file has said which
  microseconds,  // time of flight
  millidegrees,  // 2θ of constant-wavelength data
};

// The word that names the unit in the side files: "microseconds", "millidegrees", or
// "unknown".
inline const char* abscissa_unit_name(AbscissaUnit unit) {
  switch (unit) {
    case AbscissaUnit::microseconds:
      return "microseconds";
    case AbscissaUnit::millidegrees:
      return "millidegrees";
    case AbscissaUnit::unknown:
      break;
  }
  return "unknown";
}
