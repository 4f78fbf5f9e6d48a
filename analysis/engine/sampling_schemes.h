#pragma once
// The importance-sampling schemes of a block: where each centres its sampling
// distribution, and the corrections that make every scheme estimate the same integral.
//
// Moving the centre from μ to μ − e turns N(x; μ, C) into
// N(x; μ − e, C)·exp(xᵀ·P·e − (μ − e + ½·e)ᵀ·P·e), which is what a scheme's slope,
// constant and log-corrections carry.

#include "engine/multi_reflection.h"
#include "numeric/arrays.h"

// Samples x ~ N(centre, C); an accepted sample is weighted by
// exp(constant − slope·x)·Π (x_i/m)^k_i/k_i!, and the mean weight, corrected by the
// two shifts and the constant, estimates ln(mⁿ·Z).
struct SamplingScheme {
  DVector centre;                // μ, [1..n]
  DVector slope;                 // g, [1..n]
  double constant = 0.0;         // c = Σ g_i·μ_i
  double shift_positive = 0.0;   // A, from this scheme's own shift of positive intensities
  double shift_negative = 0.0;   // B, from the shift of negative intensities
  const char* method = "";
};

// The schemes of a block, numbered in the order they are made and sampled in.
struct SamplingSchemes {
  SamplingScheme scheme[3];
  int count = 0;
};

// "plain", centred on the observed intensities; "move neg intensities" when some are
// negative, centred at 0 there; "move pos intensities" when some are positive and the
// slopes of the scheme before it are not negative, its centre moved down from there.
// A scaling that leaves a slope negative stops the program ("Error in re-scaling").
SamplingSchemes set_up_schemes(const FactoredBlock& block, double mean_prior);

// e[i] = Σ_l P⁺[l][i']·g⁺[l] for each flagged i (P⁺, g⁺: P and g restricted to the
// flagged indices, i' the position of i among them), 0 elsewhere. npos must be the
// number of flagged indices, or the program stops.
void calculate_extra_vector(int n, int npos, const IVector& flagged, const DMatrix& P, const DVector& g, DVector& e);
