/*
 * Turns d-spacings into the peak columns of the reflection table and tells the console which model
 * was used. One function runs the histogram's model over the reflections and stops the program at
 * the first unusable peak. The other prints the description and picks the side file by peak
 * family. They share only the model, which neither changes.
 */
#include "gsas/peak_shape_step.h"

#include <cmath>
#include <cstdio>

#include "gsas/side_files.h"
#include "support/fortran_output.h"
#include "common/program_stop.h"
#include "support/text.h"

namespace {

template <class T>
void make_room(OneBased<T>& array, int32_t count) {
  // Only grows, so an array that is already large enough keeps its size.
  if (array.size() < count) array.resize(count);
}

[[noreturn]] void stop_on_peak(const std::string& experiment_name, int32_t histogram_number, int32_t n, float d,
                               const char* what) {
  print_stop_line("The peak of reflection " + std::to_string(n) + " (d = " + free_format_real(d) + ") " + what + ":");
  print_stop_line("check the instrument constants and profile coefficients of histogram " +
                  std::to_string(histogram_number) + " in " + trim_blanks(experiment_name) + ".EXP");
  stop_program(1);
}

void report_unmodelled_terms(const HistogramPeakModel& model) {
  for (const UnmodelledTerm& term : model.unmodelled)
    std::printf(" Not modelled, left out of the peaks: %s (profile term %d) = %s\n", term.name.c_str(), term.number,
                free_format_real(term.value).c_str());
}

}  // namespace

void compute_peaks(const std::string& experiment_name, int32_t histogram_number, const HistogramPeakModel& model,
                   const OneBased<float>& refl_d, ReflectionTable& table) {
  // Only these three columns are enlarged here; the position, width and Lorentz columns and refl_d
  // must already hold reflection_count entries.
  make_room(table.refl_position2, table.reflection_count);
  make_room(table.refl_ratio2, table.reflection_count);
  make_room(table.refl_shape, table.reflection_count);
  for (int32_t n = 1; n <= table.reflection_count; ++n) {
    const float d = refl_d[n];
    const ReflectionPeak peak = model_peak(model, d);
    table.refl_position[n] = peak.position;
    table.refl_fwhm[n] = peak.fwhm;
    table.refl_lorentz[n] = peak.lorentz;
    // A single line has no meaningful second position, so 0 is stored in its place.
    table.refl_position2[n] = peak.second_ratio > 0.0f ? peak.second_position : 0.0f;
    table.refl_ratio2[n] = peak.second_ratio;
    table.refl_shape[n] = peak.shape;
    // Infinite or undefined peaks would derail the profiles of the extraction.
    const bool second_finite = !(peak.second_ratio > 0.0f) || std::isfinite(peak.second_position);
    // The second position counts only when there is a second line. A NaN ratio makes that
    // comparison false and so skips the position, but the test of the ratio itself still catches
    // it.
    if (!std::isfinite(peak.position) || !std::isfinite(peak.fwhm) || !std::isfinite(peak.lorentz) ||
        !std::isfinite(peak.second_ratio) || !second_finite)
      stop_on_peak(experiment_name, histogram_number, n, d, "is not a finite number");
    // A constant-wavelength profile with every width term 0 gives peaks of no width.
    if (!(peak.fwhm > 0.0f)) stop_on_peak(experiment_name, histogram_number, n, d, "has no width");
  }
}

void report_peak_shape(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                       const HistogramPeakModel& model) {
  const HistogramSettings& h = histogram_settings(info, histogram_number);
  print_free_line("Radation type ", radiation_code(h));
  // Time-of-flight type 2 keeps the line it has always had; every modelled type then
  // names its radiation, profile type and constants.
  if (model.family == PeakFamily::tof_pseudo_voigt) print_free_line("You are using GSAS TOF peakshape 2");
  print_free_line(peak_model_description(model, h));
  const std::string profiles = peak_profile_description(model);
  if (!profiles.empty()) print_free_line(profiles);
  report_unmodelled_terms(model);

  // Constant-wavelength data ends here, with a file for X-rays only, so the closing line below is
  // printed for time-of-flight data alone.
  if (model.family == PeakFamily::constant_wavelength) {
    if (is_xray(h)) write_inst_file(experiment_name, model.profile_type, info);
    return;
  }
  // Time-of-flight types other than 1 and 3 get no listing, only the closing line.
  if (model.profile_type == 1 || model.profile_type == 3)
    write_profile_listing(experiment_name, model.profile_type, h.profile);
  print_free_line("End of vantrel subroutine");
}
