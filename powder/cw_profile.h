#pragma once
// The profile of one constant-wavelength reflection on the 2θ axis: for each of its
// lines (Kα1, and Kα2 with ratio2 times the area where there is one) the
// Thompson–Cox–Hastings pseudo-Voigt of the peak's width (powder/pseudo_voigt.h)
// convolved with the axial divergence of Finger, Cox & Jephcoat for the sample and
// detector half-heights S/L and H/L (powder/axial_divergence.h), times the
// Lorentz-polarisation factor. Each line has unit area before that factor, so the
// whole integrates to lorentz·(1 + ratio2); a line's tail beyond its Bragg angle's
// 0° or 180° is not cut off. Degrees; accuracy that of the axial-divergence nodes.

#include <utility>

#include "powder/axial_divergence.h"
#include "powder/cw_peak_shape.h"

namespace powder {

struct CwLineProfile {
  double two_theta1 = 0.0;  // degrees, the first line (or the only one)
  double two_theta2 = 0.0;  // degrees, the second line; 0 where there is none
  double ratio2 = 0.0;      // area of the second line over the first; 0 without one
  double fwhm = 0.0;        // degrees, of each line before the axial divergence
  double eta = 0.0;         // Lorentzian fraction of the pseudo-Voigt
  double lorentz = 0.0;     // Lorentz-polarisation factor
  AxialNodes nodes1, nodes2;
};

// The profile of the peak (positions and widths of powder/cw_peak_shape.h, which has
// a finite first line and a width above 0) with the axial divergence S/L and H/L
// (each at least 0; 0 and 0 give the symmetric pseudo-Voigt).
CwLineProfile cw_line_profile(const CwPeak& peak, double s_over_l, double h_over_l);

// The profile at 2θ = x degrees: lorentz·(line 1 + ratio2·line 2).
double cw_profile_at(double x, const CwLineProfile& profile);

// The range of 2θ beyond which the profile is taken as 0: reach full widths below the
// lowest and above the highest node of either line.
std::pair<double, double> cw_profile_reach(const CwLineProfile& profile, double reach);

// S/L = H/L for the one asymmetry term asym (centidegrees) of GSAS constant-wavelength
// profile type 2: √(asym·π/36000), which makes asym the largest axial-divergence
// displacement of a peak at 2θ = 45°, the displacement law being
// ((S + H)/L)²/(2 tan 2θ) radians. That reading of asym is our choice; 0 for asym ≤ 0.
double axial_ratio_of_asym(double asym);

}  // namespace powder
