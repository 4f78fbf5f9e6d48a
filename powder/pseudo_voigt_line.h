#pragma once
// The pseudo-Voigt line of a constant-wavelength peak, with the derivatives a
// least-squares fit needs, and its width and mixing from the Gaussian and Lorentzian
// widths by Thompson, Cox & Hastings (J. Appl. Cryst. 20, 79, 1987):
//
//   Γ = (G⁵ + 2.69269 G⁴L + 2.42843 G³L² + 4.47163 G²L³ + 0.07842 GL⁴ + L⁵)^(1/5)
//   η = 1.36603 q − 0.47719 q² + 0.11116 q³,  q = L/Γ
//
// with G = √(8 ln 2·σ²) the Gaussian and L = γ the Lorentzian full width at half
// maximum; the line is η·Lorentzian + (1 − η)·Gaussian, both of full width Γ and unit
// area. Double precision; any unit of the abscissa.

namespace powder {

// Γ of the Gaussian and Lorentzian full widths g, l ≥ 0 (g when l is 0, l when g is 0).
double tch_fwhm(double g, double l);

// η of the Lorentzian width l and the full width fwhm; 0 for a width of 0.
double tch_eta(double l, double fwhm);

// The unit-area line at `offset` from its centre, and its derivatives with respect to
// the centre, the full width and η (exact, from the closed forms).
struct LineValue {
  double value = 0.0;
  double d_centre = 0.0;
  double d_fwhm = 0.0;
  double d_eta = 0.0;
};
LineValue pseudo_voigt_line(double offset, double fwhm, double eta);

// The value alone, for the evaluations that need no derivatives.
double pseudo_voigt_value(double offset, double fwhm, double eta);

// How far from its centre the line reaches before it falls below `fraction` of its
// height, in full widths: the Lorentzian tail decides, √(η·c_L/(fraction·(η·c_L + (1 −
// η)·c_G)))/2 with c_L, c_G the heights of the unit-area Lorentzian and Gaussian of unit
// width, and never less than the Gaussian's reach.
double pseudo_voigt_reach(double eta, double fraction);

}  // namespace powder
