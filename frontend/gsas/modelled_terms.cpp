/*
 * Looks profile terms up by name and picks out the non-zero ones a peak model ignores. The powder
 * library supplies the numbers and names for a method and type, while the lists here decide only
 * which names count as taken. Both public functions stay within count and the array's size, so a
 * short record reads as 0.
 */
#include "gsas/modelled_terms.h"

#include <algorithm>
#include <initializer_list>

namespace {

using powder::ProfileMethod;
using Names = std::initializer_list<std::string_view>;

// The terms each model takes: the positions and isotropic widths.
const Names constant_wavelength_terms = {"GU", "GV", "GW", "GP", "LX", "LY", "trns", "shft"};
// Serves every time-of-flight type other than 2.
const Names back_to_back_terms = {"alp-0", "alp-1", "alp",   "bet-0", "bet-1", "sig-0",
                                  "sig-1", "sig-2", "gam-0", "gam-1", "gam-2"};
const Names tof_type2_terms = {"sig-0", "sig-1", "sig-2", "gam-0", "gam-1", "gam-2",
                               // left out without a word, as they always have been
                               "alp-0", "alp-1", "beta", "switch"};

// The axial names depend on the flag, so they are tested before the fixed list; without the flag a
// non-zero S/L falls through and is reported.
bool taken_or_passed_over(ProfileMethod method, int32_t type, std::string_view name, bool axial_divergence) {
  const bool cw = method == ProfileMethod::constant_wavelength;
  if (cw && axial_divergence && (name == "S/L" || name == "H/L" || (type == 2 && name == "asym"))) return true;
  const Names& names = cw ? constant_wavelength_terms : type == 2 ? tof_type2_terms : back_to_back_terms;
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

double profile_term(ProfileMethod method, int32_t type, const OneBased<float>& values, int32_t count,
                    std::string_view name) {
  const int32_t number = powder::gsas_term_number(method, type, name);
  return number > 0 && number <= count && number <= values.size() ? values[number] : 0.0;
}

std::vector<UnmodelledTerm> unmodelled_terms(ProfileMethod method, int32_t type, const OneBased<float>& values,
                                             int32_t count, bool axial_divergence) {
  const powder::GsasTermList list = powder::gsas_profile_terms(method, type);
  const int32_t named = static_cast<int32_t>(list.names.size());
  std::vector<UnmodelledTerm> left_out;
  for (int32_t n = 1; n <= count && n <= values.size(); ++n) {
    if (values[n] == 0.0f) continue;
    // Place n has its name at index n - 1. Beyond the named places nothing can be taken: with 12
    // names, a non-zero term 13 is reported at once.
    if (n <= named && taken_or_passed_over(method, type, list.names[static_cast<size_t>(n - 1)], axial_divergence))
      continue;
    left_out.push_back({powder::gsas_term_name(method, type, n), n, values[n]});
  }
  return left_out;
}
