#pragma once
// The constant-wavelength peak model of the simulator: the peak shape of the powder
// library (powder/cw_peak_shape.h for positions, widths and Lorentz-polarisation,
// powder/cw_profile.h for the pseudo-Voigt with the axial divergence of Finger, Cox &
// Jephcoat), taken from the instrument constants ("HST n ICONS") and the GSAS profile
// terms ("HAPp nPRCF") of profile types 2 and 3, which the library names
// (powder/gsas_profile_terms.h). What the simulator adds:
//
// * Asymmetry: type 3 gives S/L and H/L as its terms 7 and 8. Type 2 has one asymmetry
//   term, asym; it is taken as S/L = H/L = √(asym·π/36000), which makes asym
//   (centidegrees) the largest axial-divergence displacement of a peak at 2θ = 45°, the
//   displacement law being ((S + H)/L)²/(2 tan 2θ) radians. That reading of asym is
//   this model's choice.
// * What it refuses: profile types other than 2 and 3, more terms than the type has,
//   an anisotropic or stacking-fault term (stec, ptec, sfec, Lij) that is not 0, an
//   X-ray polarisation form other than 0, a peak at or beyond 0° or 180°, a peak of
//   no width. A Kα2 line beyond 0° to 180° is dropped.
// * The area of the Kα1 peak of a reflection, in counts, is scale·mult·|F|²·Lp; the
//   reflection list gives mult·|F|², without Lp.
//
// Angles in degrees 2θ; ZERO, shft, trns and the widths of the profile terms in
// centidegrees, as GSAS stores them; the peak's widths (powder::CwLineProfile) in degrees.

#include <string>

#include "powder/cw_profile.h"
#include "powder/instrument_file.h"

// What "HST n ICONS" and the histogram type give: the radiation (X-ray or neutron) and
// the wavelengths, zero, polarisation and Kα2/Kα1 ratio.
struct CwInstrument {
  powder::Radiation radiation = powder::Radiation::cw_xray;
  powder::ConstantWavelengthSetup setup;
};

// The named terms of a type-2 or type-3 profile, with S/L and H/L set from asym for
// type 2. False with a message for a type other than 2 and 3, more terms than the type
// has, or a term that is not modelled and not 0.
bool profile_terms(const powder::GsasProfileSet& profile, powder::CwProfile& terms, std::string& message);

// The peak of a reflection of spacing d (Å). False with a message when the Kα1 line
// lies at or beyond 180°, the peak has no width, or IPOLA is not 0 for X-rays.
bool cw_peak(double d, const CwInstrument& instrument, const powder::CwProfile& terms, powder::CwLineProfile& peak,
             std::string& message);
