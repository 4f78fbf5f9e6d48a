/*
 * Writes a synthetic time-of-flight experiment as three text files: the experiment file, a
 * histogram dump and a reflection list. All three are derived from one GsasFixture, so instrument
 * constants, peaks and reflections agree. The histogram is computed by adding a Gaussian for each
 * reflection to a flat background, at the position and width given by fixture_position and
 * fixture_fwhm. The three writers do not depend on each other's output, so their order is free.
 */
#include "gsas_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// In µs per Å: d = 1.5 lies at 15000 µs, the end of the default range. The ICONS card and the
// computed peaks both use this constant, so they cannot drift apart.
const double difc = 10000.0;

void write_lines(const std::string& name, const std::vector<std::string>& lines) {
  std::FILE* file = std::fopen(name.c_str(), "w");
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

// All arguments are doubles, so patterns may use only floating conversions; whole numbers are
// printed with %.0f. Arguments the pattern does not use are ignored, and text beyond 199
// characters is cut.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0, double d = 0) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b, c, d);
  return text;
}

// An 80-column card: key in columns 1-12, values from column 13.
std::string card(const std::string& key, const std::string& values) {
  // Resizing pads a short line with blanks and cuts a long one at column 80.
  std::string line = key + values;
  line.resize(80, ' ');
  return line;
}

void write_experiment_file(const GsasFixture& f) {
  // The keys below fill their 12 columns only when the histogram number has one digit; a second
  // digit would shift the values.
  const std::string n = std::to_string(f.histogram);
  write_lines(f.experiment + ".EXP",
              {
                  card("     VERSION", " hand-made time-of-flight experiment for the tests"),
                  card(" EXPR  HTYP1", "  PNT"),
                  card(" EXPR  NHST ", "    1"),
                  card("CRS1  CELVOL", "   1234.500"),
                  card("HAP1 " + n + "PRCF  ", format("    %.0f   12   0.00100", f.peak_shape)),
                  card("HAP1 " + n + "PRCF 1", "  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00"),
                  card("HAP1 " + n + "PRCF 2", format("  %.6E  %.6E  0.000000E+00  0.000000E+00",
                                                      f.gaussian_variance, f.gaussian_variance_per_d2)),
                  card("HAP1 " + n + "PRCF 3", "  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00"),
                  card("HST  " + n + " ICONS", format("  %.3f  0.000  0.000", difc)),
                  card("HST  " + n + "HSCALE", "  1.000000E+00"),
                  card("HST  " + n + "BNKPAR", "  1.500000  90.0000"),
                  card("HST  " + n + " TRNGE", format("  %.3f  %.3f", 1000.0 * f.first_ms, 1000.0 * f.last_ms)),
              });
}

// A unit-area Gaussian of the given full width at half maximum.
double gaussian(double distance, double fwhm) {
  // Inverts the factor √(8 ln 2) ≈ 2.355 that fixture_fwhm applies: a width of 20 µs gives σ ≈
  // 8.49 µs.
  const double sigma = fwhm / std::sqrt(8.0 * std::log(2.0));
  return std::exp(-0.5 * distance * distance / (sigma * sigma)) / (sigma * std::sqrt(2.0 * M_PI));
}

void write_histogram_listing(const GsasFixture& f) {
  std::vector<std::string> lines = {" Stand-in histogram dump", " Histogram " + std::to_string(f.histogram), "",
                                    f.list_sigma ? " RecNo      TOF(ms)        Iobs          Sigma"
                                                 : " RecNo      TOF(ms)        Iobs"};
  const int count = f.point_count;
  // The defaults give 10000 / 2000 = 5 µs. At least two points are needed, or the divisor is zero.
  const double step = 1000.0 * (f.last_ms - f.first_ms) / (count - 1);  // µs
  // Each peak is added over the points within 12 widths of it, in reflection order:
  // beyond, its value (below 1e-170 of its height) would not change the sums.
  std::vector<double> y(static_cast<size_t>(count), 20.0);  // background
  for (const FixtureReflection& r : f.reflections) {
    const double d = r.d;
    const double fwhm = fixture_fwhm(f, d);
    const double lorentz = d * d * d * d * std::sin(45.0 * M_PI / 180.0);
    const double centre = (fixture_position(d) - 1000.0 * f.first_ms) / step;
    const double reach = 12.0 * fwhm / step;
    // For d = 0.62 with the defaults, the centre is index 240 and the reach about 29.7, so points
    // 210 to 270 are summed. A peak far outside the range leaves from above to, and the loop does
    // nothing.
    const int from = std::max(0, static_cast<int>(std::floor(centre - reach)));
    const int to = std::min(count - 1, static_cast<int>(std::ceil(centre + reach)));
    for (int p = from; p <= to; ++p) {
      const double tof = 1000.0 * f.first_ms + step * p;
      y[static_cast<size_t>(p)] += r.multiplicity * r.intensity * lorentz * gaussian(tof - fixture_position(d), fwhm) * 0.01;
    }
  }
  std::vector<std::string> data;
  for (int p = 0; p < count; ++p) {
    // Only the order of listing changes; each point keeps its own abscissa and value, and the
    // record number still runs from 1. With 2001 points, swapped halves list indices 1000 to 2000,
    // then 0 to 999. Descending order wins if both flags are set.
    const int listed = f.descending_points ? count - 1 - p : f.halves_swapped ? (p + count / 2) % count : p;
    const double tof = 1000.0 * f.first_ms + step * listed;  // µs
    double value = y[static_cast<size_t>(listed)];
    // The tolerance absorbs the rounding of the float member and is far below the default step of
    // 0.005 ms.
    if (f.zero_count_at_ms >= 0.0f && std::fabs(tof / 1000.0 - f.zero_count_at_ms) < 1e-6) value = f.set_count;
    if (!f.list_sigma) {
      data.push_back(format("%8.0f %11.5f %12.3f", p + 1, tof / 1000.0, value));
      continue;
    }
    const double count = std::round(value);
    // A count of 0 gets the deviation 1 / intensity_divisor, never zero.
    std::string sigma = format("%15.9g", std::sqrt(std::max(count, 1.0)) / f.intensity_divisor);
    if (f.sigma_text_at_ms >= 0.0f && std::fabs(tof / 1000.0 - f.sigma_text_at_ms) < 1e-6) sigma = " " + f.sigma_text;
    data.push_back(format("%8.0f %11.5f %15.9g", p + 1, tof / 1000.0, count / f.intensity_divisor) + sigma);
  }
  lines.insert(lines.end(), data.begin(), data.end());
  lines.push_back("");
  lines.push_back(" End of histogram dump");
  write_lines(f.experiment + "_hstdmp_" + std::to_string(f.histogram) + ".lst", lines);
}

void write_reflection_listing(const GsasFixture& f) {
  std::vector<std::string> lines = {" Stand-in reflection list", "",
                                    "  Iref  h  k  l    mult  code    d-space        Fsq"};
  const int count = static_cast<int>(f.reflections.size());
  for (int i = 0; i < count; ++i) {
    const FixtureReflection& r = f.reflections[static_cast<size_t>(f.descending_reflections ? count - 1 - i : i)];
    // The reflection number has five columns; past 99999 it starts again from 0, which
    // does no harm, since any number marks a data line.
    char text[200];
    std::snprintf(text, sizeof text, "%5d %3d%3d%3d %7.1f %5d %10.6f %12.4f", (i + 1) % 100000, r.h, r.k, r.l,
                  static_cast<double>(r.multiplicity), 1, static_cast<double>(r.d), static_cast<double>(r.intensity));
    lines.push_back(text);
    // The repeated header falls inside the list: with 10 reflections it follows the sixth.
    if (i == count / 2) lines.push_back(" Iref  h  k  l    mult  code    d-space        Fsq");
  }
  write_lines(f.experiment + "_reflist_" + std::to_string(f.histogram) + ".lst", lines);
}

}  // namespace

// With the default variance, d = 1 gives √(5.545 · 72) ≈ 20 µs.
double fixture_fwhm(const GsasFixture& fixture, double d) {
  return std::sqrt(8.0 * std::log(2.0) * (fixture.gaussian_variance + fixture.gaussian_variance_per_d2 * d * d));
}

double fixture_position(double d) { return difc * d; }

// Reflections 2 and 3 lie at d = 0.70 and 0.7005. With the default range, positions from index 23
// on fall beyond the last point. The indices must stay unique because the reader stops on a
// repeated reflection.
std::vector<FixtureReflection> standard_reflections(int count) {
  std::vector<FixtureReflection> reflections;
  for (int i = 0; i < count; ++i) {
    // Pairs 5 µs apart (well within one peak width), the pairs 800 µs apart: strong
    // correlations within a pair, none between pairs.
    const float d = 0.62f + 0.04f * static_cast<float>(i / 2 * 2) + 0.0005f * static_cast<float>(i % 2);
    // Every h k l once: h and k repeat every 12 reflections, l grows by 4 each time.
    reflections.push_back({i % 4 + 1, (i / 4) % 3, (i % 2 ? 2 : 0) + 4 * (i / 12), d, 2.0f + static_cast<float>(i % 3) * 2.0f,
                           500.0f + 150.0f * static_cast<float>((i * 7) % 5)});
  }
  return reflections;
}

void write_gsas_fixture(const GsasFixture& fixture) {
  write_experiment_file(fixture);
  write_histogram_listing(fixture);
  write_reflection_listing(fixture);
}
