#pragma once
// The abscissa of the front end, in one place. The histogram dump lists its abscissa
// in milliseconds of time of flight or in degrees 2θ, and the front end holds that
// value × 1000 (the histogram-dump reader): microseconds for time of flight,
// millidegrees for constant wavelength. Every peak position, peak width and
// constant-wavelength data range is put on that scale with the constants here, so that
// a listing in another unit is a change of one constant.
//
// The degrees of the constant-wavelength listing are inferred (the programs that read
// the dump convert its abscissa with ZERO/100, i.e. they take it in degrees) and not
// stated by any GSAS document at hand; were it centidegrees, abscissa_per_degree would
// be 100000. The time-of-flight milliseconds are the unit the listing prints.

// Front-end abscissa units per microsecond of time of flight (DIFC·d + DIFA·d² + ZERO
// is in µs).
constexpr double abscissa_per_microsecond = 1.0;

// Front-end abscissa units per degree 2θ: millidegrees.
constexpr double abscissa_per_degree = 1000.0;

// GSAS keeps constant-wavelength zero points, shifts and widths in centidegrees.
constexpr double abscissa_per_centidegree = abscissa_per_degree / 100.0;
