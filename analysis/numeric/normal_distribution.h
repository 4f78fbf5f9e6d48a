#pragma once
// The standard normal distribution where the orthant integrals need it: the logarithm
// of its distribution function Φ far into both tails, and its inverse, also for
// probabilities far below the smallest double, given by their logarithm.
//
// The errors quoted are measured against references in long double (the C library's
// erfc for |x| <= 100, the asymptotic series summed to its smallest term beyond) on
// fine grids; tests/numeric checks them with some margin. They rest on the C
// library's erfc, exp, log, log1p and expm1 (a few units in the last place).

// ln φ(x) = −x²/2 − ½·ln 2π, the log of the standard normal density.
double log_normal_density(double x);

// ln Φ(x) for every x, without underflow: ln Φ(−40) ≈ −804.6, ln Φ(−1e100) ≈ −5e199.
// For x >= −20 from erfc; below, from the asymptotic series of Mills' ratio,
// Φ(x) = φ(x)/|x|·(1 − 1/x² + 3/x⁴ − …), ten terms, which leave less than 4e-19 at
// x = −20. Relative error of the result: 2e-16 for |x| <= 20 apart from x near 0
// where ln Φ nears ln ½ (absolute error 2e-16 there), 1e-16 below −20, where
// ±x²/2 is as exact as a double can hold it; for x > 8.3 the result is −Φ(−x) to
// the same relative accuracy. −∞ gives −∞, +∞ gives 0, NaN gives NaN.
double log_normal_cdf(double x);

// λ(x) = φ(x)/Φ(x), the derivative of ln Φ(x) (the inverse Mills ratio of the lower
// tail); λ(x) ≈ −x for x → −∞, → 0 for x → ∞. Relative error 4e-16 for x >= −20,
// 2e-16 below.
double normal_hazard(double x);

// λ'(x) = −λ(x)·(x + λ(x)), in (−1, 0); below −20 the difference x + λ is formed
// from the series, without the cancellation of its two terms.
double normal_hazard_derivative(double x);

// Φ⁻¹(p) for 0 < p < 1: Acklam's rational start (relative error 1.15e-9) refined by
// Newton's method on ln Φ until the last step is below 1e-10 of the value, which
// leaves the error of ln Φ alone: relative error 3e-16 (absolute 1e-16 near p = ½).
// p <= 0 gives −∞, p >= 1 gives +∞, NaN gives NaN.
double normal_quantile(double p);

// Φ⁻¹(exp(log_p)) for log_p <= 0: the quantile of a probability given by its
// logarithm, which may lie far below the smallest double (log_p = −1e4 gives
// −141.4...). For log_p <= ln ½ the lower tail is solved directly, above it the upper
// tail from −expm1(log_p). Same accuracy as normal_quantile; log_p = 0 gives +∞,
// −∞ gives −∞.
double normal_quantile_of_log(double log_p);

// E[Y | Y >= a] for a standard normal Y: φ(a)/Φ(−a), the mean of the normal truncated
// below at a; ≈ a + 1/a far in the upper tail, → 0 for a → −∞. Relative error 4e-16.
double truncated_normal_mean(double a);
