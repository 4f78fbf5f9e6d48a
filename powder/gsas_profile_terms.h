#pragma once
// The terms of the GSAS profile types, in the order a PRCF set lists them (term n is
// the ((n−1) mod 4 + 1)-th value of record ⌈n/4⌉), with their names as the GSAS
// interface programs give them, and their conversion into the common profile record
// of powder/instrument_file.h. The one place where the place of a term in its type's
// list is written down: every model takes its terms from here by name.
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

#include <span>
#include <string>
#include <string_view>

#include "powder/instrument_file.h"

namespace powder {

enum class ProfileMethod { constant_wavelength, time_of_flight };

ProfileMethod profile_method_of(Radiation radiation);

// The GSAS profile types with a term list, for either method.
constexpr int first_gsas_profile_type = 1;
constexpr int last_gsas_profile_type = 5;

// The named terms of a type in file order, and the name of the terms after them: the
// Stephens coefficients of type 4 and the Dij of type 5, whose number depends on the
// Laue class (nullptr where the list is complete). Empty for a type other than 1 to 5.
struct GsasTermList {
  std::span<const std::string_view> names;
  const char* tail = nullptr;
};

GsasTermList gsas_profile_terms(ProfileMethod method, int type);

// The place (from 1) of the named term in the type's list; 0 where it has none.
int gsas_term_number(ProfileMethod method, int type, std::string_view name);

// The name of term `number` (from 1): its name in the list, after the list the tail's
// name and count ("Stephens 2", "Dij 1"), beyond a complete list "term 20".
std::string gsas_term_name(ProfileMethod method, int type, int number);

// The isotropic terms of a set by name, for the method of the radiation (type 2 of
// time of flight: its σ² and γ terms only); terms the type lacks or the count leaves
// out are 0. Zero records for a type other than 1 to 5.
CwProfile cw_profile_of(const GsasProfileSet& set);
TofProfile tof_profile_of(const GsasProfileSet& set);

// Sets instrument.family, .cw_profile or .tof_profile and .profile_set from the set.
// False, leaving the record as it was, for a type other than 1 to 5.
bool convert_gsas_profile(const GsasProfileSet& set, InstrumentParameters& instrument);

}  // namespace powder
