#pragma once
// The standard normal distribution where the orthant integrals need it: the logarithm
// of its distribution function Φ far into both tails, and its inverse, also for
// probabilities far below the smallest double, given by their logarithm.
//
// The errors quoted are measured against references in long double (the C library's
// erfc down to x = −40, the asymptotic series summed to its smallest term below) on
// grids from x = −10⁴ to 37; tests/analysis/numeric checks them with some margin. They rest on
// the C library's erfc, exp, log, log1p and expm1 (a few units in the last place).
// Where a result is far below 1, the rounding of x/√2 or x²/2 in a double, amplified
// by x², sets its relative error: that is the 1e-13 quoted near |x| = 37.

// ln φ(x) = −x²/2 − ½·ln 2π, the log of the standard normal density.
double log_normal_density(double x);

// ln Φ(x) for every x, without underflow: ln Φ(−40) ≈ −804.6, ln Φ(−1e100) ≈ −5e199.
// For x >= −20 from erfc; below, from the asymptotic series of Mills' ratio,
// Φ(x) = φ(x)/|x|·(1 − 1/x² + 3/x⁴ − …), ten terms, which leave less than 4e-19 at
// x = −20. Measured: relative error 4.3e-16 for x < −1 (3.7e-16 below −20, where
// x²/2 is as exact as a double holds it), absolute error 3.4e-16 for −1 <= x <= 1,
// and for x > 1, where ln Φ(x) ≈ −Φ(−x), relative error 2e-13 at most (at x = 37;
// below 1e-15 up to x = 5). The result is 0 beyond x ≈ 38.5. −∞ gives −∞, +∞ gives 0,
// NaN gives NaN.
double log_normal_cdf(double x);

// λ(x) = φ(x)/Φ(x), the derivative of ln Φ(x) (the inverse Mills ratio of the lower
// tail); λ(x) ≈ −x for x → −∞, → 0 for x → ∞. Measured relative error: 6e-14 for
// −20 <= x <= 8 (at x = −20; 1e-15 for |x| < 5), 1e-13 above 8 where λ ≈ φ, 4e-16
// below −20.
double normal_hazard(double x);

// λ'(x) = −λ(x)·(x + λ(x)), in (−1, 0); below −20 the difference x + λ is formed
// from the series, without the cancellation of its two terms. Measured relative error:
// 2.2e-11 at most, just above x = −20 where that cancellation is largest; 1e-15 below
// −20. (It serves Newton's method, whose result it does not change.)
double normal_hazard_derivative(double x);

// Φ(x) and Φ(−x) = 1 − Φ(x) from one erfc, each to its own relative accuracy: measured
// 1.9e-13 at most, at |x| = 37 (the rounding of |x|/√2 in the smaller one; 1e-15 for
// |x| < 5). The smaller underflows to 0 beyond |x| ≈ 38.5.
struct NormalTails {
  double lower;  // Φ(x)
  double upper;  // Φ(−x)
};
NormalTails normal_tails(double x);

// Φ⁻¹(p) for 0 < p < 1: Acklam's rational start (relative error 1.15e-9) refined by
// Newton's method on Φ (on ln Φ below p = 1e-300) until the error a step leaves is
// below the rounding of Φ, one or two steps from Acklam's start. Measured error of
// the quantile: 3.2e-16 of max(1, |x|), for p from 1e-300 to 1. p <= 0 gives −∞, p >= 1 gives
// +∞, NaN gives NaN.
double normal_quantile(double p);

// Φ⁻¹(exp(log_p)) for log_p <= 0: the quantile of a probability given by its
// logarithm, which may lie far below the smallest double (log_p = −1e4 gives
// −141.4...), by Newton's method on ln Φ. For log_p <= ln ½ the lower tail is solved
// directly, above it the upper tail from −expm1(log_p). Measured error: 3.4e-16 of
// max(1, |x|), for log_p from −10⁵ to 0; log_p = 0 gives +∞, −∞ gives −∞.
double normal_quantile_of_log(double log_p);

// E[Y | Y >= a] for a standard normal Y: φ(a)/Φ(−a) = λ(−a), the mean of the normal
// truncated below at a; ≈ a + 1/a far in the upper tail, → 0 for a → −∞. The accuracy
// of λ.
double truncated_normal_mean(double a);
