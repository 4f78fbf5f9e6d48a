#include "powder/axial_divergence.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

constexpr double degree = 3.14159265358979323846 / 180.0;

// The ray geometry of a peak at 2θ: its cosine and sine, the largest δ a ray can have
// (|cos 2φ| ≤ 1 stops it at |tan 2θ|), and the offset of 2φ for a δ.
struct RayGeometry {
  double c = 0.0, s = 0.0, two_theta = 0.0, delta_max = 0.0;
  double offset(double delta) const {
    const double q = s * s - c * c * delta * delta;
    return std::atan2(std::sqrt(std::max(q, 0.0)), c * std::sqrt(1.0 + delta * delta)) / degree - two_theta;
  }
};

RayGeometry ray_geometry(double two_theta, double sum) {
  RayGeometry g;
  g.two_theta = two_theta;
  g.c = std::cos(two_theta * degree);
  g.s = std::sin(two_theta * degree);
  g.delta_max = g.c == 0.0 ? 0.0 : std::min(sum, std::fabs(g.s / g.c));
  return g;
}

constexpr double gauss_node[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
constexpr double gauss_weight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
constexpr int most_panels = 1000;

}  // namespace

int axial_panel_count(double two_theta, double fwhm, double s_over_l, double h_over_l) {
  const double sum = std::max(s_over_l, 0.0) + std::max(h_over_l, 0.0);
  if (!(sum > 0.0) || !(fwhm > 0.0)) return 0;
  const RayGeometry g = ray_geometry(two_theta, sum);
  if (!(g.delta_max > 0.0)) return 0;
  const double extent = std::fabs(g.offset(g.delta_max));
  return std::min(most_panels, 1 + static_cast<int>(std::ceil(2.0 * extent / fwhm)));
}

AxialNodes axial_divergence_nodes(double two_theta, double s_over_l, double h_over_l, int panels) {
  const double s = std::max(s_over_l, 0.0), h = std::max(h_over_l, 0.0);
  const double sum = s + h;
  const RayGeometry g = ray_geometry(two_theta, sum);
  if (panels <= 0 || !(sum > 0.0) || !(g.delta_max > 0.0)) return AxialNodes{{0.0}, {1.0}};
  const double flat = std::fabs(s - h), smaller = std::min(s, h);
  std::vector<double> edges;
  for (int k = 0; k <= panels; ++k) edges.push_back(g.delta_max * k / panels);
  if (flat > 0.0 && flat < g.delta_max) {
    edges.push_back(flat);
    std::sort(edges.begin(), edges.end());
  }
  AxialNodes nodes;
  double total = 0.0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const double mid = 0.5 * (edges[e] + edges[e + 1]), half = 0.5 * (edges[e + 1] - edges[e]);
    for (int k = 0; k < 4; ++k) {
      const double delta = mid + half * gauss_node[k];
      const double q = g.s * g.s - g.c * g.c * delta * delta;  // sin² 2φ
      if (!(q > 0.0)) continue;
      const double density = delta < flat ? 2.0 * smaller : sum - delta;
      const double weight = half * gauss_weight[k] * density / ((1.0 + delta * delta) * std::sqrt(q));
      nodes.offset.push_back(g.offset(delta));
      nodes.weight.push_back(weight);
      total += weight;
    }
  }
  if (!(total > 0.0)) return AxialNodes{{0.0}, {1.0}};
  for (double& w : nodes.weight) w /= total;
  return nodes;
}

}  // namespace powder
