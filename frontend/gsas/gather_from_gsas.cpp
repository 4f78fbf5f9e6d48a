#include "gsas/gather_from_gsas.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "gsas/bragg_file.h"
#include "gsas/experiment_file.h"
#include "gsas/gsas_dialogue.h"
#include "gsas/gsas_programs.h"
#include "gsas/histogram_peak_model.h"
#include "gsas/listing_readers.h"
#include "gsas/peak_shape_step.h"
#include "gsas/side_files.h"
#include "support/fortran_output.h"
#include "common/program_stop.h"
#include "support/text.h"

namespace {

// Without the experiment file every GSAS program would fail, and the run would end
// with a complaint about a listing; the missing file is said as such before any GSAS
// program is started.
void require_experiment_file(const std::string& experiment_name) {
  const std::string name = trim_blanks(experiment_name) + ".EXP";
  std::error_code error;
  if (std::filesystem::is_regular_file(name, error)) return;
  print_stop_line("no experiment file ", name, " in this folder");
  print_stop_line("run vantrel_gsas in the folder of the GSAS experiment and give its name without .EXP");
  stop_program(1);
}

}  // namespace

void gather_from_gsas(const std::string& gsas_directory_argument, ProfileModel profiles, int32_t point_capacity,
                      int32_t reflection_capacity, FrontEndDataset& dataset) {
  const std::string gsas_dir = gsas_directory(gsas_directory_argument);
  print_free_line("The gsas directory is ", gsas_dir);
  require_gsas_programs(gsas_dir);
  const std::string experiment_name = ask_experiment_name();
  const int32_t histogram_number = ask_histogram_number();
  require_experiment_file(experiment_name);
  // A histogram the file does not have, or one that cannot be modelled, is said before
  // GSAS runs: its programs would list nothing, and the run would stop on the listing.
  require_powder_histogram(read_histogram_types(experiment_name), histogram_number);

  const ScratchFiles scratch(experiment_name);
  prepare_histogram_file(gsas_dir, experiment_name, histogram_number);
  run_histogram_dump(gsas_dir, experiment_name, histogram_number);
  run_reflection_list(gsas_dir, experiment_name, histogram_number);

  // The d-spacings serve the peak shapes only; they are not part of the dataset.
  OneBased<float> refl_d(reflection_capacity);
  read_histogram_dump(histogram_listing, point_capacity, dataset.points);
  dataset.points.name = "histogram " + std::to_string(histogram_number) + " of " + trim_blanks(experiment_name);
  read_reflection_list(reflection_listing, reflection_capacity, dataset.reflections, refl_d);

  apply_experiment_file(experiment_name, histogram_number, profiles, refl_d, dataset);
}

void apply_experiment_file(const std::string& experiment_name, int32_t histogram_number, ProfileModel profiles,
                           const OneBased<float>& refl_d, FrontEndDataset& dataset) {
  const ExperimentInfo info = read_experiment_file(experiment_name);
  const HistogramPeakModel model = histogram_peak_model(info, histogram_number, profiles);
  dataset.points.unit =
      is_constant_wavelength(histogram_settings(info, histogram_number)) ? AbscissaUnit::millidegrees : AbscissaUnit::microseconds;
  compute_peaks(experiment_name, histogram_number, model, refl_d, dataset.reflections);
  if (is_xray(histogram_settings(info, histogram_number))) write_form_factor_file(experiment_name, info);
  write_bragg_file(experiment_name, histogram_number, info, dataset.points);
  report_peak_shape(experiment_name, histogram_number, info, model);
}
