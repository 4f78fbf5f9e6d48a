#pragma once
// The evidence of a block of two or more correlated reflection groups, estimated by
// importance sampling from the normal distribution of the observed intensities.
//
// With I drawn from N(b, C), mⁿ·Z is the mean of 1{all I_i >= 0}·exp(−Σ I_i/m)·
// Π (I_i/m)^k_i / k_i!. Up to three sampling schemes differ in where the sampling
// distribution is centred; the first to reach the requested relative error supplies
// the estimate.

#include "engine/engine_run.h"
#include "numeric/arrays.h"

// Estimate of ln(mⁿ·Z) for the block (covariance C, inverse covariance P, observed
// intensities b, further present members k of each group). Sets the relative error in
// percent, the name of the scheme used in method (80 characters), and that scheme's
// centre and linear coefficients in scratch1 and scratch2.
double multi_reflection_integral(EngineRun& run, int n, DMatrix C, DVector b, IVector k, DMatrix P,
                                 double& relative_error, DVector scratch1, DVector scratch2, char* method);

// The same, given the lower Cholesky factor L of C (diagonal included).
double sample_integral(EngineRun& run, int n, DMatrix L, DVector b, IVector k, DMatrix P, double& relative_error,
                       DVector scratch1, DVector scratch2, char* method);

// e[i] = Σ_l P⁺[l][i']·g⁺[l] for each flagged i (P⁺, g⁺: P and g restricted to the
// flagged indices, i' the position of i among them), 0 elsewhere. npos must be the
// number of flagged indices.
void calculate_extra_vector(int n, int npos, IVector flagged, DMatrix P, DVector g, DVector e);
