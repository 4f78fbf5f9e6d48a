/*
 * Brings a histogram's data range to the scale of point_x and writes the points from its low end
 * upward to a text file. The points are passed over twice, first to count them, because the count
 * stands in the file's first line, then to write them. Both passes must apply the same test, or
 * that count would not match the lines below it.
 */
#include "gsas/bragg_file.h"

#include "support/abscissa_units.h"
#include "support/files.h"
#include "support/fortran_output.h"
#include "support/text.h"

DataRange data_range_on_abscissa(const HistogramSettings& settings) {
  if (!is_constant_wavelength(settings))
    return {static_cast<float>(settings.range_low * abscissa_per_microsecond),
            static_cast<float>(settings.range_high * abscissa_per_microsecond)};
  return {static_cast<float>(settings.range_low * abscissa_per_degree),
          static_cast<float>(settings.range_high * abscissa_per_degree)};
}

void write_bragg_file(const std::string& experiment_name, int32_t histogram_number, const ExperimentInfo& info,
                      const HistogramPoints& points) {
  // A histogram number the experiment lacks gives all-zero settings, so range and scale are then
  // 0.
  const HistogramSettings& settings = histogram_settings(info, histogram_number);
  const DataRange range = data_range_on_abscissa(settings);
  print_free_line("Min and max x are", range.low, range.high);
  int32_t used = 0;
  for (int32_t j = 1; j <= points.point_count; ++j)
    if (points.point_x[j] >= range.low) ++used;
  print_free_line(points.point_count, " points in the histogram");
  print_free_line(used, " points used");

  const std::string name = trim_blanks(experiment_name) + ".bragg";
  OutputFile file = open_output_file(name, "");
  write_text_line(file, free_format_line(used, histogram_number, settings.scale, info.cell_volume));
  // A file format: the label and a 40-character name field, cut or padded.
  std::string title = experiment_name.substr(0, 40);
  // Only pads, since substr has already cut: a 3-character name gets 37 blanks.
  title.resize(40, ' ');
  write_text_line(file, "Time I(obs) " + title);
  for (int32_t j = 1; j <= points.point_count; ++j)
    if (points.point_x[j] >= range.low)
      write_text_line(file, free_format_line(points.point_x[j], points.point_y[j]));
  close_output_file(file);
}
