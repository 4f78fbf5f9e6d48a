#include "engine/orthant_integral.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/fixed_order_sum.h"
#include "engine/orthant_order.h"
#include "engine/orthant_tilt.h"
#include "numeric/normal_distribution.h"
#include "numeric/sobol_points.h"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Below this conditional probability a variable is drawn through logarithms: u·P would
// come near the subnormal doubles.
constexpr double smallest_plain_probability = 1e-280;

// μ_i + Σ_{l<i} L_il·y_l, the sum in its fixed order: the sums of a point are the long
// part of its cost.
inline double conditional_mean(double mean, const double* row, const double* y, int count) {
  return mean + dot_in_fixed_order(row, y, static_cast<size_t>(count));
}

// ln of the tilted weight of one point u of the cube,
//   Σ_i [½·δ_i² − y_i·δ_i + ln Φ(t_i)] + Σ_i [k_i·ln(X_i/m) − ln k_i!],
// with t_i = δ_i + (μ_i + Σ_{l<i} L_il·y_l)/L_ii and y_i = δ_i − Φ⁻¹(u_i·Φ(t_i)) for
// each group whose y is needed (every one but the last, and the last when it has
// further members). y is scratch of n entries.
double log_weight(const OrthantBlock& block, const std::vector<double>& delta, int dimensions, double m,
                  const double* u, double* y) {
  const double* row = block.lower.data();
  double sum = 0.0;
  for (int i = 0; i < block.n; ++i) {
    const double partial = conditional_mean(block.mean[i], row, y, i);
    const double pivot = row[i];
    row += i + 1;
    const double d = delta[i];
    const double t = d + partial / pivot;
    const NormalTails tails = normal_tails(t);
    double log_p;
    if (tails.lower >= smallest_plain_probability) {
      log_p = t < 0.0 ? std::log(tails.lower) : std::log1p(-tails.upper);
      if (i < dimensions) {
        // y − δ = −Φ⁻¹(u·Φ(t)) = Φ⁻¹(1 − u·Φ(t)); the second from
        // 1 − u·Φ(t) = (1 − u) + u·Φ(−t), which has no cancellation (1 − u is exact).
        const double below = u[i] * tails.lower;
        y[i] = d + (below <= 0.5 ? -normal_quantile(below) : normal_quantile((1.0 - u[i]) + u[i] * tails.upper));
      }
    } else {
      log_p = log_normal_cdf(t);
      if (i < dimensions) y[i] = d - normal_quantile_of_log(std::log(u[i]) + log_p);
    }
    sum += log_p;
    if (i < dimensions) sum += 0.5 * d * d - y[i] * d;
    if (block.further[i] > 0) {
      const double x = partial + pivot * y[i];
      // X_i >= 0 by construction; a rounding below 0 is the edge, where the factor is 0.
      if (!(x > 0.0)) return -infinity;
      sum += block.further[i] * std::log(x / m) - block.log_factorial[i];
    }
  }
  return sum;
}

// The weights of one replicate so far, as exp(scale)·sum, the scale the largest ln
// weight seen, so that no sum over- or underflows.
struct ReplicateSum {
  double scale = -infinity;
  double sum = 0.0;
};

void add_weight(ReplicateSum& s, double log_w) {
  if (log_w == -infinity) return;
  if (log_w > s.scale) {
    s.sum = s.sum * std::exp(s.scale - log_w) + 1.0;
    s.scale = log_w;
  } else {
    s.sum += std::exp(log_w - s.scale);  // a NaN weight makes the sum NaN
  }
}

struct Combined {
  double log_mean;
  double relative_error;
};

// The mean of the replicates' estimates and the standard error of that mean relative
// to it, each estimate the mean weight of its `points` points.
Combined combine(const std::vector<ReplicateSum>& sums, int64_t points) {
  const int r = static_cast<int>(sums.size());
  std::vector<double> log_estimate;
  double top = -infinity;
  for (const ReplicateSum& s : sums) {
    log_estimate.push_back(s.scale + std::log(s.sum / static_cast<double>(points)));
    if (log_estimate.back() > top || log_estimate.back() != log_estimate.back()) top = log_estimate.back();
  }
  if (!(top > -infinity)) return {top, std::numeric_limits<double>::quiet_NaN()};
  double mean = 0.0;
  for (double e : log_estimate) mean += std::exp(e - top);
  mean /= r;
  double squares = 0.0;
  for (double e : log_estimate) {
    const double d = std::exp(e - top) - mean;
    squares += d * d;
  }
  return {top + std::log(mean), std::sqrt(squares / (static_cast<double>(r) * (r - 1))) / mean};
}

// Completing the square in exp(−1ᵀI/m)·N(I; b, C): the mean μ = b − C1/m of the normal
// left, in the block's order, and the constant −1ᵀb/m + 1ᵀC1/(2m²) beside it.
struct CompletedSquare {
  std::vector<double> mean;
  double log_constant = 0.0;
};

CompletedSquare complete_the_square(int n, const DMatrix& C, const DVector& b, double m) {
  CompletedSquare square;
  double intensity_sum = 0.0, covariance_sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    double row = 0.0;
    for (int j = 1; j <= n; ++j) row += C[i][j];
    square.mean.push_back(b[i] - row / m);
    intensity_sum += b[i];
    covariance_sum += row;
  }
  square.log_constant = -intensity_sum / m + covariance_sum / (2.0 * m * m);
  return square;
}

}  // namespace

OrthantEstimate orthant_estimate(int n, const DMatrix& C, const DVector& b, const IVector& k, double m, double goal,
                                 int64_t point_limit) {
  const CompletedSquare square = complete_the_square(n, C, b, m);
  const OrthantBlock block = ordered_block(n, C, square.mean, k);
  const std::vector<double> delta = minimax_tilt(block);
  const int dimensions = block.further[n - 1] > 0 ? n : n - 1;
  // A block of one group and no further members needs no coordinate: its weight is the
  // one probability. The sequence is given one dimension all the same.
  ShiftedSobolPoints points(dimensions > 0 ? dimensions : 1, orthant_replicates);
  std::vector<ReplicateSum> sums(orthant_replicates);
  std::vector<double> u(static_cast<size_t>(points.dimensions())), y(static_cast<size_t>(n));

  // The points per replicate double from round to round; the last round takes what the
  // limit leaves (the first round always runs).
  const int64_t most_per_replicate = std::max<int64_t>(orthant_first_points, point_limit / orthant_replicates);
  OrthantEstimate estimate;
  int64_t per_replicate = 0;
  for (int64_t target = orthant_first_points;; target = std::min(2 * target, most_per_replicate)) {
    // Each point of the sequence once, under every replicate's shift; each replicate's
    // sum grows in the order of the points.
    for (int64_t j = per_replicate; j < target; ++j) {
      points.next_point();
      for (int r = 0; r < orthant_replicates; ++r) {
        points.shifted(r, u.data());
        add_weight(sums[r], log_weight(block, delta, dimensions, m, u.data(), y.data()));
      }
    }
    per_replicate = target;
    const Combined c = combine(sums, per_replicate);
    estimate.log_value = square.log_constant + c.log_mean;
    estimate.relative_error = c.relative_error;
    estimate.points = per_replicate * orthant_replicates;
    if (c.relative_error <= goal || c.relative_error != c.relative_error) break;
    if (target >= most_per_replicate) break;
  }
  estimate.mean = square.mean;
  return estimate;
}

SampledIntegral orthant_integral(const EngineRun& run, int n, const DMatrix& C, const DVector& b, const IVector& k) {
  const double m = run.mean_prior;
  const OrthantEstimate e = orthant_estimate(n, C, b, k, m, orthant_goal(run), run.max_monte_iteration);
  SampledIntegral result;
  result.log_value = e.log_value;
  result.relative_error = 100.0 * e.relative_error;
  result.method = "orthant";
  result.centre = dvector(n);
  result.slope = dvector(n);
  for (int i = 1; i <= n; ++i) {
    result.centre[i] = e.mean[static_cast<size_t>(i - 1)];
    result.slope[i] = 1.0 / m;
  }
  return result;
}
