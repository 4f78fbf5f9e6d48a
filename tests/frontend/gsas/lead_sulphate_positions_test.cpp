// The peak model against a measured pattern: the Kα1 positions that the front end
// computes for the twenty strongest lead sulphate reflections (P n m a, the cell and
// profile of the published refinement) must stand on maxima of the measured counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "gsas/experiment_file.h"
#include "gsas/histogram_peak_model.h"
#include "gsas/listing_readers.h"
#include "gsas_test_support.h"
#include "powder/pattern_file.h"

namespace {

// The local maxima of the counts between low and high (degrees), each placed at the
// top of the parabola through it and its two neighbours.
std::vector<double> maxima_between(const powder::PowderPattern& p, double low, double high) {
  std::vector<double> tops;
  for (size_t i = 1; i + 1 < p.y.size(); ++i) {
    const double x = p.x[i];
    if (x < low || x > high) continue;
    const double y0 = p.y[i - 1], y1 = p.y[i], y2 = p.y[i + 1];
    if (!(y1 > y0 && y1 >= y2)) continue;
    const double curvature = y0 - 2.0 * y1 + y2;
    const double step = 0.5 * (p.x[i + 1] - p.x[i - 1]);
    tops.push_back(x + (curvature != 0.0 ? 0.5 * (y0 - y2) / curvature : 0.0) * step);
  }
  return tops;
}

struct Cell {
  double a = 0, b = 0, c = 0;
};

Cell orthorhombic_cell(const std::string& experiment_path) {
  Cell cell;
  for (const std::string& line : lines_of(read_file(experiment_path)))
    if (line.rfind("CRS1  ABC   ", 0) == 0) std::istringstream(line.substr(12)) >> cell.a >> cell.b >> cell.c;
  EXPECT_GT(cell.a * cell.b * cell.c, 0.0);
  return cell;
}

struct Reflection {
  int h, k, l;
  double area;              // Kα1 area in the refinement: intensity × Lp
  double position, width;   // degrees, the front end's Kα1 position and full width
};

std::string name(const Reflection& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%d %d %d", r.h, r.k, r.l);
  return text;
}

// Why a reflection's computed position may miss the maximum of the counts.
enum class Excuse {
  low_angle_asymmetry,  // axial divergence moves the top of a low-angle peak down
  merged_with_neighbour,  // a second reflection within a third of a width makes one top of the two
  shoulder_of_stronger,   // no top of its own: it sits on the flank of a stronger peak
};

struct Excused {
  const char* hkl;
  Excuse excuse;
};

TEST(LeadSulphatePositions, StrongestReflectionsStandOnMaximaOfTheMeasuredCounts) {
  const std::string folder = gsas_examples_directory();
  const std::string example = std::string(VANTREL_SOURCE_DIR) + "/examples/pbso4_xray";

  // The front end's peaks from the published experiment file.
  StdoutCapture capture;
  const ExperimentInfo info = read_experiment_file(folder + "/PBSO4X");
  const HistogramPeakModel model = histogram_peak_model(info, 1, ProfileModel::real);
  // The reflections of P m m m with the intensities of the fit of this pattern, for
  // their strength only.
  FrontEndDataset dataset = make_empty_dataset(1, 1);
  OneBased<float> refl_d;
  read_reflection_list(example + "/PBSO4X_reflist_1.lst", 1000, dataset.reflections, refl_d);
  capture.text();

  const Cell cell = orthorhombic_cell(folder + "/PBSO4X.EXP");
  const ReflectionTable& table = dataset.reflections;
  std::vector<Reflection> reflections;
  for (int32_t n = 1; n <= table.reflection_count; ++n) {
    const int h = table.refl_h[n], k = table.refl_k[n], l = table.refl_l[n];
    const double d = 1.0 / std::sqrt(h * h / (cell.a * cell.a) + k * k / (cell.b * cell.b) + l * l / (cell.c * cell.c));
    const ReflectionPeak peak = model_peak(model, static_cast<float>(d));
    reflections.push_back({h, k, l, static_cast<double>(table.refl_intensity[n]) * peak.lorentz,
                           peak.position / 1000.0, peak.fwhm / 1000.0});  // millidegrees to degrees
  }
  std::sort(reflections.begin(), reflections.end(),
            [](const Reflection& x, const Reflection& y) { return x.area > y.area; });
  ASSERT_GE(reflections.size(), 20u);

  const Excused excused[] = {
      {"1 1 1", Excuse::low_angle_asymmetry},
      {"1 1 3", Excuse::merged_with_neighbour},  // 1 2 2 lies 0.27 widths below it
      {"2 0 0", Excuse::shoulder_of_stronger},   // 0 1 1, three times stronger, 1.7 widths below
  };
  const powder::PowderPattern counts =
      powder::read_pattern_file(folder + "/PBSO4.XRA", powder::Abscissa::two_theta_degrees);
  int on_maximum = 0;
  for (size_t i = 0; i < 20; ++i) {
    const Reflection& r = reflections[i];
    const std::vector<double> tops = maxima_between(counts, r.position - r.width, r.position + r.width);
    // From the computed position to the nearest top, in widths.
    double offset = 0.0;
    for (size_t t = 0; t < tops.size(); ++t)
      if (t == 0 || std::fabs(tops[t] - r.position) < std::fabs(offset) * r.width)
        offset = (tops[t] - r.position) / r.width;
    const bool hit = !tops.empty() && std::fabs(offset) <= 0.2;
    on_maximum += hit;
    const Excused* excuse = nullptr;
    for (const Excused& e : excused)
      if (name(r) == e.hkl) excuse = &e;
    if (hit) {
      EXPECT_EQ(excuse, nullptr) << name(r) << " now stands on its maximum: its excuse is no longer needed";
      continue;
    }
    ASSERT_NE(excuse, nullptr) << name(r) << " at " << r.position << "° misses the nearest top ("
                               << tops.size() << " within a width) by " << offset << " widths";
    // The excuse must hold.
    switch (excuse->excuse) {
      case Excuse::low_angle_asymmetry:
        ASSERT_FALSE(tops.empty()) << name(r);
        EXPECT_LT(r.position, 30.0) << name(r);
        EXPECT_LT(offset, 0.0) << name(r);
        EXPECT_GT(offset, -0.4) << name(r);
        break;
      case Excuse::merged_with_neighbour: {
        bool merged = false;
        for (const Reflection& other : reflections)
          merged = merged || (&other != &r && other.area > 0.3 * r.area &&
                              std::fabs(other.position - r.position) < r.width / 3.0 &&
                              (other.position - r.position) * offset > 0.0);
        EXPECT_TRUE(merged) << name(r) << ": no neighbour on the side of its top";
        break;
      }
      case Excuse::shoulder_of_stronger: {
        EXPECT_TRUE(tops.empty()) << name(r) << ": it has a top of its own";
        bool stronger_near = false;
        for (const Reflection& other : reflections)
          stronger_near = stronger_near ||
                          (other.area > 2.0 * r.area && std::fabs(other.position - r.position) < 2.0 * r.width);
        EXPECT_TRUE(stronger_near) << name(r);
        break;
      }
    }
  }
  EXPECT_GE(on_maximum, 15);
}

}  // namespace
