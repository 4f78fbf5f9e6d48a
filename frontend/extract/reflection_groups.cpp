/*
 * Finds runs of neighbouring reflections whose profiles agree within coincidence_tolerance, and
 * builds a smaller container with one reflection per run. The first members found by
 * coincident_groups are the indices by which group_representatives copies every per-reflection
 * array except the weight band, which is computed afresh. cal_profiles must have run before either
 * step, because the grouping test follows the recorded model and the copied windows and profile
 * values are its results.
 */
#include "extract/reflection_groups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "extract/peak_profiles.h"

// Both differences are measured against the smaller width. At widths of 8 the allowance is 0.0008,
// so positions 5000 and 5000.0005 coincide; at widths of 4 it is 0.0004 and they do not.
bool peaks_coincide(float position_a, float fwhm_a, float position_b, float fwhm_b) {
  const double width = std::min(static_cast<double>(fwhm_a), static_cast<double>(fwhm_b));
  // A NaN in fwhm_b can slip through std::min, but then the width comparison below is false, so
  // the result is still false.
  if (!(width > 0.0) || !std::isfinite(width)) return false;
  const double allowed = coincidence_tolerance * width;
  return std::fabs(static_cast<double>(position_a) - static_cast<double>(position_b)) <= allowed &&
         std::fabs(static_cast<double>(fwhm_a) - static_cast<double>(fwhm_b)) <= allowed;
}

namespace {

bool numbers_coincide(double a, double b) {
  const double larger = std::max(std::fabs(a), std::fabs(b));
  // Equality has to count, or two zeros would differ. A zero and a nonzero number never coincide,
  // however small the latter.
  return std::fabs(a - b) <= coincidence_tolerance * larger;
}

// Numbers that the family does not use are compared too, so a difference in one of them also keeps
// two reflections apart.
bool shapes_coincide(const PeakShape& a, const PeakShape& b) {
  const powder::BackToBackPeak &e = a.exponentials, &f = b.exponentials;
  return a.family == b.family && numbers_coincide(a.eta, b.eta) && numbers_coincide(a.s_over_l, b.s_over_l) &&
         numbers_coincide(a.h_over_l, b.h_over_l) && numbers_coincide(e.alpha, f.alpha) &&
         numbers_coincide(e.beta, f.beta) && numbers_coincide(e.sigma2, f.sigma2) && numbers_coincide(e.gamma, f.gamma);
}

}  // namespace

bool real_profiles_coincide(const ReflectionContainer& r, int32_t a, int32_t b) {
  if (!peaks_coincide(r.position[a], r.fwhm[a], r.position[b], r.fwhm[b])) return false;
  if (has_second_line(r, a) != has_second_line(r, b)) return false;
  if (has_second_line(r, a) && (!peaks_coincide(r.position2[a], r.fwhm[a], r.position2[b], r.fwhm[b]) ||
                                !numbers_coincide(r.ratio2[a], r.ratio2[b])))
    return false;
  return shapes_coincide(shape_of(r, a), shape_of(r, b));
}

ReflectionGroups coincident_groups(const ReflectionContainer& r) {
  const bool real = r.profiles == ProfileModel::real;
  std::vector<int32_t> first, count;
  for (int32_t i = 1; i <= r.kept_count; ++i) {
    if (!first.empty()) {
      // Only the latest group is tried, so a reflection matching an earlier group opens a new one
      // if another group lies between. With widths of 1, positions 10, 10.00008 and 10.00016 give
      // groups of 2 and 1, as the third is too far from the first.
      const int32_t f = first.back();
      if (real ? real_profiles_coincide(r, f, i) : peaks_coincide(r.position[f], r.fwhm[f], r.position[i], r.fwhm[i])) {
        ++count.back();
        continue;
      }
    }
    first.push_back(i);
    count.push_back(1);
  }
  ReflectionGroups groups;
  groups.group_count = static_cast<int32_t>(first.size());
  groups.first_member = OneBased<int32_t>(groups.group_count);
  groups.member_count = OneBased<int32_t>(groups.group_count);
  for (int32_t g = 1; g <= groups.group_count; ++g) {
    groups.first_member[g] = first[static_cast<size_t>(g - 1)];
    groups.member_count[g] = count[static_cast<size_t>(g - 1)];
  }
  return groups;
}

namespace {

template <class T>
T copy_of(const T& value) {
  return value;
}
// Overload resolution prefers this more specialised template when an entry is itself an array, as
// in r.profile.
template <class T>
OneBased<T> copy_of(const OneBased<T>& values) {
  return values.copy();
}

// The entries of values at the given indices, in their order.
template <class T>
OneBased<T> entries_at(const OneBased<T>& values, const OneBased<int32_t>& indices) {
  OneBased<T> picked(indices.size());
  // Nothing here stands in for a short array, unlike has_second_line and shape_of: values must
  // reach the highest index.
  for (int32_t i = 1; i <= indices.size(); ++i) picked[i] = copy_of(values[indices[i]]);
  return picked;
}

}  // namespace

ReflectionContainer group_representatives(const ReflectionContainer& r, const ReflectionGroups& groups,
                                          const DataContainer& data) {
  const OneBased<int32_t>& firsts = groups.first_member;
  ReflectionContainer rep;
  rep.kept_count = groups.group_count;
  rep.max_neighbours = r.max_neighbours;
  rep.h = entries_at(r.h, firsts);
  rep.k = entries_at(r.k, firsts);
  rep.l = entries_at(r.l, firsts);
  rep.intensity = entries_at(r.intensity, firsts);
  rep.position = entries_at(r.position, firsts);
  rep.fwhm = entries_at(r.fwhm, firsts);
  rep.lorentz = entries_at(r.lorentz, firsts);
  rep.position2 = entries_at(r.position2, firsts);
  rep.ratio2 = entries_at(r.ratio2, firsts);
  rep.shape = entries_at(r.shape, firsts);
  rep.profiles = r.profiles;
  rep.window_low = entries_at(r.window_low, firsts);
  rep.window_high = entries_at(r.window_high, firsts);
  rep.first_point = entries_at(r.first_point, firsts);
  rep.last_point = entries_at(r.last_point, firsts);
  rep.profile = entries_at(r.profile, firsts);
  rep.weight_band = OneBased<OneBased<double>>(rep.kept_count);
  // cal_weight_band writes into these arrays without sizing them, so each needs its max_neighbours
  // + 1 elements first.
  for (int32_t g = 1; g <= rep.kept_count; ++g) rep.weight_band[g] = OneBased<double>(r.max_neighbours + 1);
  // The band between groups is the band of the reflections that stand for them: the
  // same sums over the same profile values, so a group of one keeps its values to the
  // last bit.
  cal_weight_band(rep, data);
  return rep;
}
