#pragma once
// The pseudo-Voigt peak, the convolution of a Gaussian and a Lorentzian approximated
// as in P. Thompson, D. E. Cox and J. B. Hastings, J. Appl. Cryst. 20 (1987) 79-83: its
// width, the fifth root of a polynomial in the two widths; the Lorentzian fraction η
// of the pseudo-Voigt of that width; and the peak itself.

namespace powder {

// Full width at half maximum of the pseudo-Voigt of a Gaussian of full width g and a
// Lorentzian of full width l, both at least 0: g when l is 0 and l when g is 0, up to
// the rounding of the fifth power and its root. In single precision (the constants
// too), as the time-of-flight widths of GSAS type 2 have always been computed, and in
// double precision.
float pseudo_voigt_fwhm(float g, float l);
double pseudo_voigt_fwhm(double g, double l);

// η = 1.36603 q − 0.47719 q² + 0.11116 q³ with q = l/fwhm, the Lorentzian fraction of
// the pseudo-Voigt of full width fwhm = pseudo_voigt_fwhm(g, l); 0 for fwhm 0.
double pseudo_voigt_eta(double l, double fwhm);

// The pseudo-Voigt η·L + (1 − η)·G of full width fwhm (> 0) and unit area at offset
// from its centre, in the units of fwhm: G the Gaussian and L the Lorentzian of that
// full width. Beyond 31.6 half widths the Gaussian part is taken as 0 (it is below
// 10⁻³⁰⁰ of its height there); otherwise to the rounding of exp.
double pseudo_voigt(double offset, double fwhm, double eta);

// The same peak with its derivatives with respect to its centre, its full width and η,
// exact from the closed forms, for a least-squares fit.
struct PseudoVoigtDerivatives {
  double value = 0.0;
  double d_centre = 0.0;
  double d_fwhm = 0.0;
  double d_eta = 0.0;
};
PseudoVoigtDerivatives pseudo_voigt_with_derivatives(double offset, double fwhm, double eta);

// The distance from the centre, in the units of fwhm (> 0), beyond which the
// pseudo-Voigt of full width fwhm and Lorentzian fraction eta (0 to 1) stays below
// fraction (0 < fraction < 1) of its height; to 1e-9 of fwhm. A pure Lorentzian falls
// to 10⁻⁴ of its height at 50 full widths, a Gaussian at 1.82.
double pseudo_voigt_reach(double fwhm, double eta, double fraction);

}  // namespace powder
