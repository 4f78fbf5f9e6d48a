#include "powder/gsas_profile_terms.h"

#include <initializer_list>

namespace powder {

namespace {

using Names = std::initializer_list<std::string_view>;

const Names cw_type1 = {"GU", "GV", "GW", "asym", "F1", "F2"};
const Names cw_type2 = {"GU",   "GV",   "GW",   "LX",  "LY",  "trns", "asym", "shft", "GP",
                        "stec", "ptec", "sfec", "L11", "L22", "L33",  "L12",  "L13",  "L23"};
const Names cw_type3 = {"GU",   "GV",   "GW",   "GP",  "LX",  "LY",  "S/L", "H/L", "trns", "shft",
                        "stec", "ptec", "sfec", "L11", "L22", "L33", "L12", "L13", "L23"};
const Names cw_type4 = {"GU", "GV", "GW", "GP", "LX", "ptec", "trns", "shft", "sfec", "S/L", "H/L", "eta"};
const Names tof_type1 = {"alp-0", "alp-1", "bet-0", "bet-1", "sig-0", "sig-1",
                         "sig-2", "rstr",  "rsta",  "rsca",  "s1ec",  "s2ec"};
const Names tof_type2 = {"alp-0", "alp-1", "beta", "switch", "sig-0", "sig-1", "sig-2", "gam-0",
                         "gam-1", "gam-2", "ptec", "stec",   "difc",  "difa",  "zero"};
const Names tof_type3 = {"alp",  "bet-0", "bet-1", "sig-0", "sig-1", "sig-2", "gam-0", "gam-1", "gam-2", "gsf", "g1ec",
                         "g2ec", "rstr",  "rsta",  "rsca",  "L11",   "L22",   "L33",   "L12",   "L13",   "L23"};
const Names tof_type4 = {"alp",  "bet-0", "bet-1", "sig-1", "sig-2", "gam-2",
                         "g2ec", "gsf",   "rstr",  "rsta",  "rsca",  "eta"};

// Types 5 are types 3 up to the term named last here, then their Dij terms.
std::vector<std::string_view> up_to(const Names& names, std::string_view last) {
  std::vector<std::string_view> kept;
  for (std::string_view n : names) {
    kept.push_back(n);
    if (n == last) break;
  }
  return kept;
}

// A field of a profile record and the name of the GSAS term that sets it.
template <class Profile>
struct NamedField {
  std::string_view name;
  double Profile::*field;
};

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
// set's count leaves it out. A field the type does not name keeps its value.
void take_term(const GsasProfileSet& set, const std::vector<std::string_view>& names, std::string_view name,
               double& field) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) field = i < set.terms.size() ? set.terms[i] : 0.0;
}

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

std::vector<std::string_view> gsas_profile_term_names(Radiation radiation, int type) {
  const bool tof = radiation == Radiation::tof_neutron;
  switch (type) {
    case 1:
      return tof ? tof_type1 : cw_type1;
    case 2:
      return tof ? tof_type2 : cw_type2;
    case 3:
      return tof ? tof_type3 : cw_type3;
    case 4:
      return tof ? tof_type4 : cw_type4;
    case 5:
      return tof ? up_to(tof_type3, "rsca") : up_to(cw_type3, "sfec");
    default:
      return {};
  }
}

bool convert_gsas_profile(const GsasProfileSet& set, InstrumentParameters& instrument) {
  const std::vector<std::string_view> names = gsas_profile_term_names(instrument.radiation, set.type);
  if (names.empty()) return false;
  instrument.family = family_of(instrument.radiation, set.type);
  instrument.profile_set = set.number;
  instrument.cw_profile = CwProfile();
  instrument.tof_profile = TofProfile();
  if (instrument.radiation == Radiation::tof_neutron) {
    // The Ikeda–Carpenter moderator terms of type 2 are no α and β of the exponentials.
    const bool moderator = set.type == 2;
    for (const NamedField<TofProfile>& f : tof_fields)
      if (!moderator || f.name.substr(0, 3) == "sig" || f.name.substr(0, 3) == "gam")
        take_term(set, names, f.name, instrument.tof_profile.*f.field);
  } else {
    for (const NamedField<CwProfile>& f : cw_fields) take_term(set, names, f.name, instrument.cw_profile.*f.field);
  }
  return true;
}

}  // namespace powder
