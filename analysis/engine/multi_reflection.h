#pragma once
// The evidence of a block of two or more correlated reflection groups, estimated by
// importance sampling from the normal distribution of the observed intensities.
//
// With I drawn from N(b, C), mⁿ·Z is the mean of 1{all I_i >= 0}·exp(−Σ I_i/m)·
// Π (I_i/m)^k_i / k_i!. Up to three sampling schemes differ in where the sampling
// distribution is centred; the first to reach the requested relative error after at
// least 1000 iterations supplies the estimate, and when none does within the
// iteration limit, the one with the smallest error.

#include "engine/engine_run.h"
#include "numeric/arrays.h"

// A block of n groups as the sampler sees it. The arrays may be larger than n (a block
// reduced to its present groups keeps the arrays of the whole); only [1..n] is read.
struct FactoredBlock {
  int n = 0;
  const DMatrix& factor;              // lower Cholesky factor L of the covariance, C = L·Lᵀ, diagonal included
  const DVector& intensity;           // observed intensities b
  const IVector& further;             // further present members k of each group
  const DMatrix& inverse_covariance;  // P = C⁻¹
};

// What a sampling run gives: the estimate and the scheme it came from.
struct SampledIntegral {
  double log_value = 0.0;       // estimate of ln(mⁿ·Z)
  double relative_error = 0.0;  // of the estimate, percent
  const char* method = "";      // "plain", "move neg intensities" or "move pos intensities"
  DVector centre;               // the scheme's centre, [1..n]
  DVector slope;                // and its linear coefficients, [1..n]
};

// The block with covariance C (its factor is computed here): the estimate of
// ln(mⁿ·Z) for the mean prior m of the run. A covariance that is not positive
// definite stops the program ("choldc failed").
SampledIntegral multi_reflection_integral(EngineRun& run, int n, const DMatrix& C, const DVector& b, const IVector& k,
                                          const DMatrix& P);

// The same, given the block with its Cholesky factor. Every call restarts the random
// stream of the run at seed −1000 and leaves it where drawing one deviate at a time
// leaves it.
SampledIntegral sample_integral(EngineRun& run, const FactoredBlock& block);
