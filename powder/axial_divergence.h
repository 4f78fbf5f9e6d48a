#pragma once
// The axial-divergence asymmetry of a constant-wavelength peak, after Finger, Cox &
// Jephcoat (J. Appl. Cryst. 27, 892, 1994): rays from a sample of half-height S to a
// detector slit of half-height H at distance L leave the diffraction plane, and a ray of
// height difference δ = (y − z)/L is seen at 2φ with cos 2φ = cos 2θ·√(1 + δ²). The
// heights being uniform, δ has a trapezoidal density over ±(S + H)/L, flat out to
// |S − H|/L; with the factor 1/((1 + δ²)·sin 2φ) of the ray's path it makes the
// weight of each δ. The peak is the symmetric line placed at every such 2φ with that
// weight: a tail to the low-angle side below 2θ = 90° and to the high-angle side above
// it, which grows as ((S + H)/L)²/(2 tan 2θ) radians and vanishes at 90°.
//
// The convolution is a quadrature: four-point Gauss–Legendre rules on equal panels of
// δ (with a panel edge at the kink of the trapezoid), so that the line, sampled at its
// nodes, is smooth in 2θ and in S/L and H/L; the weights add up to 1.

#include <vector>

namespace powder {

struct AxialNodes {
  std::vector<double> offset;  // degrees from the Bragg angle
  std::vector<double> weight;  // adding up to 1
};

// The panels that keep each panel's span of offsets below a line width fwhm (degrees)
// at Bragg angle two_theta (degrees): 1 + ⌈2·extent/fwhm⌉, at most 1000; 0 where there
// is no asymmetry (S/L + H/L = 0, or 2θ at 90° or beyond the range of the cosine).
int axial_panel_count(double two_theta, double fwhm, double s_over_l, double h_over_l);

// The nodes for that many panels; one node of offset 0 for 0 panels. A fit keeps the
// panel count of the peak while it takes differences in S/L and H/L, so that the
// quadrature does not jump between them.
AxialNodes axial_divergence_nodes(double two_theta, double s_over_l, double h_over_l, int panels);

}  // namespace powder
