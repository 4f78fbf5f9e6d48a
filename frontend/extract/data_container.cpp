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

DataContainer make_data_container(int32_t point_count, const OneBased<float>& point_x,
                                  const OneBased<float>& point_y) {
  const int32_t n = point_count;
  DataContainer data;
  data.point_count = n > 0 ? n : 0;
  data.x = OneBased<float>(n);
  data.intensity = OneBased<float>(n);
  data.variance = OneBased<float>(n);

  float largest = -std::numeric_limits<float>::max();
  for (int32_t j = 1; j <= n; ++j)
    if (point_y[j] > largest) largest = point_y[j];
  const float scale = 100.0f / largest;
  print_free_line("scale = ", scale);

  // A histogram without a single positive count has no sensible scale: 100/0 is
  // infinite, and a negative maximum would turn every negative count into a positive
  // "observation" that the variance test below lets through.
  if (n >= 1 && !(largest > 0.0f))
    extraction_stop("ERROR in function make_data_container", "largest observed value is zero or negative");

  // A monotone histogram is stored ascending whichever way GSAS listed it.
  const bool ascending = n >= 1 && point_x[n] > point_x[1];
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t source = ascending ? j : n + 1 - j;
    data.x[j] = point_x[source];
    data.intensity[j] = scale * point_y[source];
  }

  // Counting statistics: the variance of a scaled count is the scaled count itself,
  // but never less than that of one count on the same scale, as refinement programs
  // weight an empty bin: a count of 0 says the rate is low, not that it is known
  // exactly. A negative count is no count at all and keeps its negative variance.
  const float one_count = scale;
  for (int32_t j = 1; j <= n; ++j) {
    const float v = data.intensity[j];
    data.variance[j] = v >= 0.0f && v < one_count ? one_count : v;
  }

  // Written as "not greater than 0" so that a value that is not a number fails too.
  for (int32_t j = 1; j <= n; ++j)
    if (!(data.variance[j] > 0.0f))
      extraction_stop("ERROR in function make_data_container", "negative or zero variance");
  return data;
}
