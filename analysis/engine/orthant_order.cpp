/*
 * Builds the Cholesky factor column by column while choosing which group comes next. Each step
 * swaps the chosen group into place i in the working arrays, fills column i of the factor, then
 * updates the conditional variance and mean of the groups still waiting, on which the next choice
 * rests. The result is the block that minimax_tilt starts from.
 */
#include "engine/orthant_order.h"

#include <cmath>
#include <utility>

#include "numeric/analytic_functions.h"
#include "numeric/normal_distribution.h"
#include "numeric/program_stop.h"

OrthantBlock ordered_block(int n, const DMatrix& C, const std::vector<double>& mean, const IVector& k) {
  const size_t size = static_cast<size_t>(n);
  std::vector<double> a(size * size), factor(size * size, 0.0);
  auto at = [n](std::vector<double>& m, int i, int j) -> double& { return m[static_cast<size_t>(i) * n + j]; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) at(a, i, j) = C[i + 1][j + 1];
  std::vector<double> mu = mean;
  std::vector<int> further(size);
  std::vector<double> variance(size), conditional(size), truncated(size);  // given the groups placed
  for (int i = 0; i < n; ++i) {
    further[i] = k[i + 1];
    variance[i] = at(a, i, i);
    conditional[i] = mu[i];
  }

  for (int i = 0; i < n; ++i) {
    // Φ is increasing: the smallest standardised mean has the smallest probability.
    int best = -1;
    double best_standardised = 0.0;
    for (int j = i; j < n; ++j) {
      // Written as a negation so that a variance that is not a number is skipped too; the square
      // root and the division by the pivot need it positive.
      if (!(variance[j] > 0.0)) continue;
      const double standardised = conditional[j] / std::sqrt(variance[j]);
      if (best < 0 || standardised < best_standardised) {
        best = j;
        best_standardised = standardised;
      }
    }
    if (best < 0) fatal_error("choldc failed");
    if (best != i) {
      for (int l = 0; l < n; ++l) std::swap(at(a, i, l), at(a, best, l));
      for (int l = 0; l < n; ++l) std::swap(at(a, l, i), at(a, l, best));
      // Only the columns before i are filled so far, so the two rows trade just those.
      for (int l = 0; l < i; ++l) std::swap(at(factor, i, l), at(factor, best, l));
      std::swap(mu[i], mu[best]);
      std::swap(further[i], further[best]);
      std::swap(variance[i], variance[best]);
      std::swap(conditional[i], conditional[best]);
    }
    const double pivot = std::sqrt(variance[i]);
    at(factor, i, i) = pivot;
    for (int j = i + 1; j < n; ++j) {
      double sum = at(a, j, i);
      for (int l = 0; l < i; ++l) sum -= at(factor, j, l) * at(factor, i, l);
      at(factor, j, i) = sum / pivot;
    }
    truncated[i] = truncated_normal_mean(-conditional[i] / pivot);
    // Example: unit variances and covariance 0.5 give f = 0.5, so the second group's variance
    // falls to 1 − 0.25 = 0.75 and its mean moves by half the first's truncated mean.
    for (int j = i + 1; j < n; ++j) {
      const double f = at(factor, j, i);
      variance[j] -= f * f;
      conditional[j] += f * truncated[i];
    }
  }

  OrthantBlock block;
  block.n = n;
  for (int i = 0; i < n; ++i)
    for (int l = 0; l <= i; ++l) block.lower.push_back(at(factor, i, l));
  block.mean = std::move(mu);
  block.further = std::move(further);
  for (int kk : block.further) block.log_factorial.push_back(kk > 0 ? std::log(factrl(kk)) : 0.0);
  block.truncated_mean = std::move(truncated);
  return block;
}
