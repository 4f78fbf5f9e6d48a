#pragma once
// What the profile of a reflection's peak needs beyond its position and full width, on
// the front end's abscissa (support/abscissa_units.h), and which profiles a run samples.

#include "powder/back_to_back_exponential.h"

// The profiles the extraction samples: each reflection's peak as the refinement's
// profile type draws it (the default), or the unit-area Gaussian of its full width of
// earlier versions, kept so that their runs can be reproduced byte for byte.
enum class ProfileModel {
  real,
  gaussian,
};

enum class PeakShapeFamily {
  // Nothing known beyond the width: the Gaussian of that width.
  gaussian,
  // Constant wavelength: each line the Thompson–Cox–Hastings pseudo-Voigt of the full
  // width with Lorentzian fraction eta, spread by the axial divergence S/L and H/L.
  cw_pseudo_voigt,
  // Time of flight, type 2: the symmetric pseudo-Voigt of the full width and eta.
  tof_pseudo_voigt,
  // Time of flight, types 1, 3, 4 and 5: the back-to-back exponentials convolved with
  // a Gaussian or a pseudo-Voigt, from the nominal position t(d).
  tof_back_to_back,
};

struct PeakShape {
  PeakShapeFamily family = PeakShapeFamily::gaussian;
  double eta = 0.0;                       // pseudo-Voigt families
  double s_over_l = 0.0, h_over_l = 0.0;  // constant wavelength; 0 and 0: no axial spread
  // Back-to-back family, on the abscissa: rates per unit, σ² in units², γ in units.
  powder::BackToBackPeak exponentials;
};
