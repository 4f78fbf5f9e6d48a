#include "powder/axial_divergence.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180.0;

}  // namespace

AxialNodes axial_divergence_nodes(double two_theta, double fwhm, double s_over_l, double h_over_l) {
  const double sample = std::max(s_over_l, 0.0), detector = std::max(h_over_l, 0.0);
  const double sum = sample + detector;
  const double c = std::cos(two_theta * degree), s = std::sin(two_theta * degree);
  if (!(sum > 0.0) || c == 0.0) return AxialNodes{{0.0}, {1.0}};
  // A ray from sample height z to detector height y (δ = (y − z)/L) is seen at 2φ with
  // cos 2φ = cos 2θ·√(1 + δ²); rays that would need |cos 2φ| > 1 do not arrive.
  const double diff = std::fabs(sample - detector), smaller = std::min(sample, detector);
  const double delta_max = std::min(sum, std::fabs(s / c));
  auto offset_at = [&](double delta) {
    const double q = s * s - c * c * delta * delta;
    return (std::atan2(std::sqrt(std::max(q, 0.0)), c * std::sqrt(1.0 + delta * delta)) / degree) - two_theta;
  };
  // Four-point Gauss-Legendre rules on equal panels of δ, a panel boundary at the
  // kink of the trapezoid, and enough panels that the offsets of one panel span less
  // than a width (they grow as δ², so the last panel spans the most).
  const double extent = std::fabs(offset_at(delta_max));
  // (A width that is not a positive number, which no caller should pass, takes the most.)
  const double wanted = std::ceil(2.0 * extent / fwhm);
  const int panels = wanted < 999.0 ? 1 + static_cast<int>(wanted) : 1000;
  std::vector<double> edges;
  for (int k = 0; k <= panels; ++k) edges.push_back(delta_max * k / panels);
  if (diff > 0.0 && diff < delta_max) {
    edges.push_back(diff);
    std::sort(edges.begin(), edges.end());
  }
  constexpr double node[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
  constexpr double node_weight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
  AxialNodes nodes;
  double total = 0.0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const double mid = 0.5 * (edges[e] + edges[e + 1]), half = 0.5 * (edges[e + 1] - edges[e]);
    for (int k = 0; k < 4; ++k) {
      const double delta = mid + half * node[k];
      const double q = s * s - c * c * delta * delta;
      if (!(q > 0.0)) continue;
      // The density of δ for uniform heights over ±S and ±H (a trapezoid; flat where
      // one of them is 0), carried to 2φ with the factor of Finger, Cox & Jephcoat:
      // W dδ ∝ F(δ)/((1 + δ²)·sin 2φ) dδ.
      const double density = !(smaller > 0.0) ? 1.0 : delta < diff ? 2.0 * smaller : sum - delta;
      const double weight = half * node_weight[k] * density / ((1.0 + delta * delta) * std::sqrt(q));
      nodes.offset.push_back(offset_at(delta));
      nodes.weight.push_back(weight);
      total += weight;
    }
  }
  if (!(total > 0.0)) return AxialNodes{{0.0}, {1.0}};
  for (double& w : nodes.weight) w /= total;
  return nodes;
}

}  // namespace powder
