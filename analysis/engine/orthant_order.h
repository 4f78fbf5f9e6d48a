#pragma once
// The order in which the orthant integral conditions the groups of a block on each
// other, with the Cholesky factor of the covariance in that order.
//
// Genz and Bretz's order: at each step, of the groups not yet placed, the one whose
// probability of being positive is smallest, given the groups placed before it at the
// means of their truncated normals. The hardest constraints come first, where the
// quasi-random points are most even and where the later conditional probabilities
// depend least on them.

#include <vector>

#include "numeric/arrays.h"

// A block of n groups in the order of integration, counted from 0. With X = μ + L·y
// (y standard normal), X_i >= 0 bounds y_i below by −(μ_i + Σ_{l<i} L_il·y_l)/L_ii.
struct OrthantBlock {
  int n = 0;
  std::vector<double> lower;           // rows of L one after the other, row i (i + 1 entries) from i(i+1)/2
  std::vector<double> mean;            // μ of each group
  std::vector<int> further;            // further members k of each group
  std::vector<double> log_factorial;   // ln k! of each group
  std::vector<double> truncated_mean;  // the y_i of the ordering, each the mean of its truncated normal
};

// The block with covariance C ([1..n][1..n]), the means μ of X (n entries, in the
// block's order) and the further members k ([1..n]). The sums of the factor run over
// l = 0..i−1 in order, as in a plain Cholesky factorisation. A covariance without a
// positive conditional variance left stops the program ("choldc failed"), as the
// sampler's factor does.
OrthantBlock ordered_block(int n, const DMatrix& C, const std::vector<double>& mean, const IVector& k);
