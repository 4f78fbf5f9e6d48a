#pragma once
// The run-wide state of the probability engine: the mean prior value, the sampling
// settings and the one random stream that every sampling run draws from.

#include <cstdint>

#include "numeric/random_deviates.h"

struct EngineRun {
  double mean_prior = 0.0;          // m, the mean of the exponential prior of a true intensity
  double tol = 0.0;                 // target relative error of a sampled integral, a fraction
  int32_t max_monte_iteration = 0;  // iteration limit of one sampled integral
  NormalGenerator random;           // re-seeded, but never reset, by every sampling run
};

// A base integral takes part in the scores when its relative error (percent) is within
// TOL; an error that is not a number is not.
inline bool within_tolerance(double relative_error, double tol) { return tol * 100.0 >= relative_error; }
