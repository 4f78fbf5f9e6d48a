#include <algorithm>
#include <vector>

#include "extract/extraction_containers.h"
#include "extract/extraction_stop.h"

namespace {

bool inside_range(float position, float x_min, float x_max) { return x_min < position && position < x_max; }

}  // namespace

int32_t band_half_width(int32_t reflection_count) {
  const int32_t widest = 14;
  return reflection_count <= widest ? reflection_count - 1 : widest;
}

ReflectionContainer make_reflection_container(const ReflectionTable& table, float x_min, float x_max,
                                              int32_t profile_points, int32_t max_neighbours) {
  const int32_t count = table.reflection_count;
  int32_t kept = 0;
  for (int32_t i = 1; i <= count; ++i)
    if (inside_range(table.refl_position[i], x_min, x_max)) ++kept;

  ReflectionContainer r;
  r.kept_count = kept;
  r.max_neighbours = max_neighbours;
  r.h = OneBased<int32_t>(kept);
  r.k = OneBased<int32_t>(kept);
  r.l = OneBased<int32_t>(kept);
  r.intensity = OneBased<float>(kept);
  r.position = OneBased<float>(kept);
  r.fwhm = OneBased<float>(kept);
  r.lorentz = OneBased<float>(kept);
  r.position2 = OneBased<float>(kept);
  r.ratio2 = OneBased<float>(kept);
  r.shape = OneBased<PeakShape>(kept);
  r.window_low = OneBased<float>(kept);
  r.window_high = OneBased<float>(kept);
  r.first_point = OneBased<int32_t>(kept);
  r.last_point = OneBased<int32_t>(kept);
  r.profile = OneBased<OneBased<float>>(kept);
  r.weight_band = OneBased<OneBased<double>>(kept);
  for (int32_t e = 1; e <= kept; ++e) {
    r.profile[e] = OneBased<float>(profile_points);
    r.weight_band[e] = OneBased<double>(max_neighbours + 1);
  }

  // GSAS lists the reflections of a phase in either direction of position; the
  // container always ascends, because the window search and the band of the weight
  // matrix walk the reflections in that order. A listing of several runs (phases, or a
  // second table) is put in order too: a stable sort of the reflections as visited, so
  // that reflections at the same position keep the order of the listing as it runs up
  // in position, from its end for a listing that runs down.
  const bool ascending = count >= 1 && table.refl_position[count] > table.refl_position[1];
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(kept));
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t i = ascending ? step : count + 1 - step;
    if (inside_range(table.refl_position[i], x_min, x_max)) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return table.refl_position[a] < table.refl_position[b]; });
  int32_t e = 0;
  for (const int32_t i : order) {
    ++e;
    r.h[e] = table.refl_h[i];
    r.k[e] = table.refl_k[i];
    r.l[e] = table.refl_l[i];
    r.intensity[e] = table.refl_intensity[i];
    r.position[e] = table.refl_position[i];
    r.fwhm[e] = table.refl_fwhm[i];
    r.lorentz[e] = table.refl_lorentz[i];
    if (i <= table.refl_ratio2.size() && i <= table.refl_position2.size()) {
      r.position2[e] = table.refl_position2[i];
      r.ratio2[e] = table.refl_ratio2[i];
    }
    if (i <= table.refl_shape.size()) r.shape[e] = table.refl_shape[i];
  }
  return r;
}

bool has_second_line(const ReflectionContainer& r, int32_t k) { return k <= r.ratio2.size() && r.ratio2[k] > 0.0f; }

PeakShape shape_of(const ReflectionContainer& r, int32_t k) { return k <= r.shape.size() ? r.shape[k] : PeakShape(); }

void require_kept_reflections(const ReflectionContainer& reflections) {
  if (reflections.kept_count < 1)
    extraction_stop("ERROR in function make_reflection_container", "no reflection lies inside the data range");
}
