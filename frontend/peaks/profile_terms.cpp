/*
 * Tables give each profile type its terms in record order, and two lookups read a histogram's
 * values through them. profile_term goes from a name to a value for the peak models, while
 * unmodelled_terms goes from each value to a name, to report what the models ignore. Both get
 * their table from profile_term_list, so an entry's index plus 1 is its term number everywhere.
 * Moving an entry therefore changes which value is read as well as which name is reported.
 */
#include "peaks/profile_terms.h"

namespace {

constexpr TermUse used = TermUse::modelled;
constexpr TermUse out = TermUse::left_out;
constexpr TermUse quiet = TermUse::left_out_quietly;

// Constant wavelength. Types 2, 3 and 5 share their isotropic terms, in two orders.
constexpr ProfileTerm cw_type1[] = {{"GU", used}, {"GV", used}, {"GW", used},
                                    {"asym", out}, {"F1", out}, {"F2", out}};
// The same name can sit at different places: GP is term 9 here but term 4 in type 3, which is why
// values are fetched by name.
constexpr ProfileTerm cw_type2[] = {
    {"GU", used},  {"GV", used},   {"GW", used},   {"LX", used},   {"LY", used},  {"trns", used},
    {"asym", out}, {"shft", used}, {"GP", used},   {"stec", out},  {"ptec", out}, {"sfec", out},
    {"L11", out},  {"L22", out},   {"L33", out},   {"L12", out},   {"L13", out},  {"L23", out}};
// The type 5 span views the first 13 entries of this array, so an entry added or removed before
// L11 needs that length changed as well.
constexpr ProfileTerm cw_type3[] = {
    {"GU", used},  {"GV", used},  {"GW", used},   {"GP", used},   {"LX", used},  {"LY", used}, {"S/L", out},
    {"H/L", out},  {"trns", used}, {"shft", used}, {"stec", out},  {"ptec", out}, {"sfec", out}, {"L11", out},
    {"L22", out},  {"L33", out},  {"L12", out},   {"L13", out},   {"L23", out}};
constexpr ProfileTerm cw_type4[] = {{"GU", used},   {"GV", used},   {"GW", used},  {"GP", used},
                                    {"LX", used},   {"ptec", out},  {"trns", used}, {"shft", used},
                                    {"sfec", out},  {"S/L", out},   {"H/L", out},  {"eta", out}};
// Type 5 is type 3 up to sfec (term 13), then the Dij.
constexpr std::span<const ProfileTerm> cw_type5(cw_type3, 13);

// Time of flight.
constexpr ProfileTerm tof_type1[] = {{"alp-0", used}, {"alp-1", used}, {"bet-0", used}, {"bet-1", used},
                                     {"sig-0", used}, {"sig-1", used}, {"sig-2", used}, {"rstr", out},
                                     {"rsta", out},   {"rsca", out},   {"s1ec", out},   {"s2ec", out}};
// A nonzero value in one of the first four terms is neither used by the model nor reported.
constexpr ProfileTerm tof_type2[] = {{"alp-0", quiet}, {"alp-1", quiet}, {"beta", quiet},  {"switch", quiet},
                                     {"sig-0", used},  {"sig-1", used},  {"sig-2", used},  {"gam-0", used},
                                     {"gam-1", used},  {"gam-2", used},  {"ptec", out},    {"stec", out},
                                     {"difc", out},    {"difa", out},    {"zero", out}};
// The first 15 entries also serve type 5, whose span length must follow any change made before
// L11.
constexpr ProfileTerm tof_type3[] = {
    {"alp", used},  {"bet-0", used}, {"bet-1", used}, {"sig-0", used}, {"sig-1", used}, {"sig-2", used},
    {"gam-0", used}, {"gam-1", used}, {"gam-2", used}, {"gsf", out},    {"g1ec", out},   {"g2ec", out},
    {"rstr", out},  {"rsta", out},   {"rsca", out},   {"L11", out},    {"L22", out},    {"L33", out},
    {"L12", out},   {"L13", out},    {"L23", out}};
// There is no sig-0, gam-0 or gam-1 here, so profile_term gives 0 for those names.
constexpr ProfileTerm tof_type4[] = {{"alp", used},  {"bet-0", used}, {"bet-1", used}, {"sig-1", used},
                                     {"sig-2", used}, {"gam-2", used}, {"g2ec", out},   {"gsf", out},
                                     {"rstr", out},  {"rsta", out},   {"rsca", out},   {"eta", out}};
// Type 5 is type 3 up to rsca (term 15), then the Dij.
constexpr std::span<const ProfileTerm> tof_type5(tof_type3, 15);

}  // namespace

// The returned spans point into the static tables above, so a list can be copied and kept freely.
// An unknown type gives an empty list with no tail.
ProfileTermList profile_term_list(ProfileMethod method, int32_t type) {
  const bool cw = method == ProfileMethod::constant_wavelength;
  switch (type) {
    case 1:
      return {cw ? std::span<const ProfileTerm>(cw_type1) : std::span<const ProfileTerm>(tof_type1)};
    case 2:
      return {cw ? std::span<const ProfileTerm>(cw_type2) : std::span<const ProfileTerm>(tof_type2)};
    case 3:
      return {cw ? std::span<const ProfileTerm>(cw_type3) : std::span<const ProfileTerm>(tof_type3)};
    case 4:
      return {cw ? std::span<const ProfileTerm>(cw_type4) : std::span<const ProfileTerm>(tof_type4), "Stephens"};
    case 5:
      return {cw ? cw_type5 : tof_type5, "Dij"};
    default:
      return {};
  }
}

double profile_term(ProfileMethod method, int32_t type, const OneBased<float>& values, int32_t count,
                    std::string_view name) {
  const ProfileTermList list = profile_term_list(method, type);
  for (size_t i = 0; i < list.terms.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i) + 1;
    // Both limits matter: count is how many terms the histogram declares, values.size() how many
    // can be indexed. With count 8, GP of constant-wavelength type 2 (term 9) is 0 even if a ninth
    // value is stored.
    if (list.terms[i].name == name) return number <= count && number <= values.size() ? values[number] : 0.0;
  }
  return 0.0;
}

std::vector<UnmodelledTerm> unmodelled_terms(ProfileMethod method, int32_t type, const OneBased<float>& values,
                                             int32_t count) {
  const ProfileTermList list = profile_term_list(method, type);
  const int32_t named = static_cast<int32_t>(list.terms.size());
  std::vector<UnmodelledTerm> left_out;
  for (int32_t n = 1; n <= count && n <= values.size(); ++n) {
    if (values[n] == 0.0f) continue;
    std::string name;
    if (n <= named) {
      const ProfileTerm& term = list.terms[static_cast<size_t>(n - 1)];
      // Skips the quiet terms as well as the modelled ones.
      if (term.use != TermUse::left_out) continue;
      name = term.name;
    } else if (list.tail != nullptr) {
      // The tail is numbered from 1 after the named terms: term 14 is "Dij 1" for
      // constant-wavelength type 5 (13 named) and "Stephens 2" for type 4 (12 named).
      name = std::string(list.tail) + " " + std::to_string(n - named);
    } else {
      // Reached past the end of a complete list, such as term 7 of constant-wavelength type 1, and
      // for every nonzero term of an unknown type.
      name = "term " + std::to_string(n);
    }
    left_out.push_back({name, n, values[n]});
  }
  return left_out;
}
