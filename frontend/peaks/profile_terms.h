#pragma once
// The terms of the GSAS profile types, in the order of the "HAPp nPRCF k" records
// (term n is the ((n−1) mod 4 + 1)-th value of record ⌈n/4⌉), with their names as the
// GSAS interface programs give them, and which of them the front end's peak models
// use. The models take their terms from here by name, so that the place of a term in
// its type's list is written down once.
//
// The models use the isotropic terms of position and width. Asymmetry, anisotropic
// broadening (stec, ptec, sfec, Lij, Stephens), macro strain (Dij) and the
// profile-dependent time-of-flight position terms are left out; the caller names
// every one of them that is not 0 (unmodelled_terms).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/one_based.h"

enum class ProfileMethod { constant_wavelength, time_of_flight };

// The profile types the front end models, for either method.
constexpr int32_t first_modelled_profile_type = 1;
constexpr int32_t last_modelled_profile_type = 5;

enum class TermUse {
  modelled,
  left_out,  // not part of the model: reported when not 0
  // The moderator terms of time-of-flight type 2: the established width of that type
  // is the pseudo-Voigt of its σ² and γ terms alone, and its report stays as it was.
  left_out_quietly,
};

struct ProfileTerm {
  const char* name;
  TermUse use;
};

// The named terms of a type (1 to 5) and the name of the terms after them: the
// Stephens coefficients of type 4 and the Dij of type 5, whose number depends on the
// Laue class (nullptr for types whose list is complete). Those are left out.
struct ProfileTermList {
  std::span<const ProfileTerm> terms;
  const char* tail = nullptr;
};

ProfileTermList profile_term_list(ProfileMethod method, int32_t type);

// Value of the named term among terms 1 to count, or 0 where the list is shorter or
// the type has no such term.
double profile_term(ProfileMethod method, int32_t type, const OneBased<float>& values, int32_t count,
                    std::string_view name);

// A term that is not 0 and that the model leaves out.
struct UnmodelledTerm {
  std::string name;  // "asym", "Stephens 2", "Dij 1", or "term 20" beyond every list
  int32_t number;    // 1-based place in the profile records
  float value;
};

std::vector<UnmodelledTerm> unmodelled_terms(ProfileMethod method, int32_t type, const OneBased<float>& values,
                                             int32_t count);
