#include "extract/calculated_pattern.h"

#include <cmath>
#include <cstdio>

#include "extract/extraction_stop.h"
#include "support/files.h"
#include "support/fortran_output.h"
#include "support/text.h"

namespace {

const char* const pattern_routine = "ERROR in subroutine cal_pattern";

}  // namespace

float cal_pattern(const ReflectionContainer& r, const DataContainer& data, const std::string& file_name) {
  const int32_t n = data.point_count;

  // Each point receives its peaks in increasing reflection order. Walking the windows
  // directly needs no list of the reflections that cover a point, so there is no limit
  // on how many peaks may overlap there, and every profile index lies in its window.
  OneBased<float> calc(n);
  for (int32_t g = 1; g <= r.kept_count; ++g)
    for (int32_t p = r.first_point[g]; p <= r.last_point[g]; ++p)
      calc[p] = calc[p] + r.intensity[g] * r.lorentz[g] * r.profile[g][p - r.first_point[g] + 1];

  double numerator_sum = 0.0;
  double denominator = 0.0;
  for (int32_t p = 1; p <= n; ++p) {
    numerator_sum += static_cast<double>(calc[p]) * static_cast<double>(data.intensity[p]);
    denominator += static_cast<double>(calc[p]) * static_cast<double>(calc[p]);
  }
  const float numerator = static_cast<float>(numerator_sum);
  // No peak on any point (every window empty, or every intensity 0) leaves 0/0.
  if (!(denominator > 0.0))
    extraction_stop(pattern_routine, "calculated pattern is zero at every point, so no scale can be fitted");
  const float pattern_scale = static_cast<float>(numerator / denominator);
  if (!std::isfinite(pattern_scale))
    extraction_stop(pattern_routine, "the scale of the calculated pattern is not a finite number");

  const std::string name = trim_blanks(file_name);
  OutputFile file = open_output_file(name, "");
  write_text_line(file, free_format_line(n, " ", abscissa_unit_name(data.unit)));
  for (int32_t p = 1; p <= n; ++p) {
    const double scaled = static_cast<double>(calc[p]) * static_cast<double>(pattern_scale);
    write_text_line(file, free_format_line(data.x[p], " ", free_format_real(scaled)));
  }
  close_output_file(file);
  return pattern_scale;
}
