#pragma once
// The width of a pseudo-Voigt peak, the convolution of a Gaussian and a Lorentzian
// approximated as in P. Thompson, D. E. Cox and J. B. Hastings, J. Appl. Cryst. 20
// (1987) 79-83: the fifth root of a polynomial in the two widths, in single precision.

// Full width at half maximum of the pseudo-Voigt of a Gaussian of full width g and a
// Lorentzian of full width l, both at least 0: g when l is 0 and l when g is 0, up to
// the rounding of the fifth power and its root.
float pseudo_voigt_fwhm(float g, float l);
