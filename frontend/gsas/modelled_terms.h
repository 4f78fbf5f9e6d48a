#pragma once
// The terms of a GSAS profile as the front end's peak models take them: each by its
// name from the powder library's term lists (powder/gsas_profile_terms.h), and the
// terms the models leave out.
//
// The models use the isotropic terms of position and width, and with the real profiles
// the axial divergence of constant wavelength (S/L and H/L; asym of type 2), which the
// Gaussian profiles leave out. The asym of type 1 (another kind of asymmetry),
// anisotropic broadening (stec, ptec, sfec, Lij, Stephens), macro strain (Dij) and the
// profile-dependent time-of-flight position terms are left out by both; the front end
// names every term left out that is not 0 (unmodelled_terms).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/one_based.h"
#include "powder/gsas_profile_terms.h"

// Value of the named term among terms 1 to count, or 0 where the list is shorter or
// the type has no such term.
double profile_term(powder::ProfileMethod method, int32_t type, const OneBased<float>& values, int32_t count,
                    std::string_view name);

// A term that is not 0 and that the model leaves out.
struct UnmodelledTerm {
  std::string name;  // "asym", "Stephens 2", "Dij 1", or "term 20" beyond every list
  int32_t number;    // 1-based place in the profile records
  float value;
};

// Every term among 1 to count that is not 0 and that the model of the type leaves
// out, in the order of the records; axial_divergence says whether the model takes the
// axial-divergence terms of constant wavelength. The moderator terms of time-of-flight
// type 2 (alp-0, alp-1, beta, switch) are not among them: the established width of
// that type is the pseudo-Voigt of its σ² and γ terms alone, and its report stays as
// it was.
std::vector<UnmodelledTerm> unmodelled_terms(powder::ProfileMethod method, int32_t type,
                                             const OneBased<float>& values, int32_t count, bool axial_divergence);
