#pragma once
// The terms of the GSAS profile types, in the order a PRCF set lists them, and their
// conversion into the common profile record of powder/instrument_file.h.
//
// Constant wavelength (centidegrees):
//   1  GU GV GW asym F1 F2
//   2  GU GV GW LX LY trns asym shft GP stec ptec sfec L11 L22 L33 L12 L13 L23
//   3  GU GV GW GP LX LY S/L H/L trns shft stec ptec sfec L11 L22 L33 L12 L13 L23
//   4  GU GV GW GP LX ptec trns shft sfec S/L H/L eta, then the Stephens terms
//   5  as 3 up to sfec, then the Dij terms
// Time of flight (µs, Å):
//   1  alp-0 alp-1 bet-0 bet-1 sig-0 sig-1 sig-2 rstr rsta rsca s1ec s2ec
//   2  alp-0 alp-1 beta switch sig-0 sig-1 sig-2 gam-0 gam-1 gam-2 ptec stec difc difa zero
//   3  alp bet-0 bet-1 sig-0 sig-1 sig-2 gam-0 gam-1 gam-2 gsf g1ec g2ec rstr rsta rsca
//      L11 L22 L33 L12 L13 L23
//   4  alp bet-0 bet-1 sig-1 sig-2 gam-2 g2ec gsf rstr rsta rsca eta, then the Stephens terms
//   5  as 3 up to rsca, then the Dij terms
//
// Converted are the isotropic terms the common record names: σ², γ and the asymmetry
// and sample terms for constant wavelength; α, β, σ² and γ for time of flight, where
// α = alp-0 + alp-1/d for type 1 and alp/d for types 3 to 5 (so alp goes to alpha1),
// and type 4's σ² = sig-1·d² + sig-2·d⁴, γ = gam-2·d². Type 2's moderator terms (alp-0,
// alp-1, beta, switch) stay in the raw set. A term the set's count leaves out is 0.

#include <string_view>
#include <vector>

#include "powder/instrument_file.h"

namespace powder {

// The names of the terms of the type for the radiation's method, in file order (for
// types 4 and 5 without the terms that depend on the Laue class); empty for a type
// other than 1 to 5.
std::vector<std::string_view> gsas_profile_term_names(Radiation radiation, int type);

// Sets instrument.family, .cw_profile or .tof_profile and .profile_set from the set.
// False, leaving the record as it was, for a type other than 1 to 5.
bool convert_gsas_profile(const GsasProfileSet& set, InstrumentParameters& instrument);

}  // namespace powder
