#pragma once
// Peak position and width of a time-of-flight reflection under GSAS peak shape 2, in
// single precision.

// Time of flight of a reflection at d-spacing d: c2·d² + c1·d + c3 (c1 = DIFC,
// c2 = DIFA, c3 = ZERO of the instrument constants).
float tof_position(float d, float c1, float c2, float c3);

// Full width at half maximum of the pseudo-Voigt peak (Thompson, Cox and Hastings)
// made of a Gaussian of variance g0 + g1·d² + g2·d⁴ (at least 0.1) and a Lorentzian
// of width l0 + l1·d + l2·d² (at least 0).
float tch_fwhm(float d, float g0, float g1, float g2, float l0, float l1, float l2);
