#pragma once
// Special functions of the closed-form and sampled evidence integrals: the
// complementary error function, factorials, the gamma function, Kummer's function and
// the logarithm of a scaled parabolic-cylinder (Weber) function. Double precision
// throughout.
//
// The errors quoted are measured: the largest error found on fine grids of each
// region against references computed independently in long double (erfc and Γ from
// the C library, Kummer's series summed to 1e-24, the Weber integral by Richardson-
// extrapolated Simpson quadrature). The tests of tests/analysis/numeric check them with some
// margin.

// erfc(x) for every x: t·exp(−x² + P(t)) with t = 1/(1 + |x|/2) and P the Chebyshev
// fit of degree 9, and 2 − erfc(|x|) for negative x. The fit bounds the fractional
// error by 1.2e-7. Measured relative error: 8.0e-8 for −5 ≤ x < 0, 9.4e-8 for
// 0 ≤ x < 2, 1.07e-7 for 2 ≤ x ≤ 26. erfc leaves the normal doubles near x = 26.5 and
// is 0 from about 27.3; there log_erfcc serves.
double erfcc(double x);

// ln erfc(x) for x >= 0 by the same fit, without forming the exponential, so that it
// stays finite where erfc underflows (log_erfcc(30) ≈ −903.97). Measured absolute
// error: 9.4e-8 for 0 ≤ x < 2, 1.07e-7 for 2 ≤ x ≤ 26, 9.8e-8 for 26 to 100, 1.2e-7
// for 100 to 10⁴. A negative x prints "Negative argument in log_erfcc()" and stops the
// program.
double log_erfcc(double x);

// The largest n whose factorial a double holds.
constexpr int largest_factorial_argument = 170;

// n! for 0 <= n <= largest_factorial_argument, from a table that grows by one
// multiplication per entry as larger n are asked for, so that every entry is the same
// product chain whatever the order of the calls. Exact (the correctly rounded product)
// for n <= 22; beyond, the roundings of the chain add up to a relative error of at most
// 7.7e-16 (at n = 147). Any other n stops the program through fatal_error.
double factrl(int n);

// Γ(x) for every x but the poles. Above 10, Stirling's series with its coefficients
// stored as 12-digit decimals: relative error 6.4e-13 up to x = 171 (the stored
// ln √(2π) alone gives 3e-13). From 1 to 10, shifted up into the range of the series:
// 3.5e-13; below 1, Γ(1 + x)/x: 3.5e-13 down to x = 1e-300. Below 0, the reflection
// formula with π stored to 12 digits: 1.9e-11 at least 0.1 from a pole, 2.0e-10 at
// 0.01 from one, growing as 1/distance nearer. At x = 0 it warns
// ("!!x=0 in th_Gamma; zero returned") and returns 0; a NaN gives NaN.
double th_Gamma(double x);

// Kummer's function M(a, b, x) = 1F1(a; b; x). tol sets where each series stops: at
// the first term whose size relative to the sum is at most 0.1·tol (a tol of 100 or
// more adds no term at all; a tol of 0 or below sums until a term is exactly 0).
//   a = b: eˣ, for any x.
//   b <= 0: warns ("!!In th_Hyper1F1GG  b<=0; 0 returned") and returns 0.
//   |x| <= 50, power series. For 0 <= x <= 50 the relative error follows tol: 1.2e-7
//     at tol 1e-6, 9.5e-11 at 1e-9, 8e-14 at 1e-12 (measured for a from 0.3 to 13.5,
//     b from 0.5 to 2). For x < 0 the terms alternate and cancel: 4e-7 for
//     −5 <= x < 0, 1.2e-4 for −10 <= x < −5, and no correct digit left below about −12.
//   x > 50, asymptotic series, needs a > 0 (else warns and returns 0): cut at its
//     smallest term, or where a term grows (it warns "!!In th_Hyper1F1GG diverging
//     after %i terms" and keeps that term); 2.2e-11 for 50 < x <= 200, a <= 2.5.
//   x < −50, asymptotic series, needs b > a (else warns and returns 0): 1.8e-11 for
//     −200 <= x < −50.
// The analysis asks only for 0 <= x <= 50 (log_weber_u passes z²/2 with tol 1e-9).
double th_Hyper1F1GG(double a, double b, double x, double tol);

// ln[exp(z²/4)·U(a, z)], U(a, z) = D_{-a-1/2}(z), for a > 1; for ν = a + ½ this is
// ln[(1/Γ(ν))·∫₀^∞ t^(ν−1)·exp(−z·t − t²/2) dt]. Three ways, by z; the absolute errors
// on the logarithm are measured for a = k + ½, k = 1 to 25, with tol 1e-6:
//   z > 3: quadrature (90 compound Newton–Cotes panels after a series head): 3.9e-12
//     for k >= 5; 9.2e-8 for k <= 4, where the range of integration ends at 25 before
//     the integrand has died away.
//   z < −10: asymptotic expansion, truncated after its terms in 1/a³, so that the error
//     falls fast with a and is largest at z near −10: 3.9e-5 for k = 1, 3.5e-6 for
//     k = 2, 7.6e-8 for k = 5, 3.0e-9 for k >= 10.
//   −10 <= z <= 3: the two Kummer functions of z²/2, 7.8e-11 for z <= 0.25. Above, the
//     two terms cancel more and more as z nears 3 and k grows; where their difference
//     falls below a ten-thousandth of them the quadrature takes over: 9.7e-8 for
//     0.25 < z <= 3.
// tol is read by the Kummer way alone: its series are summed to the relative 1e-4·tol
// (th_Hyper1F1GG with 0.001·tol), 1e-10 for the tol of 1e-6 that the single-reflection
// integral passes. An a <= 1 prints "The custom made parametric cylinder function is" /
// "is not garantied to work form a <= 1.0" and stops the program.
double log_weber_u(double a, double z, double tol);

// ∫ x^(a−½)·exp(−x − x²/(2z²)) dx over [x0, x0 + 27δ] by the closed ten-point
// Newton–Cotes rule compounded over three panels of nine steps; the rule is exact for
// polynomials of degree 9, its error goes as δ¹¹. Measured against closed forms:
// 3.6e-13 absolute for δ = 0.1 on x·e^(−x) from 1, 1.2e-13 for δ = 0.1 on e^(−x) from 0,
// 4.8e-14 for δ = 0.05 on e^(−x−x²/2) from 0.5.
double cylinder_panel(double a, double z, double x0, double delta);

// ln U(a, z) for z < −10 by its asymptotic expansion in 1/a; the error is that of the
// z < −10 way of log_weber_u (this function plus z²/4).
double weber_u_asymptotic(double a, double z);
