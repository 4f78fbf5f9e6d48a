#include "extract/hkl_weight_file.h"

#include <cmath>
#include <cstdio>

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

void write_hkl_weight(const std::string& file_name, const ReflectionContainer& r, double pattern_scale) {
  const std::string name = trim_blanks(file_name);
  OutputFile file = open_output_file(name, "");
  std::string line;
  for (int32_t i = 1; i <= r.kept_count; ++i) {
    line.clear();
    append_field(line, "%5d", r.h[i]);
    append_field(line, "%5d", r.k[i]);
    append_field(line, "%5d", r.l[i]);
    append_field(line, "%14.5f", static_cast<double>(r.intensity[i]) * pattern_scale);
    // The peak area is I·L, so the weight of the intensity I is L² times that of the area.
    append_field(line, "%14.6f", std::sqrt(r.weight_band[i][1]) * static_cast<double>(r.lorentz[i]));
    append_field(line, "%6d", i);
    for (int32_t m = 1; m <= r.max_neighbours; ++m) {
      line.push_back(' ');
      append_field(line, "%6.1f", weight_correlation(r, i, m));
    }
    line.push_back('\n');
    std::fputs(line.c_str(), file.get());
  }
  close_output_file(file);
}
