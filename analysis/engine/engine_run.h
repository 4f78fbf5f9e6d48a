#pragma once
// The run-wide state of the probability engine: the mean prior value, the integration
// method and its settings, and the one random stream that every sampling run draws
// from.

#include <cstdint>

#include "numeric/random_deviates.h"

// How a block of two or more correlated groups is integrated: as an orthant
// probability by separation of variables (engine/orthant_integral.h), or by importance
// sampling (engine/multi_reflection.h).
enum class IntegrationMethod { orthant, sampling };

struct EngineRun {
  double mean_prior = 0.0;          // m, the mean of the exponential prior of a true intensity
  double tol = 0.0;                 // TOL: target relative error of a sampled integral, a fraction
  int32_t max_monte_iteration = 0;  // iteration limit of one sampled integral, point limit of an orthant one
  IntegrationMethod integration = IntegrationMethod::orthant;
  NormalGenerator random;           // re-seeded, but never reset, by every sampling run
};

// A base integral takes part in the scores when its relative error (percent) is within
// TOL; an error that is not a number is not.
inline bool within_tolerance(double relative_error, double tol) { return tol * 100.0 >= relative_error; }

// The orthant method is asked for ten times the accuracy of the sampler: TOL/10.
inline double orthant_goal(const EngineRun& run) { return run.tol / 10.0; }

// The relative error (a fraction) that an integral of the run must reach to take part
// in the scores: TOL for sampling, TOL/10 for the orthant method.
inline double required_accuracy(const EngineRun& run) {
  return run.integration == IntegrationMethod::orthant ? orthant_goal(run) : run.tol;
}
