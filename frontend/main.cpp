// vantrel_gsas: from a GSAS refinement to the inputs of the analysis, and the analysis
// itself. One run goes once through the order of work below; a fatal condition prints
// its lines where it is found and stops the run, and the stop becomes the exit status
// here. A run that reaches its end exits with 0 only when the analysis wrote its table,
// so that a script can tell a result from none.

#include <chrono>
#include <cstdio>

#include "command_line.h"
#include "common/program_stop.h"
#include "common/progress_line.h"
#include "extract/calculated_pattern.h"
#include "extract/diagnostic_dumps.h"
#include "extract/extraction_containers.h"
#include "extract/hkl_weight_file.h"
#include "extract/peak_profiles.h"
#include "gsas/gather_from_gsas.h"
#include "handoff/analysis_launch.h"
#include "handoff/laue_class_dialogue.h"
#include "handoff/result_summary.h"
#include "handoff/run_parameter_files.h"
#include "support/fortran_output.h"

namespace {

const char* const data_file_name = "somename.hkl_weight";

// sigma_multiply of the analysis: the standard deviations of the extracted intensities
// are taken five times as large as the weight matrix makes them, for the misfit of the
// peak model, which the matrix does not see (less with the real profiles than with the
// Gaussian ones, but still several counting errors at the strong peaks of a measured
// pattern).
constexpr double sigma_multiply = 5.0;

// correlation_cutoff of the analysis, percent. The wings of the real profiles keep
// neighbours correlated further apart than Gaussian peaks do (40 percent at 1.2 widths
// instead of 0.8): at the cutoff the Gaussian peaks were given, 40, the measured lead
// sulphate pattern chains 58 groups into one block, whose integrals the analysis cannot
// bring to its accuracy within its points, and at 50 its largest block holds 20 groups,
// as many as at 40 with Gaussian peaks, and every integral meets its accuracy. The
// Gaussian peaks keep 40, byte for byte.
int correlation_cutoff_for(ProfileModel profiles) { return profiles == ProfileModel::gaussian ? 40 : 50; }

// Goes through the order of work and gives the exit status of a run that reached its
// end: 0 when the analysis ended with status 0, 1 when it failed or could not be run.
int run_front_end(const CommandLine& command) {
  // The observed histogram and the reflections with their peaks, from GSAS.
  FrontEndDataset dataset = make_empty_dataset(max_points, max_reflections);
  gather_from_gsas(command.gsas_directory, command.profiles, max_points, max_reflections, dataset);
  const HistogramPoints& points = dataset.points;
  const ReflectionTable& table = dataset.reflections;

  // The histogram scaled to 100 in ascending abscissa with the variance of each point,
  // and the reflections inside it.
  const DataContainer data = make_data_container(points, command.variance);
  const ValueRange x_range = value_range(points.point_x, points.point_count);
  ReflectionContainer reflections = make_reflection_container(table, x_range.low, x_range.high, max_profile_points,
                                                              band_half_width(table.reflection_count));
  require_kept_reflections(reflections);

  // The profiles of the peaks and the band of the weight matrix of their areas; on a
  // terminal, a step that takes more than a second shows how far it has come.
  begin_progress(std::chrono::seconds(1));
  cal_profiles(reflections, data, command.profiles);
  cal_weight_band(reflections, data);
  end_progress();

  // The calculated pattern and its scale onto the observed one.
  const float pattern_scale = cal_pattern(reflections, data, "calculated_pattern.txt");

  // The intensities with their weights and correlations, for the analysis.
  write_hkl_weight(data_file_name, reflections, data, static_cast<double>(pattern_scale));

  // The Laue class and the parameter files of the analysis.
  const char laue_class = read_laue_class_letter();
  write_run_parameter_files(data_file_name, laue_class, sigma_multiply, correlation_cutoff_for(command.profiles));

  // The analysis itself; the front end goes on whatever its outcome.
  const bool table_written = run_analysis();
  if (table_written) print_result_summary();

  // What GSAS delivered, for checking by eye.
  write_reflection_dump(table);
  write_histogram_dump(points);
  return table_written ? 0 : 1;
}

// The storage grows with the listings and the profile windows with the peak widths;
// widths absurd enough to exhaust the memory end the run with a message rather than a
// crash.
int report_profile_memory() {
  end_progress();
  print_stop_line("Not enough memory for the peak profiles of this histogram");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = read_command_line(argc, argv);
  if (command.request != CommandRequest::run) return answer_command_line(command);
  const int status = exit_status_of([&] { return run_front_end(command); }, report_profile_memory);
  // A stop in the middle of the profile step leaves no progress line behind.
  end_progress();
  return status;
}
