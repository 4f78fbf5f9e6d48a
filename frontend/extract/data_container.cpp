#include <cmath>
#include <limits>

#include "extract/extraction_containers.h"
#include "extract/extraction_stop.h"
#include "support/fortran_output.h"

ValueRange value_range(const OneBased<float>& values, int32_t count) {
  ValueRange range{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  for (int32_t j = 1; j <= count; ++j) {
    if (values[j] < range.low) range.low = values[j];
    if (values[j] > range.high) range.high = values[j];
  }
  return range;
}

namespace {

const char* const container_routine = "ERROR in function make_data_container";
constexpr float no_weight = std::numeric_limits<float>::infinity();

// The variance of the scaled count v: the count itself. An empty bin says only that
// the rate is low, and carries no weight rather than an exact zero; a negative count is
// no count at all and stops the run.
float scaled_count_variance(float v) {
  if (v == 0.0f) return no_weight;
  if (!(v > 0.0f)) extraction_stop(container_routine, "negative or zero variance");
  return v;
}

// The variance of a point of listed standard deviation sigma on the data scale:
// (scale·σ)², rounded once from double precision. A standard deviation that is zero,
// negative or not a number says nothing about the point, which carries no weight.
float listed_sigma_variance(float scale, float sigma) {
  if (!(sigma > 0.0f)) return no_weight;
  const double scaled = static_cast<double>(scale) * static_cast<double>(sigma);
  return static_cast<float>(scaled * scaled);
}

}  // namespace

DataContainer make_data_container(const HistogramPoints& points, PointVariance model) {
  const int32_t n = points.point_count;
  DataContainer data;
  data.point_count = n > 0 ? n : 0;
  data.unit = points.unit;
  data.x = OneBased<float>(n);
  data.intensity = OneBased<float>(n);
  data.variance = OneBased<float>(n);

  float largest = -std::numeric_limits<float>::max();
  for (int32_t j = 1; j <= n; ++j)
    if (points.point_y[j] > largest) largest = points.point_y[j];
  const float scale = 100.0f / largest;
  print_free_line("scale = ", scale);

  // A histogram without a single positive count has no sensible scale: 100/0 is
  // infinite, and a negative maximum would turn every negative count into a positive
  // "observation".
  if (n >= 1 && !(largest > 0.0f)) extraction_stop(container_routine, "largest observed value is zero or negative");

  const bool by_sigma = model == PointVariance::listed_sigma && points.sigma_listed;
  if (model == PointVariance::listed_sigma && !by_sigma && n >= 1)
    print_free_line("The histogram dump lists no standard deviations: each point is weighed by its scaled count");

  // A monotone histogram is stored ascending whichever way GSAS listed it.
  const bool ascending = n >= 1 && points.point_x[n] > points.point_x[1];
  int32_t unweighed = 0;
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t source = ascending ? j : n + 1 - j;
    data.x[j] = points.point_x[source];
    data.intensity[j] = scale * points.point_y[source];
    if (std::isnan(data.intensity[j])) extraction_stop(container_routine, "negative or zero variance");
    data.variance[j] = by_sigma ? listed_sigma_variance(scale, points.point_sigma[source])
                                : scaled_count_variance(data.intensity[j]);
    if (data.variance[j] == no_weight) ++unweighed;
  }

  if (unweighed > 0 && unweighed == n && by_sigma) {
    print_stop_line("No point of ", points.name, " carries weight: every listed standard deviation is zero, "
                    "negative or not a number");
    extraction_stop(container_routine, "no point carries weight");
  }
  if (unweighed > 0)
    print_free_line(unweighed, unweighed == 1 ? " point carries" : " points carry",
                    by_sigma ? " no weight (standard deviation zero, negative or not a number)"
                             : " no weight (empty bins)");
  return data;
}
