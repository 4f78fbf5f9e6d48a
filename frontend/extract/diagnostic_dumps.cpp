#include "extract/diagnostic_dumps.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "support/files.h"
#include "support/fortran_output.h"

namespace {

// The dump's reals: mantissa between 0.1 and 1, 5 digits, 10 characters. A negative
// value needs one character more; it widens the field instead of becoming stars, so
// that no value of the dump is lost.
std::string dump_real(float value) { return exponent_notation(value, std::signbit(value) ? 11 : 10, 5); }

}  // namespace

void write_reflection_dump(const ReflectionTable& t) {
  OutputFile file = open_output_file("testout", ".hkl");
  write_text_line(file, free_format_line(t.reflection_count));
  for (int32_t i = 1; i <= t.reflection_count; ++i) {
    // The counter runs down, so the last reflection of the table is number 1.
    std::fprintf(file.get(), "%5d%3d %3d %3d %s %s %s %s\n", t.reflection_count + 1 - i, t.refl_h[i], t.refl_k[i],
                 t.refl_l[i], dump_real(t.refl_intensity[i]).c_str(),
                 dump_real(t.refl_position[i]).c_str(), dump_real(t.refl_fwhm[i]).c_str(),
                 dump_real(t.refl_lorentz[i]).c_str());
  }
  close_output_file(file);
}

void write_histogram_dump(const HistogramPoints& points) {
  OutputFile file = open_output_file("testout", ".bragg");
  write_text_line(file, free_format_line(points.point_count));
  for (int32_t j = 1; j <= points.point_count; ++j)
    write_text_line(file, free_format_line(points.point_x[j], points.point_y[j]));
  close_output_file(file);
}
