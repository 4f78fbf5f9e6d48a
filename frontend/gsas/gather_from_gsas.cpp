#include "gsas/gather_from_gsas.h"

#include "gsas/bragg_file.h"
#include "gsas/experiment_file.h"
#include "gsas/gsas_dialogue.h"
#include "gsas/gsas_programs.h"
#include "gsas/histogram_peak_model.h"
#include "gsas/listing_readers.h"
#include "gsas/peak_shape_step.h"
#include "gsas/side_files.h"
#include "support/fortran_output.h"

void gather_from_gsas(int argc, const char* const* argv, int32_t point_capacity, int32_t reflection_capacity,
                      FrontEndDataset& dataset) {
  const std::string gsas_dir = gsas_directory(argc, argv);
  print_free_line("The gsas directory is ", gsas_dir);
  const std::string experiment_name = ask_experiment_name();
  const int32_t histogram_number = ask_histogram_number();

  prepare_histogram_file(gsas_dir, experiment_name, histogram_number);
  run_histogram_dump(gsas_dir, experiment_name, histogram_number);
  run_reflection_list(gsas_dir, experiment_name, histogram_number);

  // The d-spacings serve the peak shapes only; they are not part of the dataset.
  OneBased<float> refl_d(reflection_capacity);
  read_histogram_dump(histogram_listing, point_capacity, dataset.points);
  read_reflection_list(reflection_listing, reflection_capacity, dataset.reflections, refl_d);

  apply_experiment_file(experiment_name, histogram_number, refl_d, dataset);
}

void apply_experiment_file(const std::string& experiment_name, int32_t histogram_number,
                           const OneBased<float>& refl_d, FrontEndDataset& dataset) {
  const ExperimentInfo info = read_experiment_file(experiment_name);
  const HistogramPeakModel model = histogram_peak_model(info, histogram_number);
  compute_peaks(experiment_name, histogram_number, model, refl_d, dataset.reflections);
  if (is_xray(histogram_settings(info, histogram_number))) write_form_factor_file(experiment_name, info);
  write_bragg_file(experiment_name, histogram_number, info, dataset.points);
  report_peak_shape(experiment_name, histogram_number, info, model);
}
