#include "gsas/bragg_file.h"

#include "support/files.h"
#include "support/fortran_output.h"
#include "support/text.h"

void write_bragg_file(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const HistogramPoints& points) {
  const HistogramSettings& settings = histogram_settings(info, histogram_number);
  print_free_line("Min and max x are", settings.range_low, settings.range_high);
  int32_t used = 0;
  for (int32_t j = 1; j <= points.point_count; ++j)
    if (points.point_x[j] >= settings.range_low) ++used;
  print_free_line(points.point_count, " points in the histogram");
  print_free_line(used, " points used");

  const std::string name = trim_blanks(experiment_name) + ".bragg";
  OutputFile file = open_output_file(name, "");
  write_text_line(file, free_format_line(used, histogram_number, settings.scale, info.cell_volume));
  // A file format: the label and a 40-character name field, cut or padded.
  std::string title = experiment_name.substr(0, 40);
  title.resize(40, ' ');
  write_text_line(file, "Time I(obs) " + title);
  for (int32_t j = 1; j <= points.point_count; ++j)
    if (points.point_x[j] >= settings.range_low)
      write_text_line(file, free_format_line(points.point_x[j], points.point_y[j]));
  close_output_file(file);
}
