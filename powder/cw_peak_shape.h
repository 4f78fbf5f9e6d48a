#pragma once
// Constant-wavelength peaks (GSAS profile types 1 to 5, X-ray and neutron): where the
// peak of a reflection of d-spacing d lies in 2θ, how wide it is and its
// Lorentz(-polarisation) factor, from the wavelengths, zero point and polarisation of
// the instrument and the isotropic profile terms (powder/instrument_file.h). In double
// precision.
//
// Conventions (angles in degrees; zero, shifts and widths in centidegrees, as GSAS
// keeps them):
// * Position of the line of wavelength λ: 2·asin(λ/2d) + ZERO/100 − shft·cos θ/100
//   + trns·sin 2θ/100, θ = asin(λ/2d) (cw_two_theta).
// * A second wavelength λ2 ≠ 0 (Kα2) gives a second line at 2·asin(λ2/2d) moved by the
//   same zero, shft and trns amounts as the first line, with the width and Lorentz
//   factor of the first and lambda2_ratio times its area; there is none where λ2 ≥ 2d.
// * Widths at θ = half the first line's position, t = tan θ, c = cos θ:
//   σ² = GU·t² + GV·t + GW + GP/c² (centideg², at least 0), γ = LX/c + LY·t + LZ
//   (centideg, at least 0); Gaussian FWHM √(8 ln 2·σ²), Lorentzian FWHM γ, combined by
//   the Thompson–Cox–Hastings polynomial (powder/pseudo_voigt.h).
// * Lorentz-polarisation at the same θ (lorentz_polarisation).
// The asymmetry terms (asym, S/L, H/L) do not move or widen the peak here; the
// axial-divergence profile of powder/cw_profile.h takes S/L and H/L.

#include "powder/instrument_file.h"

namespace powder {

// 2θ in degrees of the line of wavelength lambda for spacing d, with the zero point
// and the sample-shift and transparency terms at the line's own Bragg angle. The sign
// of the shft term is the one that puts the computed peaks on the maxima of measured
// patterns (−shft·cos θ), against the + of the written formula; the sign of trns
// could not be checked on any file at hand and follows the written formula. NaN where
// λ ≥ 2d (no Bragg angle).
double cw_two_theta(double lambda, double d, double zero, double shft, double trns);

// Relative Lorentz(-polarisation) factor at Bragg angle theta (radians). X-ray by the
// polarisation form (IPOLA):
//   0: L·(POLA + (1 − POLA)·cos²2θ), POLA the polarised fraction of the beam;
//   1: L·(1 + POLA·cos²2θ)/(1 + POLA), POLA = cos²2θ of the monochromator;
//   2: 1 (the data were corrected for Lp before input: neither L nor P is applied);
//   4: form 0 times sin 2θ (an image plate, the intensity conserved);
// neutron: L alone; with L = 1/(sin²θ·cos θ). Constant factors are left out: they
// cancel in relative intensities. Other forms are not modelled and give 1 (a caller
// refuses them).
double lorentz_polarisation(Radiation radiation, const ConstantWavelengthSetup& setup, double theta);

// The peak of one reflection in degrees and centidegrees. two_theta2 is 0 where there
// is no second line.
struct CwPeak {
  double two_theta1 = 0.0;
  double two_theta2 = 0.0;
  double fwhm_gauss = 0.0;    // centidegrees
  double fwhm_lorentz = 0.0;  // centidegrees
  double fwhm = 0.0;          // centidegrees, Thompson–Cox–Hastings
  double lorentz = 0.0;
  double ratio2 = 0.0;        // area of the second line over the first, 0 without one
};

// The peak of a reflection of spacing d; two_theta1 is NaN where λ1 ≥ 2d.
CwPeak cw_peak(Radiation radiation, const ConstantWavelengthSetup& setup, const CwProfile& profile, double d);

}  // namespace powder
