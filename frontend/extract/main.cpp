// vantrel_gsas: from a GSAS refinement to the inputs of the analysis, and the analysis
// itself. One run goes once through a fixed order of work; any fatal condition prints
// its lines and stops the run, and the stop becomes the exit status here.

#include <cstdio>
#include <limits>
#include <new>

#include "extract/calculated_pattern.h"
#include "extract/diagnostic_dumps.h"
#include "extract/extraction_containers.h"
#include "extract/hkl_weight_file.h"
#include "extract/peak_profiles.h"
#include "extract/run_parameter_files.h"
#include "gsas/gather_from_gsas.h"
#include "support/program_stop.h"

namespace {

const char* const data_file_name = "somename.hkl_weight";

// sigma_multiply of the analysis: the standard deviations of the extracted intensities
// are taken five times as large as the counting statistics alone make them.
constexpr double error_rescale_factor = 5.0;

void run_front_end(int argc, const char* const* argv) {
  FrontEndDataset dataset = make_empty_dataset(max_points, max_reflections);
  gather_from_gsas(argc, argv, max_points, max_reflections, dataset);
  const HistogramPoints& points = dataset.points;
  const ReflectionTable& table = dataset.reflections;

  const DataContainer data = make_data_container(points.point_count, points.point_x, points.point_y);

  // The band reaches 14 reflections ahead, or every other reflection of a short table.
  int32_t max_neighbours = 14;
  if (table.reflection_count <= max_neighbours) max_neighbours = table.reflection_count - 1;

  float x_min = std::numeric_limits<float>::max();
  float x_max = -std::numeric_limits<float>::max();
  for (int32_t j = 1; j <= points.point_count; ++j) {
    if (points.point_x[j] < x_min) x_min = points.point_x[j];
    if (points.point_x[j] > x_max) x_max = points.point_x[j];
  }

  ReflectionContainer reflections =
      make_reflection_container(table, x_min, x_max, max_profile_points, max_neighbours);
  require_kept_reflections(reflections);

  cal_gaussian_profiles(reflections, data);
  cal_weight_band(reflections, data);

  const float pattern_scale = cal_pattern(reflections, data, "calculated_pattern.txt");
  write_hkl_weight(data_file_name, reflections, static_cast<double>(pattern_scale));

  write_run_parameter_files(data_file_name, error_rescale_factor);

  write_reflection_dump(table);
  write_histogram_dump(points);
}

}  // namespace

int main(int argc, char** argv) {
  // The profile windows grow with the peak widths; widths absurd enough to exhaust the
  // memory end the run with a message rather than a crash.
  try {
    return exit_status_of([&] { run_front_end(argc, argv); });
  } catch (const std::bad_alloc&) {
    std::printf(" Not enough memory for the peak profiles of this histogram\n");
    return 1;
  }
}
