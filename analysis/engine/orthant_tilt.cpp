/*
 * Finds the shifts by a damped Newton iteration on the saddle-point equations. evaluate turns a
 * vector of unknowns into the gradient and, on request, the Hessian; minimax_tilt solves for a
 * step, shortens it through trial evaluations without a Hessian, and rebuilds the Hessian only at
 * an accepted point. The y half of the vector serves the iteration alone, and just the δ half is
 * returned.
 */
#include "engine/orthant_tilt.h"

#include <cmath>
#include <utility>

#include "numeric/dense_solve.h"
#include "numeric/normal_distribution.h"

namespace {

// The unknowns in one vector: y at [0, n), δ at [n, 2n).
struct SaddlePoint {
  std::vector<double> v;
  std::vector<double> gradient;  // ∇ℓ, same layout
  double gradient_square = 0.0;  // |∇ℓ|²
  bool feasible = false;         // every X_i of a group with further members > 0
};

// ∇ℓ at v, and with a Hessian to fill, the Hessian (2n × 2n, row-major). Each sum
// runs over i in increasing order.
void evaluate(const OrthantBlock& b, SaddlePoint& p, std::vector<double>* hessian) {
  const int n = b.n;
  const double* y = p.v.data();
  const double* delta = p.v.data() + n;
  std::vector<double> hazard(static_cast<size_t>(n)), slope(static_cast<size_t>(n)), x(static_cast<size_t>(n));
  p.feasible = true;
  for (int i = 0; i < n; ++i) {
    const double* row = b.lower.data() + static_cast<size_t>(i) * (i + 1) / 2;
    double partial = b.mean[i];
    for (int l = 0; l < i; ++l) partial += row[l] * y[l];
    const double t = delta[i] + partial / row[i];
    hazard[i] = normal_hazard(t);
    slope[i] = normal_hazard_derivative(t);
    x[i] = partial + row[i] * y[i];
    if (b.further[i] > 0 && !(x[i] > 0.0)) p.feasible = false;
  }
  p.gradient.assign(static_cast<size_t>(2 * n), 0.0);
  // X_i is a divisor below, so an infeasible point leaves here with a zero gradient and
  // gradient_square not updated; a caller must test feasible before it compares the latter.
  if (!p.feasible) return;
  for (int j = 0; j < n; ++j) {
    double dy = -delta[j];
    for (int i = j; i < n; ++i) {
      const double* row = b.lower.data() + static_cast<size_t>(i) * (i + 1) / 2;
      // Raising y_j lifts t_i of a later group by L_ij/L_ii, and λ is the derivative of ln Φ. The
      // term i = j is left out because y_j does not enter its own bound.
      if (i > j) dy += hazard[i] * row[j] / row[i];
      if (b.further[i] > 0) dy += b.further[i] * row[j] / x[i];
    }
    p.gradient[j] = dy;
    p.gradient[n + j] = delta[j] - y[j] + hazard[j];
  }
  p.gradient_square = 0.0;
  for (double g : p.gradient) p.gradient_square += g * g;
  if (hessian == nullptr) return;

  const int size = 2 * n;
  std::vector<double>& h = *hessian;
  h.assign(static_cast<size_t>(size) * size, 0.0);
  auto at = [&](int r, int c) -> double& { return h[static_cast<size_t>(r) * size + c]; };
  for (int i = 0; i < n; ++i) {
    const double* row = b.lower.data() + static_cast<size_t>(i) * (i + 1) / 2;
    // y–y: Σ_i λ'_i·(L_ij/L_ii)(L_il/L_ii) over j, l < i, and −Σ_i k_i·L_ij·L_il/X_i²
    // over j, l <= i.
    const double curvature = slope[i] / (row[i] * row[i]);
    for (int j = 0; j < i; ++j)
      for (int l = 0; l < i; ++l) at(j, l) += curvature * row[j] * row[l];
    if (b.further[i] > 0) {
      const double bend = b.further[i] / (x[i] * x[i]);
      for (int j = 0; j <= i; ++j)
        for (int l = 0; l <= i; ++l) at(j, l) -= bend * row[j] * row[l];
    }
    // y–δ and δ–δ.
    for (int j = 0; j < i; ++j) {
      const double cross = slope[i] * row[j] / row[i];
      at(j, n + i) += cross;
      at(n + i, j) += cross;
    }
    // The term −y_i·δ_i of ℓ gives −1 in both mirrored places, and ½·δ_i² gives the 1 on the
    // diagonal below.
    at(i, n + i) -= 1.0;
    at(n + i, i) -= 1.0;
    at(n + i, n + i) += 1.0 + slope[i];
  }
}

}  // namespace

std::vector<double> minimax_tilt(const OrthantBlock& block) {
  const int n = block.n;
  SaddlePoint current;
  current.v.assign(static_cast<size_t>(2 * n), 0.0);
  for (int i = 0; i < n; ++i) current.v[i] = block.truncated_mean[i];
  std::vector<double> hessian;
  evaluate(block, current, &hessian);

  std::vector<double> best_delta(static_cast<size_t>(n), 0.0);
  if (current.feasible) {
    constexpr int most_steps = 60;
    for (int step = 0; step < most_steps; ++step) {
      // Close enough: |∇ℓ| this small changes the spread of the weights by nothing.
      if (!(current.gradient_square > 1e-20)) break;
      std::vector<double> direction(current.gradient.size());
      for (size_t i = 0; i < direction.size(); ++i) direction[i] = -current.gradient[i];
      if (!solve_dense_system(2 * n, hessian, direction)) break;
      bool moved = false;
      // The lengths run from 1 down to 2^−29, about 1.9e-9, so at most 30 trials are made before
      // the search gives up.
      for (double length = 1.0; length > 1e-9; length *= 0.5) {
        SaddlePoint trial;
        trial.v = current.v;
        for (size_t i = 0; i < trial.v.size(); ++i) trial.v[i] += length * direction[i];
        evaluate(block, trial, nullptr);
        // An infeasible trial still has gradient_square at its initial 0 and would pass the second
        // test, so feasible is checked as well. A gradient that is not a number fails the
        // comparison and is rejected.
        if (trial.feasible && trial.gradient_square < current.gradient_square) {
          current = std::move(trial);
          moved = true;
          break;
        }
      }
      if (!moved) break;
      // The accepted trial was evaluated without a Hessian, and the one in hand belongs to the
      // point before it.
      evaluate(block, current, &hessian);
    }
    for (int i = 0; i < n; ++i) best_delta[i] = current.v[static_cast<size_t>(n + i)];
  }
  for (double& d : best_delta)
    if (!std::isfinite(d)) d = 0.0;
  // Without further members the last y enters ℓ only through −y·δ, so its gradient is −δ and the
  // saddle has δ = 0 there; this clears any remainder of the iteration.
  if (block.further[n - 1] == 0) best_delta[n - 1] = 0.0;
  return best_delta;
}
