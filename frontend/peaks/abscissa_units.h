#pragma once
// The abscissa of the front end, in one place. The histogram dump lists its abscissa
// in milliseconds of time of flight or in degrees 2θ, and the front end takes that
// value × 1000: microseconds for time of flight, millidegrees for constant
// wavelength. Every peak position, peak width and data range is put on that scale
// here, so that a listing in another unit is a change of one constant.
//
// The degrees of the constant-wavelength listing are inferred (the programs that read
// the dump convert its abscissa with ZERO/100, i.e. they take it in degrees) and not
// stated by any GSAS document at hand; the time-of-flight milliseconds are the unit
// the listing prints.

// Listed abscissa → front-end abscissa.
constexpr float listing_abscissa_factor = 1000.0f;

// Front-end abscissa units per microsecond of time of flight (DIFC·d + DIFA·d² + ZERO
// is in µs).
constexpr double abscissa_per_microsecond = 1.0;

// Front-end abscissa units per degree 2θ: millidegrees.
constexpr double abscissa_per_degree = 1000.0;

// GSAS keeps constant-wavelength zero points, shifts and widths in centidegrees.
constexpr double abscissa_per_centidegree = abscissa_per_degree / 100.0;
