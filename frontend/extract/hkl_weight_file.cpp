#include "extract/hkl_weight_file.h"

#include <cmath>
#include <cstdio>

#include "extract/reflection_groups.h"
#include "support/files.h"
#include "support/text.h"

namespace {

// Appends one fixed-width field. A value too wide for its field widens it, and then it
// would run into its neighbour: the reader separates fields by blanks, so one blank
// goes in front of a field that would otherwise touch the text before it.
template <class T>
void append_field(std::string& line, const char* format, T value) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  if (!line.empty() && line.back() != ' ' && text[0] != ' ') line.push_back(' ');
  line += text;
}

// The lines of every group: groups' values from band (one entry per group), Miller
// indices and intensities of the members from reflections.
void write_groups(std::FILE* file, const ReflectionContainer& reflections, const ReflectionGroups& groups,
                  const ReflectionContainer& band, double pattern_scale) {
  std::string line;
  for (int32_t g = 1; g <= groups.group_count; ++g) {
    const int32_t first = groups.first_member[g];
    const int32_t last = first + groups.member_count[g] - 1;
    // Summed from the first member on, so that a reflection on its own keeps its value
    // to the last bit, the sign of a zero included.
    double intensity = static_cast<double>(reflections.intensity[first]);
    for (int32_t i = first + 1; i <= last; ++i) intensity += static_cast<double>(reflections.intensity[i]);
    intensity *= pattern_scale;
    // The peak area is I·L, so the weight of the intensity I is L² times that of the area.
    const double root_weight = std::sqrt(band.weight_band[g][1]) * static_cast<double>(band.lorentz[g]);
    for (int32_t i = first; i <= last; ++i) {
      line.clear();
      append_field(line, "%5d", reflections.h[i]);
      append_field(line, "%5d", reflections.k[i]);
      append_field(line, "%5d", reflections.l[i]);
      append_field(line, "%14.5f", intensity);
      append_field(line, "%14.6f", root_weight);
      append_field(line, "%6d", g);
      for (int32_t m = 1; m <= band.max_neighbours; ++m) {
        line.push_back(' ');
        append_field(line, "%6.1f", weight_correlation(band, g, m));
      }
      line.push_back('\n');
      std::fputs(line.c_str(), file);
    }
  }
}

}  // namespace

double weight_correlation(const ReflectionContainer& r, int32_t i, int32_t m) {
  const int32_t j = i + m;
  if (j > r.kept_count) return 0.0;
  // A reflection with an empty window (or profile values that underflow) has a zero
  // diagonal weight: it carries no information, and its correlations would be 0/0.
  const double diagonals = r.weight_band[i][1] * r.weight_band[j][1];
  if (!(diagonals > 0.0) || !std::isfinite(diagonals)) return 0.0;
  return 100.0 * r.weight_band[i][m + 1] / std::sqrt(diagonals);
}

void write_hkl_weight(const std::string& file_name, const ReflectionContainer& r, const DataContainer& data,
                      double pattern_scale) {
  const ReflectionGroups groups = coincident_groups(r);
  // With every reflection a group of its own, the band of the container is the band of
  // the groups. Everything is computed before the file is opened, so that a run that
  // fails leaves an earlier file as it was.
  const bool all_single = groups.group_count == r.kept_count;
  const ReflectionContainer grouped = all_single ? ReflectionContainer{} : group_representatives(r, groups, data);
  const ReflectionContainer& band = all_single ? r : grouped;
  OutputFile file = open_output_file(trim_blanks(file_name), "");
  write_groups(file.get(), r, groups, band, pattern_scale);
  close_output_file(file);
}
