// The calculated pattern, its least-squares scale, and calculated_pattern.txt.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "extract/calculated_pattern.h"
#include "extract/peak_profiles.h"
#include "front_end_test_support.h"

namespace {

using CalculatedPattern = ScratchDirectory;

const std::vector<PeakSpec> three_peaks = {{8.0f, 1.5f, 40.0f, 0.5f}, {10.0f, 1.6f, 10.0f, 2.0f},
                                           {20.0f, 1.7f, 25.0f, 1.0f}};

// Observed values that are not a multiple of the peaks, and never zero.
DataContainer observed(float variance_factor) {
  std::vector<float> x, y, v;
  for (int32_t p = 0; p < 31; ++p) {
    x.push_back(static_cast<float>(p));
    y.push_back(5.0f + static_cast<float>((p * 37) % 11));
    v.push_back(variance_factor * y.back());
  }
  DataContainer data = histogram(x, v);
  data.intensity = one_based<OneBased>(y);
  return data;
}

// Profiles of the kept reflections on the data, ready for the pattern.
ReflectionContainer profiled(const std::vector<PeakSpec>& peaks, const DataContainer& data) {
  ReflectionContainer r = kept_reflections(peaks, 2);
  cal_profiles(r, data, ProfileModel::gaussian);
  return r;
}

// The pattern by its definition: Σ I·L·P(x) over the peaks whose window holds x, in
// reflection order, and the closed-form scale Σ c·y / Σ c².
struct Expected {
  std::vector<float> calc;
  float scale;
};

Expected by_definition(const std::vector<PeakSpec>& peaks, const DataContainer& data) {
  Expected e;
  double cy = 0.0, cc = 0.0;
  for (int32_t p = 1; p <= data.point_count; ++p) {
    float c = 0.0f;
    for (const PeakSpec& peak : peaks) {
      const float low = peak.position - 4.0f * peak.fwhm, high = peak.fwhm * 4.0f + peak.position;
      if (data.x[p] > low && data.x[p] <= high)
        c = c + peak.intensity * peak.lorentz * gaussian_profile(peak.position - data.x[p], peak.fwhm);
    }
    e.calc.push_back(c);
    cy += static_cast<double>(c) * data.intensity[p];
    cc += static_cast<double>(c) * c;
  }
  e.scale = static_cast<float>(static_cast<float>(cy) / cc);
  return e;
}

TEST_F(CalculatedPattern, ScaleIsTheUnweightedLeastSquaresScale) {
  const DataContainer data = observed(1.0f);
  const float scale = cal_pattern(profiled(three_peaks, data), data, "calculated_pattern.txt");
  const Expected e = by_definition(three_peaks, data);
  EXPECT_EQ(scale, e.scale);

  // Unweighted: the variances do not enter. Linear: doubling every intensity halves it.
  const DataContainer noisier = observed(7.0f);
  EXPECT_EQ(cal_pattern(profiled(three_peaks, noisier), noisier, "calculated_pattern.txt"), scale);
  std::vector<PeakSpec> doubled = three_peaks;
  for (PeakSpec& p : doubled) p.intensity *= 2.0f;
  EXPECT_NEAR(cal_pattern(profiled(doubled, data), data, "calculated_pattern.txt"), scale / 2.0f, 1e-6f * scale);
}

TEST_F(CalculatedPattern, FileHoldsEveryPointWithTheScaledPattern) {
  const DataContainer data = observed(1.0f);
  const float scale = cal_pattern(profiled(three_peaks, data), data, "calculated_pattern.txt   ");
  const Expected e = by_definition(three_peaks, data);
  const std::vector<std::string> lines = read_lines("calculated_pattern.txt");
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0], " 31 unknown");  // a container made by hand has no unit
  for (int32_t p = 1; p <= 31; ++p) {
    const std::vector<std::string> fields = split_fields(lines[static_cast<size_t>(p)]);
    ASSERT_EQ(fields.size(), 2u) << lines[static_cast<size_t>(p)];
    EXPECT_EQ(std::strtof(fields[0].c_str(), nullptr), data.x[p]);
    const double expected = static_cast<double>(e.calc[static_cast<size_t>(p - 1)]) * scale;
    EXPECT_EQ(std::strtod(fields[1].c_str(), nullptr), expected) << "point " << p;
  }
  // Points 0 and 1 lie below every window; point 30 above.
  EXPECT_EQ(split_fields(lines[1])[1], "0.0");
  EXPECT_EQ(split_fields(lines[31])[1], "0.0");
}

TEST_F(CalculatedPattern, DescendingHistogramIsWrittenAscending) {
  std::vector<float> x, y;
  for (int32_t p = 30; p >= 0; --p) {
    x.push_back(static_cast<float>(p));
    y.push_back(5.0f + static_cast<float>((p * 37) % 11));
  }
  StdoutCapture capture;
  const DataContainer data = make_data_container(dump_points(x, y), PointVariance::scaled_count);
  capture.text();
  cal_pattern(profiled(three_peaks, data), data, "calculated_pattern.txt");
  const std::vector<std::string> lines = read_lines("calculated_pattern.txt");
  ASSERT_EQ(lines.size(), 32u);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(std::strtof(split_fields(lines[i])[0].c_str(), nullptr), static_cast<float>(i - 1));
}

TEST_F(CalculatedPattern, StopsWhenNoScaleCanBeFitted) {
  const DataContainer data = observed(1.0f);
  std::vector<PeakSpec> silent = three_peaks;
  for (PeakSpec& p : silent) p.intensity = 0.0f;
  // Peaks between points spaced far wider than their windows: every window is empty.
  const DataContainer sparse = histogram({0.0f, 100.0f, 200.0f}, {1.0f, 1.0f, 1.0f});
  const std::vector<PeakSpec> between = {{50.0f, 1.0f}, {150.0f, 1.0f}};
  using Case = std::pair<const std::vector<PeakSpec>*, const DataContainer*>;
  for (const auto& [peaks, d] : {Case{&silent, &data}, Case{&between, &sparse}}) {
    const ChildStreams stop =
        streams_of_stop([&] { cal_pattern(profiled(*peaks, *d), *d, "calculated_pattern.txt"); });
    EXPECT_EQ(stop.out, "");
    EXPECT_EQ(stop.err,
              " ERROR in subroutine cal_pattern\n"
              " calculated pattern is zero at every point, so no scale can be fitted\n");
  }
  EXPECT_FALSE(std::filesystem::exists("calculated_pattern.txt"));
}

TEST_F(CalculatedPattern, APatternOfDoubletsScalesToTheIntensitiesOfTheirFirstLines) {
  // Observed: Kα1 peaks of areas I·L and Kα2 peaks of half that, as a laboratory tube
  // gives them. With the doublets modelled, the intensities need no rescaling.
  std::vector<PeakSpec> peaks = {{6.0f, 0.3f, 40.0f, 2.0f}, {9.0f, 0.35f, 10.0f, 1.5f}, {14.0f, 0.4f, 25.0f, 1.0f}};
  for (PeakSpec& p : peaks) {
    p.position2 = p.position * 1.01f;
    p.ratio2 = 0.5f;
  }
  std::vector<float> x, y;
  for (int32_t i = 0; i < 2000; ++i) {
    x.push_back(0.01f * static_cast<float>(i));
    double sum = 0.0;
    for (const PeakSpec& p : peaks)
      sum += p.intensity * p.lorentz *
             (gaussian_profile(p.position - x.back(), p.fwhm) + 0.5f * gaussian_profile(p.position2 - x.back(), p.fwhm));
    y.push_back(static_cast<float>(sum));
  }
  DataContainer data = histogram(x, std::vector<float>(x.size(), 1.0f));
  data.intensity = one_based<OneBased>(y);
  ReflectionContainer r = kept_reflections(peaks, 2);
  cal_profiles(r, data, ProfileModel::gaussian);
  EXPECT_NEAR(cal_pattern(r, data, "calculated_pattern.txt"), 1.0f, 1e-5f);
  // Without the second lines the fitted scale takes up the missing Kα2 intensity.
  for (int32_t k = 1; k <= r.kept_count; ++k) r.ratio2[k] = 0.0f;
  cal_profiles(r, data, ProfileModel::gaussian);
  EXPECT_GT(cal_pattern(r, data, "calculated_pattern.txt"), 1.3f);
}

}  // namespace
