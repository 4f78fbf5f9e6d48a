#include "gsas/peak_shape_step.h"

#include <cmath>
#include <cstdio>

#include "gsas/side_files.h"
#include "peaks/tof_peak_shape.h"
#include "support/fortran_output.h"
#include "support/program_stop.h"
#include "support/text.h"

namespace {

TofPeakModel tof_peak_model(const HistogramSettings& h) {
  const OneBased<float>& c = h.instrument;
  const OneBased<float>& p = h.profile;
  TofPeakModel model;
  model.c1 = c[1];
  model.c2 = c[2];
  model.c3 = c[3];
  model.g0 = p[5];
  model.g1 = p[6];
  model.g2 = p[7];
  model.l0 = p[8];
  model.l1 = p[9];
  model.l2 = p[10];
  model.sin_theta = bank_sin_theta(h.bank_angle);
  return model;
}

void fill_tof_peaks(const std::string& experiment_name, int32_t histogram_number, const HistogramSettings& h,
                    const OneBased<float>& refl_d, ReflectionTable& table) {
  const TofPeakModel model = tof_peak_model(h);
  for (int32_t n = 1; n <= table.reflection_count; ++n) {
    const float d = refl_d[n];
    const ReflectionPeak peak = tof_peak(model, d);
    table.refl_position[n] = peak.position;
    table.refl_fwhm[n] = peak.fwhm;
    table.refl_lorentz[n] = peak.lorentz;
    // Infinite or undefined peaks would derail the profiles of the extraction.
    if (!std::isfinite(peak.position) || !std::isfinite(peak.fwhm) || !std::isfinite(peak.lorentz)) {
      std::printf(" The peak of reflection %d (d = %s) is not a finite number:\n", n, free_format_real(d).c_str());
      std::printf(" check the instrument constants and profile coefficients of histogram %d in %s.EXP\n",
                  histogram_number, trim_blanks(experiment_name).c_str());
      stop_program(1);
    }
  }
}

}  // namespace

void apply_peak_shape(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const OneBased<float>& refl_d, ReflectionTable& table) {
  const HistogramSettings& h = histogram_settings(info, histogram_number);
  print_free_line("Radation type ", info.radiation_type);
  if (is_xray(info)) {
    if (h.peak_shape == 2) {
      print_free_line("You are using GSAS X-ray peakshape 2");
      print_free_line("The Corvane code for this is xray2");
    } else {
      print_free_line("You are using GSAS TOF peakshape ", h.peak_shape);
      print_free_line(peak_shape_not_supported);
    }
    write_inst_file(experiment_name, h.peak_shape, info);
    return;
  }

  print_free_line("You are using GSAS TOF peakshape ", h.peak_shape);
  const bool known = h.peak_shape >= 1 && h.peak_shape <= 3;
  if (!known) print_free_line(peak_shape_not_supported);
  if (h.peak_shape == 2) {
    fill_tof_peaks(experiment_name, histogram_number, h, refl_d, table);
  } else if (known) {
    write_profile_listing(experiment_name, h.peak_shape, h.profile);
  } else {
    print_free_line("GSAS peakshape ", h.peak_shape);
    print_free_line(peak_shape_not_supported);
  }
  print_free_line("End of vantrel subroutine");
}
