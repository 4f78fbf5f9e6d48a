#pragma once
// Special functions of the closed-form and sampled evidence integrals: the
// complementary error function, factorials, the gamma function, Kummer's function and
// the logarithm of a scaled parabolic-cylinder (Weber) function.

// erfc(x), fractional error below 1.2e-7 (Chebyshev fit).
double erfcc(double x);
// ln erfc(x) for x >= 0 by the same fit, finite where erfc underflows.
double log_erfcc(double x);
// The largest n whose factorial a double holds.
constexpr int largest_factorial_argument = 170;
// n! from a table that grows as larger n are asked for, for 0 <= n <=
// largest_factorial_argument; any other n stops the program through fatal_error.
double factrl(int n);
// Γ(x).
double th_Gamma(double x);
// Kummer's function M(a, b, x) = 1F1(a; b; x).
double th_Hyper1F1GG(double a, double b, double x, double tol);
// ln[exp(z²/4)·U(a, z)], U(a, z) = D_{-a-1/2}(z), for a > 1.
double log_weber_u(double a, double z, double tol);
// ∫ x^(a−½)·exp(−x − x²/(2z²)) dx over [x0, x0 + 27δ] by a compound Newton–Cotes rule.
double cylinder_panel(double a, double z, double x0, double delta);
// ln U(a, z) for z < −10 by its asymptotic expansion.
double weber_u_asymptotic(double a, double z);
