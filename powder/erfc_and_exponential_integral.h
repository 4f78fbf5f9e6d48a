#pragma once
// Two special functions of the time-of-flight peak shapes, in double precision.

#include <complex>

namespace powder {

// e^(x²)·erfc(x), the scaled complementary error function, for real x. Relative error
// below 1e-12 for every x where the result is finite (it overflows for x below about
// −26.6).
double scaled_erfc(double x);

// e^z·E1(z), the exponential integral E1(z) = ∫_z^∞ e^(−t)/t dt scaled by e^z, for
// complex z off the negative real axis and away from 0; equal to ∫_0^∞ e^(−t)/(t + z) dt.
// Power series (DLMF 6.6.2) near the origin and close to the negative real axis, the
// continued fraction of DLMF 6.9.1 in its even form elsewhere. Relative error below
// 1e-12 over the plane it is used on (|z| up to 10⁴).
std::complex<double> scaled_exponential_integral(std::complex<double> z);

}  // namespace powder
