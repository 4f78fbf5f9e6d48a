/*
 * Writes the text files that carry form factors, instrument constants and profile coefficients to
 * other programs. Each writer opens its file under the trimmed experiment name, formats its values
 * through the small helpers and closes the file again. The layout is positional: nothing in the
 * files labels a value, so the order and grouping of the lines must stay as they are.
 */
#include "gsas/side_files.h"

#include <cstdio>
#include <vector>

#include "support/files.h"
#include "support/fortran_output.h"
#include "support/text.h"

namespace {

// The name, two blanks and the nine coefficients in 8 characters with 4 decimals.
std::string form_factor_text(const FormFactorEntry& entry) {
  std::string text = entry.name + "  ";
  // Nine fields of 8 characters make 72 after the name and its blanks.
  for (int32_t k = 1; k <= 9; ++k) text += fixed_point_notation(entry.coefficients[k], 8, 4);
  return text;
}

// Values in 12-character exponent notation, separated by two blanks.
std::string exponent_line(const std::vector<float>& values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    // The separator goes before every value but the first, so no line ends in blanks.
    if (i > 0) line += "  ";
    line += exponent_notation(values[i], 12, 6);
  }
  return line;
}

}  // namespace

void write_form_factor_file(const std::string& experiment_name, const ExperimentInfo& info) {
  const std::string path = trim_blanks(experiment_name) + ".xray";
  const int32_t found = info.atom_types.size();
  if (found != info.declared_atom_types) print_free_line("No. of atom types found not the same as no. of types used");
  print_free_line(found, " atom types found");
  // The lines are collected first, so that the output file is opened only once there is something
  // to put in it. Atom types form the outer loop and set the order; a card that matches two atom
  // types is written twice.
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= found; ++i)
    for (int32_t j = 1; j <= info.form_factors.size(); ++j)
      if (same_element(info.atom_types[i], info.form_factors[j].name)) lines.push_back(form_factor_text(info.form_factors[j]));
  // A file of no lines under a heading of nothing would pass for a list of form
  // factors; an earlier run's file would pass for this one's.
  if (lines.empty()) {
    print_free_line("No x-ray form factor card of ", info.path, " belongs to an atom type: ", path, " is not written");
    delete_file(path);
    return;
  }
  OutputFile file = open_output_file(path, "");
  print_free_line("The xray form factor coefficients are:");
  for (const std::string& text : lines) {
    // The console copy has a leading blank that the file's line lacks.
    std::printf(" %s\n", text.c_str());
    write_text_line(file, text);
  }
  close_output_file(file);
}

void write_inst_file(const std::string& experiment_name, int32_t peak_shape, const ExperimentInfo& info) {
  OutputFile file = open_output_file(trim_blanks(experiment_name) + ".inst", "");
  write_text_line(file, free_format_line(info.histogram_count));
  for (int32_t i = 1; i <= info.histogram_count; ++i) {
    // The constants and coefficients are each histogram's own, but peak_shape is one value for the
    // whole file, so either all histograms get coefficient lines or none does.
    const HistogramSettings& h = histogram_settings(info, i);
    write_text_line(file, free_format_line(i));
    // The third constant is written before the second.
    write_text_line(file, free_format_line(h.instrument[1], h.instrument[3], h.instrument[2]));
    if (peak_shape == 2) {
      const OneBased<float>& p = h.profile;
      write_text_line(file, exponent_line({p[1], p[2], p[3]}));
      write_text_line(file, exponent_line({p[4], p[5], p[6]}));
      write_text_line(file, exponent_line({p[7], p[8], p[9]}));
    }
  }
  close_output_file(file);
}

void write_profile_listing(const std::string& experiment_name, int32_t peak_shape, const OneBased<float>& p) {
  OutputFile file = open_output_file(trim_blanks(experiment_name) + ".profile", "");
  // Shape 1 gives eight coefficients in lines of 4, 3 and 1; the other branch gives ten in lines
  // of 3, 3 and 5.
  if (peak_shape == 1) {
    write_text_line(file, exponent_line({p[1], p[2], p[3], p[4]}));
    write_text_line(file, exponent_line({p[5], p[6], p[7]}));
    write_text_line(file, exponent_line({p[8]}));
  } else {
    write_text_line(file, exponent_line({p[1], p[2], p[3]}));
    write_text_line(file, exponent_line({p[4], p[5], p[6]}));
    // The fifth value of this line is a constant 0, not a coefficient.
    write_text_line(file, exponent_line({p[7], p[8], p[9], p[10], 0.0f}));
  }
  close_output_file(file);
}
