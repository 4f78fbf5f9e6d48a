#pragma once
// The evidence of a block of two or more correlated reflection groups as an orthant
// probability of a multivariate normal, computed by separation of variables.
//
// Reduction. With the priors (I_i/m)^k_i·exp(−I_i/m)/(k_i!·m) and N(b; I, C) =
// N(I; b, C), completing the square in exp(−1ᵀI/m)·N(I; b, C) gives
//   mⁿ·Z = exp(−1ᵀb/m + 1ᵀC1/(2m²)) · E[1{X >= 0}·Π (X_i/m)^k_i/k_i!],
//   X ~ N(μ, C), μ = b − C1/m:
// for k = 0 an orthant probability, and the factors of the groups with k_i >= 1 ride
// along as a weight.
//
// Separation of variables (Genz). With X = μ + L·y, L the Cholesky factor of C in a
// chosen order of the groups (engine/orthant_order.h) and y standard normal, X_i >= 0
// bounds y_i below, given y_1..y_{i−1}, with the probability
// P_i = Φ((μ_i + Σ_{l<i} L_il·y_l)/L_ii). Drawing y_i from the normal truncated to its
// bound, y_i = −Φ⁻¹(u_i·P_i) for u_i in (0, 1), turns the expectation into an integral
// over the unit cube of the weight Π P_i · Π (X_i/m)^k_i/k_i!. Each y_i is drawn from
// a normal shifted by the minimax tilt δ_i (engine/orthant_tilt.h), which keeps the
// estimate unbiased and makes the weight nearly constant, and the weight carries the
// factor of the shift. The integral over the cube is estimated with Sobol points
// under fixed random digital shifts (numeric/sobol_points.h) in ten replicates, each
// under its own shift; their mean is the estimate and the standard error of the mean,
// relative to it, the error reported (the same measure as the sampler's). (A rank-1
// lattice of Richtmyer's irrational steps, tried first, did no better than random
// points on the largest blocks of real patterns: on a block of 20 groups it left 0.31
// percent at 327,680 points where the Sobol points leave 0.03.) The points
// per replicate are doubled until that error is at most the goal, the last round
// filling what is left of the point limit. Everything is summed in logarithms, so that orthant
// probabilities of 1e-300 and far below (absent reflections observed far below 0)
// keep their precision.
//
// Accuracy: the error reported is an estimate from ten replicates, itself uncertain by
// about a quarter. Against independent references (tests/analysis/engine/orthant_integral_test:
// 2 to 55 groups, k = 0 to 3, ln(mⁿZ) from −3 down to −6e6, correlations of either
// sign up to ±0.9999) the true error stayed within 2.4 times it, beside the rounding
// of the logarithm itself (1e-13 of it for ln(mⁿZ) = −6e6). Where every weight is the
// same to the last bit (a block whose groups all lie far above 0) the error reported
// is 0, and so was the deviation.
//
// Cost: the ordering, the factor and the tilt once, O(n³); per point n²/2
// multiply-adds and n evaluations of Φ and Φ⁻¹ (numeric/normal_distribution.h): 4.4 µs
// at 55 groups here. A relative error of 2e-3 took 640 points for two groups, a few
// thousand at 10 to 20 and 20,000 to 40,000 at 50 on the blocks of the benchmarks.
// Groups with further members whose intensity sits near 0 cost most: there the
// factor (X/m)^k of a truncated normal varies by its own size, which no shift of the
// normal evens out. Deterministic: no random stream, no threads, every sum in a fixed
// order; the same block gives the same bits on every machine and in any order of the
// calls.

#include <cstdint>
#include <vector>

#include "engine/engine_run.h"
#include "engine/multi_reflection.h"
#include "numeric/arrays.h"

// What the integration gives, with the number of points it took over all replicates.
struct OrthantEstimate {
  double log_value = 0.0;       // estimate of ln(mⁿ·Z)
  double relative_error = 0.0;  // of mⁿ·Z, a fraction; not a number when no point had a weight
  int64_t points = 0;
  std::vector<double> mean;     // μ = b − C1/m of the normal whose orthant was integrated, in the block's order
};

// The number of randomly shifted replicates, and the points of each in the first round.
constexpr int orthant_replicates = 10;
constexpr int orthant_first_points = 64;

// ln(mⁿ·Z) for the block of n >= 1 groups with covariance C, observed intensities b
// and further members k (arrays read at [1..n]), mean prior m, to the relative error
// `goal` (a fraction) or until point_limit points are spent (the first
// round always runs). A covariance that is not positive definite in the order chosen
// stops the program ("choldc failed"), as the sampler's factor does.
OrthantEstimate orthant_estimate(int n, const DMatrix& C, const DVector& b, const IVector& k, double m, double goal,
                                 int64_t point_limit);

// The same in the record the sampler fills, for the run's mean prior, with the goal of
// the run (engine_run.h) and max_monte_iteration points at most: the relative error in
// percent, the method "orthant", as centre the mean μ = b − C1/m of the normal whose
// orthant is integrated and as slope the 1/m of every group that the square absorbed.
SampledIntegral orthant_integral(const EngineRun& run, int n, const DMatrix& C, const DVector& b, const IVector& k);
