// Gaussian profiles, their windows on the histogram, and the band of the weight matrix.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "extract/extraction_containers.h"
#include "extract/peak_profiles.h"
#include "front_end_test_support.h"
#include "common/progress_line.h"
#include "terminal_runner.h"

namespace {

TEST(GaussianProfile, IsTheUnitAreaGaussianOfTheGivenWidth) {
  for (const float w : {0.75f, 3.0f, 40.0f}) {
    // Midpoint sum on a grid fine against the width, out to 8 widths on either side.
    const double step = w / 200.0;
    double area = 0.0;
    for (int i = -1600; i < 1600; ++i) area += gaussian_profile(static_cast<float>((i + 0.5) * step), w) * step;
    EXPECT_NEAR(area, 1.0, 1e-5) << "width " << w;
    EXPECT_NEAR(gaussian_profile(0.0f, w), 0.93943727f / w, 1e-7f / w);
    // Full width at half maximum.
    EXPECT_NEAR(gaussian_profile(w / 2, w) / gaussian_profile(0.0f, w), 0.5f, 1e-6f);
    EXPECT_EQ(gaussian_profile(-w / 3, w), gaussian_profile(w / 3, w));
  }
}

// Points at 0, 1, ..., 20 (index = x + 1).
DataContainer unit_grid() { return even_histogram(0.0f, 1.0f, 21, 2.0f); }

struct Window {
  int32_t first, last;
};

Window window_of(float position, float fwhm) {
  ReflectionContainer r = kept_reflections({{position, fwhm}}, 0);
  cal_profiles(r, unit_grid(), ProfileModel::gaussian);
  return {r.first_point[1], r.last_point[1]};
}

TEST(GaussianProfiles, WindowEdgesAndCutsAtTheHistogramEnds) {
  struct Case {
    float position, fwhm;
    Window expected;
  };
  const Case cases[] = {
      {10, 1, {8, 15}},     // edges 6 and 14: a point on the lower edge is out, on the upper edge in
      {10.5f, 1, {8, 15}},  // edges 6.5 and 14.5
      {1, 1, {1, 6}},       // cut at point 1
      {19, 1, {17, 21}},    // cut at the last point
      {10, 2.5f, {2, 21}},  // as wide as the data: all but the point on its lower edge
      {24, 1, {22, 21}},    // lower edge on the largest abscissa: empty
  };
  for (const Case& c : cases) {
    const Window w = window_of(c.position, c.fwhm);
    EXPECT_EQ(w.first, c.expected.first) << c.position << " " << c.fwhm;
    EXPECT_EQ(w.last, c.expected.last) << c.position << " " << c.fwhm;
  }
}

TEST(GaussianProfiles, ProfileValuesAreTheGaussianAtEachWindowPoint) {
  ReflectionContainer r = kept_reflections({{1.3f, 1.5f}}, 0);
  const DataContainer data = unit_grid();
  cal_profiles(r, data, ProfileModel::gaussian);
  EXPECT_FLOAT_EQ(r.window_low[1], 1.3f - 6.0f);
  EXPECT_FLOAT_EQ(r.window_high[1], 1.3f + 6.0f);
  ASSERT_EQ(r.first_point[1], 1);
  ASSERT_EQ(r.last_point[1], 8);
  // Cut at point 1 but not renormalised to the points that exist.
  for (int32_t a = 1; a <= 8; ++a) EXPECT_EQ(r.profile[1][a], gaussian_profile(1.3f - data.x[a], 1.5f));
}

TEST(GaussianProfiles, WindowsAreFoundWholeWhateverTheWindowBefore) {
  // In position order, but the second window starts below the first (broader peak),
  // and the third ends below the second (narrow peak after a broad one).
  ReflectionContainer r = kept_reflections({{10, 1}, {11, 2}, {12, 0.25f}}, 2);
  cal_profiles(r, unit_grid(), ProfileModel::gaussian);
  EXPECT_EQ(r.first_point[1], 8);  // edges 6 and 14 (index = x + 1)
  EXPECT_EQ(r.last_point[1], 15);
  EXPECT_EQ(r.first_point[2], 5);  // edges 3 and 19: x = 4 .. 19
  EXPECT_EQ(r.last_point[2], 20);
  EXPECT_EQ(r.first_point[3], 13);  // edges 11 and 13: x = 12, 13
  EXPECT_EQ(r.last_point[3], 14);
}

TEST(GaussianProfiles, WindowWiderThanTheProfileRoomGrowsIt) {
  const DataContainer data = even_histogram(0.0f, 0.01f, 5001, 1.0f);
  ReflectionContainer r = kept_reflections({{25.0f, 5.0f}}, 0);
  cal_profiles(r, data, ProfileModel::gaussian);
  const int32_t count = r.last_point[1] - r.first_point[1] + 1;
  EXPECT_EQ(count, 4000);
  ASSERT_GE(r.profile[1].size(), count);
  EXPECT_EQ(r.profile[1][count], gaussian_profile(25.0f - data.x[r.last_point[1]], 5.0f));
  cal_weight_band(r, data);
  EXPECT_GT(r.weight_band[1][1], 0.0);
}

TEST(GaussianProfiles, ADoubletIsTheFirstLinePlusTheRatioTimesTheSecond) {
  // Lines at 10 and 12 (or the second below the first), width 1, ratio 0.5: the window
  // runs from 4 widths below the lower line to 4 widths above the upper one.
  const DataContainer data = unit_grid();
  for (const float second : {12.0f, 8.0f}) {
    PeakSpec doublet{10.0f, 1.0f};
    doublet.position2 = second;
    doublet.ratio2 = 0.5f;
    ReflectionContainer r = kept_reflections({doublet}, 0);
    cal_profiles(r, data, ProfileModel::gaussian);
    const float low = second < 10.0f ? second : 10.0f, high = second > 10.0f ? second : 10.0f;
    EXPECT_EQ(r.window_low[1], low - 4.0f);
    EXPECT_EQ(r.window_high[1], high + 4.0f);
    EXPECT_EQ(data.x[r.first_point[1]], low - 3.0f);
    EXPECT_EQ(data.x[r.last_point[1]], high + 4.0f);
    for (int32_t a = 1; a <= r.last_point[1] - r.first_point[1] + 1; ++a) {
      const float x = data.x[r.first_point[1] + a - 1];
      EXPECT_FLOAT_EQ(r.profile[1][a], gaussian_profile(10.0f - x, 1.0f) + 0.5f * gaussian_profile(second - x, 1.0f));
    }
  }
}

TEST(GaussianProfiles, TheDoubletsAreaIsOnePlusTheRatio) {
  // On a grid fine against the width the profile sums to 1 + ratio: the intensity it
  // multiplies is that of the first line.
  const DataContainer data = even_histogram(0.0f, 0.01f, 3001, 1.0f);
  PeakSpec doublet{12.0f, 0.5f};
  doublet.position2 = 13.5f;
  doublet.ratio2 = 0.46f;
  ReflectionContainer r = kept_reflections({doublet, {20.0f, 0.5f}}, 1);
  cal_profiles(r, data, ProfileModel::gaussian);
  const auto area = [&](int32_t k) {
    double sum = 0.0;
    for (int32_t a = 1; a <= r.last_point[k] - r.first_point[k] + 1; ++a) sum += r.profile[k][a] * 0.01;
    return sum;
  };
  EXPECT_NEAR(area(1), 1.46, 1e-4);
  EXPECT_NEAR(area(2), 1.0, 1e-4);
}

TEST(GaussianProfilesDeathTest, StopsOnWindowsOutsideTheDataAndOnUnusableWidths) {
  struct Case {
    float position, fwhm;
    const char* cause;
  };
  const Case cases[] = {
      {10, -10, "reflection outside data range"},  // window 50 .. -30
      {30, -0.5f, "reflection outside data range"},
      {10, 0, "peak width zero, negative or not a number"},
      {10, -0.1f, "peak width zero, negative or not a number"},
      {10, std::numeric_limits<float>::quiet_NaN(), "peak width zero, negative or not a number"},
      {10, std::numeric_limits<float>::infinity(), "peak width zero, negative or not a number"},
      // Eight widths wider than the 20 of the data: a peak broader than the pattern.
      {10, 2.6f,
       "the peak of reflection 1 0 0 is 2.6 wide (FWHM): its window of 4 widths either side is wider than the "
       "whole data range, 0.0 to 20.0; check the profile coefficients of the histogram"},
  };
  for (const Case& c : cases) {
    const ChildStreams stop = streams_of_stop([&] {
      ReflectionContainer r = kept_reflections({{5, 1}, {c.position, c.fwhm}}, 1);
      cal_profiles(r, unit_grid(), ProfileModel::gaussian);
    });
    EXPECT_EQ(stop.err, std::string(" ERROR in subroutine cal_gaussian_profiles\n ") + c.cause + "\n")
        << c.position << " " << c.fwhm;
  }
}

// The full weight matrix by brute force: every reflection's Gaussian at every point of
// its window (lower edge excluded, upper edge included), summed over all points.
std::vector<std::vector<double>> full_weight_matrix(const ReflectionContainer& r, const DataContainer& data) {
  const int32_t n = r.kept_count;
  std::vector<std::vector<double>> w(static_cast<size_t>(n) + 1, std::vector<double>(static_cast<size_t>(n) + 1));
  auto value = [&](int32_t i, int32_t p) -> double {
    const float low = r.position[i] - 4.0f * r.fwhm[i], high = r.fwhm[i] * 4.0f + r.position[i];
    if (!(data.x[p] > low) || data.x[p] > high) return 0.0;
    return gaussian_profile(r.position[i] - data.x[p], r.fwhm[i]);
  };
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int32_t p = 1; p <= data.point_count; ++p) sum += value(i, p) * value(j, p) / data.variance[p];
      w[static_cast<size_t>(i)][static_cast<size_t>(j)] = sum;
    }
  return w;
}

// Widths that grow with position, as time-of-flight peaks do, on a histogram whose
// variances vary from point to point.
std::vector<PeakSpec> growing_peaks() {
  return {{12, 1.0f}, {14, 1.1f}, {15, 1.2f}, {19, 1.3f}, {30, 1.4f}, {31, 1.5f}, {33, 1.6f}, {34.5f, 1.7f}};
}

DataContainer varying_histogram() {
  std::vector<float> x, v;
  for (int32_t p = 0; p < 90; ++p) {
    x.push_back(0.5f * static_cast<float>(p));
    v.push_back(1.0f + 0.25f * static_cast<float>(p % 7));
  }
  return histogram(x, v);
}

// Two phases in one position order: broad peaks of one among narrow ones of the
// other, so that a window may start below the one before it, and a reflection may be
// coupled to a broad one further on but not to its next neighbour (the first and
// third, the fifth and seventh).
std::vector<PeakSpec> two_phase_peaks() {
  return {{10, 0.5f}, {13, 0.2f}, {14, 2.0f}, {16, 0.3f}, {25, 0.5f}, {27.75f, 0.15f}, {28, 1.5f}, {40, 0.4f}};
}

TEST(WeightBand, MatchesTheBruteForceMatrixWithinTheBand) {
  const DataContainer data = varying_histogram();
  for (const auto& peaks : {growing_peaks(), two_phase_peaks()}) {
    for (const int32_t max_neighbours : {0, 2, 7}) {
      ReflectionContainer r = kept_reflections(peaks, max_neighbours);
      cal_profiles(r, data, ProfileModel::gaussian);
      cal_weight_band(r, data);
      const auto w = full_weight_matrix(r, data);
      for (int32_t k = 1; k <= r.kept_count; ++k) {
        ASSERT_EQ(r.weight_band[k].size(), max_neighbours + 1);
        for (int32_t l = 1; l <= max_neighbours + 1; ++l) {
          const int32_t j = k + l - 1;
          const double expected = j <= r.kept_count ? w[static_cast<size_t>(k)][static_cast<size_t>(j)] : 0.0;
          EXPECT_DOUBLE_EQ(r.weight_band[k][l], expected)
              << "k " << k << " l " << l << " band " << max_neighbours << " peaks " << peaks.size();
        }
      }
    }
  }
}

TEST(WeightBand, NonOverlappingNeighboursAndEmptyWindowsGiveZero) {
  ReflectionContainer r = kept_reflections({{5, 1}, {15, 1}, {16, 1}, {24, 1}}, 3);
  const DataContainer data = unit_grid();
  cal_profiles(r, data, ProfileModel::gaussian);
  // Stale values must not survive: the band is cleared first.
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t l = 1; l <= 4; ++l) r.weight_band[k][l] = 99.0;
  cal_weight_band(r, data);
  EXPECT_GT(r.weight_band[1][1], 0.0);
  EXPECT_EQ(r.weight_band[1][2], 0.0);  // windows 1..9 and 11..19 do not meet
  EXPECT_EQ(r.weight_band[1][3], 0.0);
  EXPECT_GT(r.weight_band[2][2], 0.0);
  EXPECT_EQ(r.weight_band[3][3], 0.0);  // beyond the last reflection
  EXPECT_EQ(r.weight_band[4][1], 0.0);  // empty window
  EXPECT_EQ(r.weight_band[4][2], 0.0);
}

TEST(WeightBand, DescendingInputGivesTheSameBandAsAscending) {
  const DataContainer ascending_data = varying_histogram();
  std::vector<float> x, y;
  for (int32_t p = ascending_data.point_count; p >= 1; --p) {
    x.push_back(ascending_data.x[p]);
    y.push_back(ascending_data.intensity[p]);
  }
  StdoutCapture capture;
  std::vector<float> ascending_x(x.rbegin(), x.rend()), ascending_y(y.rbegin(), y.rend());
  const DataContainer from_descending = make_data_container(dump_points(x, y), PointVariance::scaled_count);
  const DataContainer from_ascending =
      make_data_container(dump_points(ascending_x, ascending_y), PointVariance::scaled_count);
  capture.text();

  const std::vector<PeakSpec> peaks = growing_peaks();
  std::vector<PeakSpec> reversed(peaks.rbegin(), peaks.rend());
  ReflectionContainer a = make_reflection_container(reflection_table(peaks), 0.0f, 44.5f, 1000, 4);
  ReflectionContainer d = make_reflection_container(reflection_table(reversed), 0.0f, 44.5f, 1000, 4);
  for (auto [r, data] : {std::pair{&a, &from_ascending}, std::pair{&d, &from_descending}}) {
    cal_profiles(*r, *data, ProfileModel::gaussian);
    cal_weight_band(*r, *data);
  }
  ASSERT_EQ(a.kept_count, 8);
  ASSERT_EQ(d.kept_count, 8);
  for (int32_t k = 1; k <= 8; ++k) {
    EXPECT_EQ(d.position[k], a.position[k]);
    EXPECT_EQ(d.first_point[k], a.first_point[k]);
    for (int32_t l = 1; l <= 5; ++l) EXPECT_EQ(d.weight_band[k][l], a.weight_band[k][l]);
  }
  EXPECT_GT(a.weight_band[1][2], 0.0);
}

// The step reports to a progress line begun by its caller, and the line leaves the
// results as they are and the terminal as it was.
TEST(ProfileStepProgress, CountsBothLoopsAndIsErasedAfterwards) {
  const DataContainer data = varying_histogram();
  ReflectionContainer quiet = kept_reflections(growing_peaks(), 2);
  cal_profiles(quiet, data, ProfileModel::gaussian);
  cal_weight_band(quiet, data);

  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  ReflectionContainer shown = kept_reflections(growing_peaks(), 2);
  begin_progress_on(terminal, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  cal_profiles(shown, data, ProfileModel::gaussian);
  cal_weight_band(shown, data);
  end_progress();
  const std::string n = std::to_string(shown.kept_count);
  std::rewind(terminal);
  std::string bytes;
  for (int c; (c = std::fgetc(terminal)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(terminal);
  for (const std::string& text : {"peak profiles 0 of " + n, "peak profiles " + std::to_string(shown.kept_count - 1) +
                                      " of " + n, "weight band 0 of " + n})
    EXPECT_NE(bytes.find(text), std::string::npos) << text << " in " << bytes;
  EXPECT_TRUE(screen_lines(bytes).empty()) << bytes;

  for (int32_t k = 1; k <= quiet.kept_count; ++k)
    for (int32_t l = 1; l <= 3; ++l) EXPECT_EQ(shown.weight_band[k][l], quiet.weight_band[k][l]);

  // A step quicker than the first drawing shows nothing at all.
  std::FILE* untouched = std::tmpfile();
  begin_progress_on(untouched, std::chrono::hours(1), std::chrono::milliseconds(0));
  cal_profiles(shown, data, ProfileModel::gaussian);
  cal_weight_band(shown, data);
  end_progress();
  EXPECT_EQ(std::ftell(untouched), 0L);
  std::fclose(untouched);
}

}  // namespace
