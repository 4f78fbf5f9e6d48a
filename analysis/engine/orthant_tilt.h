#pragma once
// Minimax exponential tilting of the separation of variables (Botev 2017, "The normal
// law under linear restrictions: simulation and estimation via minimax tilting").
//
// In the ordered block (engine/orthant_order.h) the variable y_i of group i is drawn
// from a normal of mean δ_i, not 0, truncated to its bound y_i >= a_i(y_1..y_{i−1}).
// With t_i = δ_i − a_i the ln weight of a draw y becomes
//   ℓ(y; δ) = Σ_i [½·δ_i² − y_i·δ_i + ln Φ(t_i)] + Σ_i [k_i·ln(X_i/m) − ln k_i!],
// X = μ + L·y, whatever δ is: the estimate stays unbiased. The δ chosen here is the
// saddle point of ℓ, concave in y and convex in δ: min over δ of max over y. There the
// weight is flat to first order around its largest value, and the integrals of
// absent reflections (orthant probabilities of 1e-300 and below, where the plain
// conditioning makes weights that vary over many orders) come out with a relative
// error that shrinks as they get smaller. The factors (X_i/m)^k_i of the groups with
// further members are part of ℓ, so that the tilt levels them too.
//
// The saddle point solves ∂ℓ/∂y = 0 and ∂ℓ/∂δ = 0,
//   y_i = δ_i + λ(t_i)                                  (λ = φ/Φ)
//   δ_j = Σ_{i>j} λ(t_i)·L_ij/L_ii + Σ_{i>=j} k_i·L_ij/X_i,
// by Newton's method on the 2n unknowns with the exact Hessian, from y at the
// truncated means of the ordering and δ = 0, each step halved until it lowers |∇ℓ|²
// and keeps every X_i of a group with further members positive. Cost: O(n³) per step,
// a few to a few tens of steps. A block where Newton stalls keeps the best point found:
// any δ gives an unbiased estimate, only its spread changes.

#include <vector>

#include "engine/orthant_order.h"

// δ for each place of the ordered block (n entries). δ of the last place is 0 when that
// group has no further members: its y is never drawn. (The mean prior m is not needed:
// (X/m)^k and X^k differ by a constant factor, which moves no saddle point.)
std::vector<double> minimax_tilt(const OrthantBlock& block);
