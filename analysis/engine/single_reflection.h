#pragma once
// The evidence of a block that holds a single reflection group, in closed form.

// ln(m·Z) with Z = ∫₀^∞ p(I)·N(b; I, v) dI, where the true intensity I of a group of
// k + 1 present reflections has the gamma prior I^k·exp(−I/m)/(k!·m^(k+1)).
// v is the variance of the observed intensity b, m the mean prior value.
double single_reflection_integral(double v, double b, int k, double m);
