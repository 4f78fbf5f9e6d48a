/*
 * Holds the term order of each GSAS profile type as name tables and fills the common profile
 * records from a raw set by name lookup. gsas_term_number turns a name into its place in the list,
 * and take_term uses that place to pick the value from the set. cw_profile_of and tof_profile_of
 * run this over a table of record fields; convert_gsas_profile checks the type, chooses the family
 * and stores the matching record. The instrument's radiation must be set before that call, as it
 * selects the method.
 */
#include "powder/gsas_profile_terms.h"

namespace powder {

namespace {

using Name = std::string_view;

// Constant wavelength. Types 2, 3 and 5 share their isotropic terms, in two orders.
constexpr Name cw_type1[] = {"GU", "GV", "GW", "asym", "F1", "F2"};
constexpr Name cw_type2[] = {"GU",   "GV",   "GW",   "LX",  "LY",  "trns", "asym", "shft", "GP",
                             "stec", "ptec", "sfec", "L11", "L22", "L33",  "L12",  "L13",  "L23"};
// The first 13 names also serve type 5, so a name added or removed before sfec must be matched by
// the length in cw_type5.
constexpr Name cw_type3[] = {"GU",   "GV",   "GW",   "GP",  "LX",  "LY",  "S/L", "H/L", "trns", "shft",
                             "stec", "ptec", "sfec", "L11", "L22", "L33", "L12", "L13", "L23"};
constexpr Name cw_type4[] = {"GU", "GV", "GW", "GP", "LX", "ptec", "trns", "shft", "sfec", "S/L", "H/L", "eta"};
// Type 5 is type 3 up to sfec (term 13), then the Dij.
constexpr std::span<const Name> cw_type5(cw_type3, 13);

// Time of flight.
constexpr Name tof_type1[] = {"alp-0", "alp-1", "bet-0", "bet-1", "sig-0", "sig-1",
                              "sig-2", "rstr",  "rsta",  "rsca",  "s1ec",  "s2ec"};
constexpr Name tof_type2[] = {"alp-0", "alp-1", "beta", "switch", "sig-0", "sig-1", "sig-2", "gam-0",
                              "gam-1", "gam-2", "ptec", "stec",   "difc",  "difa",  "zero"};
constexpr Name tof_type3[] = {"alp",  "bet-0", "bet-1", "sig-0", "sig-1", "sig-2", "gam-0",
                              "gam-1", "gam-2", "gsf",   "g1ec",  "g2ec",  "rstr",  "rsta",
                              "rsca", "L11",   "L22",   "L33",   "L12",   "L13",   "L23"};
// Without sig-0, sig-1 is term 4 here but term 5 in type 3; looking terms up by name hides the
// shift from callers.
constexpr Name tof_type4[] = {"alp",  "bet-0", "bet-1", "sig-1", "sig-2", "gam-2",
                              "g2ec", "gsf",   "rstr",  "rsta",  "rsca",  "eta"};
// Type 5 is type 3 up to rsca (term 15), then the Dij.
constexpr std::span<const Name> tof_type5(tof_type3, 15);

// A field of a profile record and the name of the GSAS term that sets it.
template <class Profile>
struct NamedField {
  Name name;
  double Profile::*field;
};

// Names that appear in the lists but not here, such as stec or eta, are not carried into the
// record. The spelling must match the lists exactly, or the lookup finds nothing and the field
// keeps its default.
constexpr NamedField<CwProfile> cw_fields[] = {
    {"GU", &CwProfile::gu},        {"GV", &CwProfile::gv},        {"GW", &CwProfile::gw},
    {"GP", &CwProfile::gp},        {"LX", &CwProfile::lx},        {"LY", &CwProfile::ly},
    {"S/L", &CwProfile::s_over_l}, {"H/L", &CwProfile::h_over_l}, {"asym", &CwProfile::asym},
    {"shft", &CwProfile::shft},    {"trns", &CwProfile::trns},
};

constexpr NamedField<TofProfile> tof_fields[] = {
    {"alp-0", &TofProfile::alpha0}, {"alp-1", &TofProfile::alpha1}, {"alp", &TofProfile::alpha1},
    {"bet-0", &TofProfile::beta0},  {"bet-1", &TofProfile::beta1},  {"sig-0", &TofProfile::sig0},
    {"sig-1", &TofProfile::sig1},   {"sig-2", &TofProfile::sig2},   {"gam-0", &TofProfile::gamma0},
    {"gam-1", &TofProfile::gamma1}, {"gam-2", &TofProfile::gamma2},
};

// Sets the field to the named term of the set when the type has that term; 0 when the
// set's count leaves it out. A field the type does not name keeps its value (alp-1 and
// alp both set α1).
template <class Profile>
void take_term(const GsasProfileSet& set, ProfileMethod method, const NamedField<Profile>& f, Profile& profile) {
  const int number = gsas_term_number(method, set.type, f.name);
  // Returning without a write matters for alpha1: in type 1 the alp-1 row fills it, and the alp
  // row that follows finds no term and must not clear it.
  if (number == 0) return;
  const size_t index = static_cast<size_t>(number) - 1;
  // A constant-wavelength type 3 set with 6 terms gives LY (term 6, index 5) its value, while S/L
  // (term 7, index 6) lies past the end and becomes 0.
  profile.*f.field = index < set.terms.size() ? set.terms[index] : 0.0;
}

// Types 3 to 5 share the last family of each method. A type out of range would land there too, so
// the caller checks the range first.
ProfileFamily family_of(Radiation radiation, int type) {
  if (radiation == Radiation::tof_neutron) {
    if (type == 1) return ProfileFamily::tof_exponentials_gaussian;
    if (type == 2) return ProfileFamily::tof_ikeda_carpenter;
    return ProfileFamily::tof_exponentials_pseudo_voigt;
  }
  if (type == 1) return ProfileFamily::cw_gaussian;
  if (type == 2) return ProfileFamily::cw_pseudo_voigt;
  return ProfileFamily::cw_pseudo_voigt_axial;
}

}  // namespace

ProfileMethod profile_method_of(Radiation radiation) {
  return radiation == Radiation::tof_neutron ? ProfileMethod::time_of_flight : ProfileMethod::constant_wavelength;
}

GsasTermList gsas_profile_terms(ProfileMethod method, int type) {
  const bool cw = method == ProfileMethod::constant_wavelength;
  switch (type) {
    case 1:
      // Arrays of 6 and 12 names are different types, so both arms are made spans to give the
      // conditional one type. The spans view constants of static lifetime and stay valid after the
      // return.
      return {cw ? std::span<const Name>(cw_type1) : std::span<const Name>(tof_type1)};
    case 2:
      return {cw ? std::span<const Name>(cw_type2) : std::span<const Name>(tof_type2)};
    case 3:
      return {cw ? std::span<const Name>(cw_type3) : std::span<const Name>(tof_type3)};
    case 4:
      return {cw ? std::span<const Name>(cw_type4) : std::span<const Name>(tof_type4), "Stephens"};
    case 5:
      return {cw ? cw_type5 : tof_type5, "Dij"};
    default:
      return {};
  }
}

int gsas_term_number(ProfileMethod method, int type, std::string_view name) {
  const std::span<const Name> names = gsas_profile_terms(method, type).names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

std::string gsas_term_name(ProfileMethod method, int type, int number) {
  const GsasTermList list = gsas_profile_terms(method, type);
  const int named = static_cast<int>(list.names.size());
  if (number >= 1 && number <= named) return std::string(list.names[static_cast<size_t>(number) - 1]);
  // Constant-wavelength type 5 has 13 named terms, so number 14 gives "Dij 1".
  if (number > named && list.tail != nullptr) return std::string(list.tail) + " " + std::to_string(number - named);
  return "term " + std::to_string(number);
}

CwProfile cw_profile_of(const GsasProfileSet& set) {
  CwProfile profile;
  for (const NamedField<CwProfile>& f : cw_fields) take_term(set, ProfileMethod::constant_wavelength, f, profile);
  return profile;
}

TofProfile tof_profile_of(const GsasProfileSet& set) {
  TofProfile profile;
  // The Ikeda–Carpenter moderator terms of type 2 are no α and β of the exponentials.
  const bool moderator = set.type == 2;
  // Type 2's list does hold alp-0 and alp-1, so the lookup alone would copy them into alpha0 and
  // alpha1; the prefix test passes only the sig and gam rows.
  for (const NamedField<TofProfile>& f : tof_fields)
    if (!moderator || f.name.substr(0, 3) == "sig" || f.name.substr(0, 3) == "gam")
      take_term(set, ProfileMethod::time_of_flight, f, profile);
  return profile;
}

bool convert_gsas_profile(const GsasProfileSet& set, InstrumentParameters& instrument) {
  // Tested before the first write, so that a refused set leaves the instrument untouched.
  if (set.type < first_gsas_profile_type || set.type > last_gsas_profile_type) return false;
  instrument.family = family_of(instrument.radiation, set.type);
  instrument.profile_set = set.number;
  // Both records are cleared, so that values of an earlier conversion do not survive in the one
  // this radiation does not use.
  instrument.cw_profile = CwProfile();
  instrument.tof_profile = TofProfile();
  if (instrument.radiation == Radiation::tof_neutron)
    instrument.tof_profile = tof_profile_of(set);
  else
    instrument.cw_profile = cw_profile_of(set);
  return true;
}

}  // namespace powder
