#pragma once
// Independent high-accuracy values of the block integral
//   mⁿ·Z = ∫_{I >= 0} Π_i (I_i/m)^k_i/k_i!·exp(−I_i/m) · N(b; I, C) dI,
// in long double and by constructions that share nothing with the orthant method: no
// completed square, no ordering, no tilt, no quasi-random points. They check it to
// far below its own error.

#include <vector>

// ln(mⁿ·Z) for the covariance diag(d) + w·wᵀ (one common factor with loadings w of
// any sign, so that ρ_ij = w_i·w_j/(σ_i·σ_j) covers positive and negative
// correlations, and small d near-singular ones): with b = I + w·W + e, W standard
// normal and e_i ~ N(0, d_i) independent, mⁿ·Z = ∫ φ(W)·Π_i g_i(b_i − w_i·W) dW with g_i
// the integral of group i alone, ∫_0^∞ (I/m)^k_i/k_i!·exp(−I/m)·N(c; I, d_i) dI at c,
// integrated adaptively over W.
long double one_factor_log_mnz(const std::vector<double>& d, const std::vector<double>& w,
                               const std::vector<double>& b, const std::vector<int>& k, double m);

// ln(m²·Z) of two groups (C row-major 2×2) by nested adaptive quadrature: over I_1,
// of the integral over I_2 given I_1 (N(I_2; conditional mean, variance) times its
// prior), itself adaptive, or in closed form for k_2 = 0.
long double two_group_log_mnz(const std::vector<double>& C, const std::vector<double>& b, const std::vector<int>& k,
                              double m);
