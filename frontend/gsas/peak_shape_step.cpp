#include "gsas/peak_shape_step.h"

#include <cmath>
#include <vector>

#include "gsas/peak_shapes.h"
#include "support/files.h"
#include "support/fortran_output.h"
#include "support/program_stop.h"
#include "support/text.h"

namespace {

const char* const not_supported = "Sorry this gsas peakshape is not supported yet";

// The name, two blanks and the nine coefficients in 8 characters with 4 decimals.
std::string form_factor_text(const FormFactorEntry& entry) {
  std::string text = entry.name + "  ";
  for (int32_t k = 1; k <= 9; ++k) text += fixed_point_notation(entry.coefficients[k], 8, 4);
  return text;
}

// Values in 12-character exponent notation, separated by two blanks.
std::string exponent_line(const std::vector<float>& values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += "  ";
    line += exponent_notation(values[i], 12, 6);
  }
  return line;
}

void write_inst_file(const std::string& experiment_name, int32_t peak_shape, const ExperimentInfo& info) {
  const std::string name = trim_blanks(experiment_name) + ".inst";
  OutputFile file = open_output_file(name, "");
  write_text_line(file, free_format_line(info.histogram_count));
  for (int32_t i = 1; i <= info.histogram_count; ++i) {
    const HistogramSettings& h = histogram_settings(info, i);
    write_text_line(file, free_format_line(i));
    write_text_line(file, free_format_line(h.instrument[1], h.instrument[3], h.instrument[2]));
    if (peak_shape == 2) {
      const OneBased<float>& p = h.profile;
      write_text_line(file, exponent_line({p[1], p[2], p[3]}));
      write_text_line(file, exponent_line({p[4], p[5], p[6]}));
      write_text_line(file, exponent_line({p[7], p[8], p[9]}));
    } else {
      print_free_line("GSAS X-ray peakshape ", peak_shape);
      print_free_line(not_supported);
    }
  }
  close_output_file(file);
}

// Time-of-flight peak shapes 1 and 3: their coefficients, for other programs.
void write_profile_listing(const std::string& experiment_name, int32_t peak_shape, const OneBased<float>& p) {
  const std::string name = trim_blanks(experiment_name) + ".profile";
  OutputFile file = open_output_file(name, "");
  if (peak_shape == 1) {
    write_text_line(file, exponent_line({p[1], p[2], p[3], p[4]}));
    write_text_line(file, exponent_line({p[5], p[6], p[7]}));
    write_text_line(file, exponent_line({p[8]}));
  } else {
    write_text_line(file, exponent_line({p[1], p[2], p[3]}));
    write_text_line(file, exponent_line({p[4], p[5], p[6]}));
    write_text_line(file, exponent_line({p[7], p[8], p[9], p[10], 0.0f}));
  }
  close_output_file(file);
}

void compute_tof_peaks(const std::string& experiment_name, int32_t histogram_number, const HistogramSettings& h,
                       const OneBased<float>& refl_d, ReflectionTable& table) {
  const OneBased<float>& c = h.instrument;
  const OneBased<float>& p = h.profile;
  const float sin_theta = std::sin(h.bank_angle * 0.017453292f * 0.5f);
  for (int32_t n = 1; n <= table.reflection_count; ++n) {
    const float d = refl_d[n];
    table.refl_position[n] = tof_position(d, c[1], c[2], c[3]);
    table.refl_fwhm[n] = tch_fwhm(d, p[5], p[6], p[7], p[8], p[9], p[10]);
    const float d2 = d * d;
    table.refl_lorentz[n] = (d2 * d2) * sin_theta;
    // Infinite or undefined peaks would derail the profiles of the extraction.
    if (!std::isfinite(table.refl_position[n]) || !std::isfinite(table.refl_fwhm[n]) ||
        !std::isfinite(table.refl_lorentz[n])) {
      std::printf(" The peak of reflection %d (d = %s) is not a finite number:\n", n, free_format_real(d).c_str());
      std::printf(" check the instrument constants and profile coefficients of histogram %d in %s.EXP\n",
                  histogram_number, trim_blanks(experiment_name).c_str());
      stop_program(1);
    }
  }
}

}  // namespace

void write_form_factor_file(const std::string& experiment_name, const ExperimentInfo& info) {
  const std::string name = trim_blanks(experiment_name) + ".xray";
  OutputFile file = open_output_file(name, "");
  const int32_t found = info.atom_types.size();
  if (found != info.declared_atom_types) print_free_line("No. of atom types found not the same as no. of types used");
  print_free_line(found, " atom types found");
  print_free_line("The xray form factor coefficients are:");
  for (int32_t i = 1; i <= found; ++i) {
    for (int32_t j = 1; j <= info.form_factors.size(); ++j) {
      if (!same_element(info.atom_types[i], info.form_factors[j].name)) continue;
      const std::string text = form_factor_text(info.form_factors[j]);
      std::printf(" %s\n", text.c_str());
      write_text_line(file, text);
    }
  }
  close_output_file(file);
}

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
      print_free_line(not_supported);
    }
    write_inst_file(experiment_name, h.peak_shape, info);
    return;
  }

  print_free_line("You are using GSAS TOF peakshape ", h.peak_shape);
  const bool known = h.peak_shape >= 1 && h.peak_shape <= 3;
  if (!known) print_free_line(not_supported);
  if (h.peak_shape == 2) {
    compute_tof_peaks(experiment_name, histogram_number, h, refl_d, table);
  } else if (known) {
    write_profile_listing(experiment_name, h.peak_shape, h.profile);
  } else {
    print_free_line("GSAS peakshape ", h.peak_shape);
    print_free_line(not_supported);
  }
  print_free_line("End of vantrel subroutine");
}
