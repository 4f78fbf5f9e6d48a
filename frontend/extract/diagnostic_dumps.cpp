#include "extract/diagnostic_dumps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extract/free_form.h"
#include "gsas/platform.h"

std::string exponent_field(float value, int width, int digits) {
  std::string text;
  if (!std::isfinite(value)) {
    text = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  } else {
    // printf rounds to the right number of significant digits in the form d.dddde±x;
    // moving the point one place left gives the mantissa 0.ddddd and one more in the
    // exponent. Zero stays 0.00000E+00.
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string figures;
    for (; *p != 'e'; ++p)
      if (*p != '.') figures.push_back(*p);
    const int exponent = std::atoi(p + 1) + (value != 0.0f ? 1 : 0);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    const std::string sign = negative ? "-" : "";
    text = sign + "0." + figures + tail;
    if (static_cast<int>(text.size()) > width) text = sign + "." + figures + tail;
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

void write_reflection_dump(const ReflectionTable& t) {
  const char* const name = "testout.hkl";
  std::FILE* file = open_output_file("testout", ".hkl");
  std::fprintf(file, "%s\n", free_form(t.reflection_count).c_str());
  for (int32_t i = 1; i <= t.reflection_count; ++i) {
    // The counter runs down, so the last reflection of the table is number 1.
    std::fprintf(file, "%5d%3d %3d %3d %s %s %s %s\n", t.reflection_count + 1 - i, t.refl_h[i], t.refl_k[i],
                 t.refl_l[i], exponent_field(t.refl_intensity[i], 10, 5).c_str(),
                 exponent_field(t.refl_position[i], 10, 5).c_str(), exponent_field(t.refl_fwhm[i], 10, 5).c_str(),
                 exponent_field(t.refl_lorentz[i], 10, 5).c_str());
  }
  close_output_file(file, name);
}

void write_histogram_dump(const HistogramPoints& points) {
  const char* const name = "testout.bragg";
  std::FILE* file = open_output_file("testout", ".bragg");
  std::fprintf(file, "%s\n", free_form(points.point_count).c_str());
  for (int32_t j = 1; j <= points.point_count; ++j)
    std::fprintf(file, "%s%s\n", free_form(points.point_x[j]).c_str(), free_form(points.point_y[j]).c_str());
  close_output_file(file, name);
}
