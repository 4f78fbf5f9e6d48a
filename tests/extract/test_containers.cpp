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

TEST(DataContainer, EmptyBinsWeighLikeOneCount) {
  // Scale 2.5: one count is 2.5 on the scaled axis, and so is its variance. Counts
  // below one, an empty bin among them, get that variance; the intensity stays as
  // observed.
  const DataContainer data = make_quietly({1, 2, 3, 4, 5}, {0, 0.5f, 1, 1.5f, 40});
  const float expected_variance[] = {2.5f, 2.5f, 2.5f, 3.75f, 100.0f};
  for (int32_t j = 1; j <= 5; ++j) EXPECT_EQ(data.variance[j], expected_variance[j - 1]) << j;
  EXPECT_EQ(data.intensity[1], 0.0f);
  EXPECT_EQ(data.intensity[2], 1.25f);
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
      {{5, -1, 7}, "negative or zero variance"},
      {{5, -0.25f, 7}, "negative or zero variance"},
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
  EXPECT_EQ(console_of_bad_histogram({4, -2, 2}),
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

TEST(ReflectionContainer, ListingsOutOfOrderArePutInPositionOrder) {
  // h numbers the reflections in listing order. Reflections at one position keep the
  // order in which the listing reaches them going up in position: from its start when
  // the listing ends higher than it starts, from its end otherwise.
  struct Case {
    const char* listing;
    std::vector<float> positions;
    std::vector<int32_t> expected_h;
  };
  const Case cases[] = {
      {"two rising runs", {2000, 3000, 5000, 2500, 3000, 6000}, {1, 4, 2, 5, 3, 6}},
      {"two falling runs", {6000, 3000, 2000, 5000, 3000, 2500}, {3, 6, 5, 2, 4, 1}},
      {"equal ends", {2000, 3000, 2000}, {3, 1, 2}},
      {"scattered", {4000, 1500, 8000, 3000, 4000, 500}, {6, 2, 4, 5, 1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<PeakSpec> peaks;
    for (size_t i = 0; i < c.positions.size(); ++i) {
      const int32_t h = static_cast<int32_t>(i + 1);
      peaks.push_back({c.positions[i], 5.0f + static_cast<float>(h), 10.0f * static_cast<float>(h), 1.0f, h, -h, 0});
    }
    const ReflectionContainer r = make_reflection_container(reflection_table(peaks), 1000, 9000, 1000, 2);
    const int32_t dropped = c.listing == std::string("scattered") ? 1 : 0;  // the one at 500
    ASSERT_EQ(r.kept_count, static_cast<int32_t>(c.positions.size()) - dropped) << c.listing;
    for (int32_t e = 1; e <= r.kept_count; ++e) {
      const int32_t h = c.expected_h[static_cast<size_t>(e - 1 + dropped)];
      EXPECT_EQ(r.h[e], h) << c.listing << " entry " << e;
      // Every field travels with its reflection.
      EXPECT_EQ(r.k[e], -h);
      EXPECT_EQ(r.position[e], c.positions[static_cast<size_t>(h - 1)]);
      EXPECT_EQ(r.fwhm[e], 5.0f + static_cast<float>(h));
      EXPECT_EQ(r.intensity[e], 10.0f * static_cast<float>(h));
      if (e > 1) {
        EXPECT_LE(r.position[e - 1], r.position[e]);
      }
    }
  }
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
