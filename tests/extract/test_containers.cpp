// The histogram container (scaling, order, variance test) and the reflection container
// (selection by data range, ascending order).

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "extract/extraction_containers.h"
#include "extract_test_support.h"

namespace {

DataContainer make_quietly(const std::vector<float>& x, const std::vector<float>& y) {
  StdoutCapture capture;
  DataContainer data = make_data_container(static_cast<int32_t>(x.size()), one_based<OneBased>(x), one_based<OneBased>(y));
  capture.text();
  return data;
}

TEST(DataContainer, ScalesLargestValueTo100AndPrintsTheScale) {
  StdoutCapture capture;
  const DataContainer data = make_data_container(3, one_based<OneBased, float>({1, 2, 3}), one_based<OneBased, float>({10, 40, 20}));
  const std::string console = capture.text();
  EXPECT_EQ(console, " scale = 2.5\n");
  ASSERT_EQ(data.point_count, 3);
  EXPECT_FLOAT_EQ(data.intensity[1], 25.0f);
  EXPECT_FLOAT_EQ(data.intensity[2], 100.0f);
  EXPECT_FLOAT_EQ(data.intensity[3], 50.0f);
  // Counting statistics of the scaled values, not scale² times the raw counts.
  for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(data.variance[j], data.intensity[j]);
}

TEST(DataContainer, ReversesUnlessTheLastAbscissaIsLarger) {
  struct Case {
    std::vector<float> x;
    std::vector<float> expected_x;
    float expected_first_intensity;
  };
  const std::vector<float> y = {50, 100, 25};
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 50},
      {{3, 2, 1}, {1, 2, 3}, 25},  // descending: stored reversed, intensity follows its point
      {{2, 1, 2}, {2, 1, 2}, 25},  // equal ends: reversed as well
  };
  for (const Case& c : cases) {
    const DataContainer data = make_quietly(c.x, y);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(data.x[j], c.expected_x[static_cast<size_t>(j - 1)]);
    EXPECT_FLOAT_EQ(data.intensity[1], c.expected_first_intensity);
  }
}

TEST(DataContainer, NoPointsGivesAnEmptyContainer) {
  StdoutCapture capture;
  const DataContainer data = make_data_container(0, OneBased<float>(), OneBased<float>());
  const std::string console = capture.text();
  EXPECT_EQ(data.point_count, 0);
  EXPECT_EQ(data.x.size(), 0);
  EXPECT_EQ(console, " scale = -2.938736e-37\n");
}

std::string console_of_bad_histogram(const std::vector<float>& y) {
  return console_of_stop([&] { make_data_container(3, one_based<OneBased, float>({1, 2, 3}), one_based<OneBased>(y)); });
}

TEST(DataContainerDeathTest, RejectsUnusableObservations) {
  struct Case {
    std::vector<float> y;
    const char* cause;
  };
  const Case cases[] = {
      {{5, 0, 7}, "negative or zero variance"},
      {{5, -1, 7}, "negative or zero variance"},
      {{5, std::numeric_limits<float>::quiet_NaN(), 7}, "negative or zero variance"},
      {{0, 0, 0}, "largest observed value is zero or negative"},
      {{-3, -1, -2}, "largest observed value is zero or negative"},
  };
  for (const Case& c : cases) {
    const std::string console = console_of_bad_histogram(c.y);
    EXPECT_NE(console.find(std::string(" ERROR in function make_data_container\n ") + c.cause + "\n"),
              std::string::npos)
        << console;
  }
}

TEST(DataContainerDeathTest, StopMessagesFollowTheScaleLine) {
  EXPECT_EQ(console_of_bad_histogram({4, 0, 2}),
            " scale = 25.0\n ERROR in function make_data_container\n negative or zero variance\n");
  EXPECT_EQ(console_of_bad_histogram({0, 0, 0}),
            " scale = Infinity\n ERROR in function make_data_container\n largest observed value is zero or negative\n");
}

TEST(ReflectionContainer, KeepsPositionsStrictlyInsideTheRangeInAscendingOrder) {
  std::vector<PeakSpec> ascending;
  for (int32_t e = 1; e <= 5; ++e) {
    const float f = static_cast<float>(e);
    ascending.push_back({1000.0f * f, 5.0f + f, 10.0f * f, 0.5f * f, e, 2 * e, -e});
  }
  std::vector<PeakSpec> descending(ascending.rbegin(), ascending.rend());
  for (const auto& peaks : {ascending, descending}) {
    const ReflectionContainer r = make_reflection_container(reflection_table(peaks), 1000, 5000, 1000, 3);
    ASSERT_EQ(r.kept_count, 3);  // the two on the range ends are dropped
    for (int32_t e = 1; e <= 3; ++e) {
      const float f = static_cast<float>(e + 1);
      EXPECT_EQ(r.position[e], 1000.0f * f);
      EXPECT_EQ(r.fwhm[e], 5.0f + f);
      EXPECT_EQ(r.intensity[e], 10.0f * f);
      EXPECT_EQ(r.lorentz[e], 0.5f * f);
      EXPECT_EQ(r.h[e], e + 1);
      EXPECT_EQ(r.k[e], 2 * (e + 1));
      EXPECT_EQ(r.l[e], -(e + 1));
    }
    EXPECT_EQ(r.max_neighbours, 3);
    EXPECT_EQ(r.weight_band[1].size(), 4);
    EXPECT_EQ(r.profile[1].size(), 1000);
  }
}

TEST(ReflectionContainer, EqualEndPositionsAreVisitedFromTheEnd) {
  const std::vector<PeakSpec> peaks = {{2000, 5, 1, 1, 1}, {3000, 5, 1, 1, 2}, {2000, 5, 1, 1, 3}};
  const ReflectionContainer r = make_reflection_container(reflection_table(peaks), 0, 9000, 1000, 1);
  ASSERT_EQ(r.kept_count, 3);
  EXPECT_EQ(r.h[1], 3);
  EXPECT_EQ(r.h[2], 2);
  EXPECT_EQ(r.h[3], 1);
}

TEST(ReflectionContainerDeathTest, NoKeptReflectionStopsWithItsCause) {
  // X-ray data and unsupported peak shapes leave every position at 0.
  const ReflectionContainer r =
      make_reflection_container(reflection_table({{0, 0}, {0, 0}}), 1000, 5000, 1000, 1);
  EXPECT_EQ(r.kept_count, 0);
  const std::string console = console_of_stop([&] { require_kept_reflections(r); });
  EXPECT_NE(console.find(" ERROR in function make_reflection_container\n"), std::string::npos);
  EXPECT_NE(console.find("no reflection lies inside the data range"), std::string::npos);
}

}  // namespace
