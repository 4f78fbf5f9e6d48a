#pragma once
// Blocks of correlated reflection groups for the benchmark of the sampler, taken from
// a generated dataset, and what a sampling run of one of them costs in iterations and
// normal deviates.

#include <cstdint>
#include <string>

#include "engine/engine_run.h"
#include "engine/multi_reflection.h"
#include "numeric/arrays.h"

// One block as the sampler receives it: the lower Cholesky factor of the covariance
// (diagonal included), the inverse covariance, the observed intensities and the further
// members of each group.
struct SamplerBlock {
  int n = 0;
  DMatrix factor, inverse_covariance;
  DVector intensity;
  IVector further;
  double mean_prior = 0.0;  // of the whole dataset
};

// The first block of exactly n groups that the analysis forms from the weight-form
// file at correlation cutoff 40; when there is none, the first larger block cut to its
// first n groups (their marginal covariance). Ends the program when no block reaches n.
SamplerBlock block_from_dataset(const std::string& hkl_weight_path, int n);

// The block as the sampler takes it.
FactoredBlock sampler_view(const SamplerBlock& block);

// The settings of a run: the block's mean prior, TOL 2 percent, 500000 iterations.
EngineRun sampler_run(const SamplerBlock& block);

// One sampling run from a fresh random stream; returns the integral part.
double sample_block(EngineRun& run, const SamplerBlock& block);

// What one sampling run of the block costs: the iterations it ran and the normal
// deviates it drew.
struct SamplerWork {
  int32_t iterations = 0;
  int64_t deviates = 0;
};
SamplerWork sampler_work(const SamplerBlock& block);
