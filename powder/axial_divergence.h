#pragma once
// The axial-divergence asymmetry of a constant-wavelength peak, after L. W. Finger,
// D. E. Cox and A. P. Jephcoat, J. Appl. Cryst. 27 (1994) 892-900: a sample of
// half-height S and a detector slit of half-height H at distance L from it, every
// height equally likely, see a line of Bragg angle 2θ spread to lower angles below
// 90° and to higher ones above, keeping its area.
//
// A ray from sample height z to detector height y (δ = (y − z)/L) is seen at 2φ with
// cos 2φ = cos 2θ·√(1 + δ²); rays that would need |cos 2φ| > 1 do not arrive. The
// heights give δ the trapezoid density F(δ) on [0, (S + H)/L] (flat up to |S − H|/L,
// then falling to 0), and the weight carried to 2φ is F(δ)/((1 + δ²)·sin 2φ) dδ.
// The convolution of a symmetric line with this weight is done as a sum over nodes:
// the line placed at each node's offset with its weight.
//
// Nodes: four-point Gauss–Legendre rules in δ on equal panels, with a panel edge at
// the kink of the trapezoid, and as many panels (at most 1000) as make the offsets of
// one panel span less than the line's full width, so that the sum is smooth in 2θ, in
// S/L and H/L and in the width. Weights are normalised to sum to 1.
//
// Range and accuracy: 2θ above 0° and below 180° (at 90° itself the spread
// vanishes), S/L and H/L from 0 to 0.1, widths from 0.003° up. Measured against a rule
// of 2·10⁵ panels with the singularity at the end of the range taken out
// (tests/powder/cw_profile_test.cpp has a few of the cases), the profile summed over
// the nodes is within 1e-4 of its peak height where (S + H)/L is below half of
// |tan 2θ|, and within 2e-4 up to 0.6 of it. Where (S + H)/L exceeds |tan 2θ| (rays
// that would reach 0° or 180°: below about 10° or above 170° with S/L + H/L near
// 0.2) the weight is singular at the end of its range, which the rule does not follow:
// the error grows to several percent of the height, 30 % for the narrowest lines.

#include <vector>

namespace powder {

// Offsets in degrees 2θ from the Bragg angle and their weights (summing to 1). One
// node of offset 0 and weight 1 where S/L and H/L are 0; at 2θ = 90° every offset is 0
// to the rounding.
struct AxialNodes {
  std::vector<double> offset, weight;
};

// The nodes for a line at two_theta (degrees) of full width fwhm (degrees, > 0) with
// the sample and detector half-heights over the radius s_over_l and h_over_l.
AxialNodes axial_divergence_nodes(double two_theta, double fwhm, double s_over_l, double h_over_l);

}  // namespace powder
