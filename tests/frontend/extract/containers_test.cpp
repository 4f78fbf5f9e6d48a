// The histogram container (scaling, order, variance test) and the reflection container
// (selection by data range, ascending order).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "extract/extraction_containers.h"
#include "front_end_test_support.h"

namespace {

DataContainer make_quietly(const HistogramPoints& points, PointVariance model, std::string* console = nullptr) {
  StdoutCapture capture;
  DataContainer data = make_data_container(points, model);
  const std::string text = capture.text();
  if (console != nullptr) *console = text;
  return data;
}

TEST(DataContainer, ScalesLargestValueTo100AndPrintsTheScale) {
  std::string console;
  const DataContainer data =
      make_quietly(dump_points({1, 2, 3}, {10, 40, 20}), PointVariance::scaled_count, &console);
  EXPECT_EQ(console, " scale = 2.5\n");
  ASSERT_EQ(data.point_count, 3);
  EXPECT_FLOAT_EQ(data.intensity[1], 25.0f);
  EXPECT_FLOAT_EQ(data.intensity[2], 100.0f);
  EXPECT_FLOAT_EQ(data.intensity[3], 50.0f);
  // The scaled values taken for counts: their variance is the scaled value itself,
  // not scale² times the raw count.
  for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(data.variance[j], data.intensity[j]);
}

TEST(DataContainer, ReversesUnlessTheLastAbscissaIsLarger) {
  struct Case {
    std::vector<float> x;
    std::vector<float> expected_x;
    float expected_first_intensity;
    float expected_first_variance;  // (2 · σ)² of the point that comes first
  };
  const std::vector<float> y = {25, 50, 12.5f};
  const std::vector<float> sigma = {1, 2, 3};
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 50, 4},
      {{3, 2, 1}, {1, 2, 3}, 25, 36},  // descending: stored reversed, intensity and σ follow their point
      {{2, 1, 2}, {2, 1, 2}, 25, 36},  // equal ends: reversed as well
  };
  for (const Case& c : cases) {
    const DataContainer data = make_quietly(dump_points(c.x, y, sigma), PointVariance::listed_sigma);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(data.x[j], c.expected_x[static_cast<size_t>(j - 1)]);
    EXPECT_FLOAT_EQ(data.intensity[1], c.expected_first_intensity);
    EXPECT_FLOAT_EQ(data.variance[1], c.expected_first_variance);
  }
}

TEST(DataContainer, NoPointsGivesAnEmptyContainer) {
  std::string console;
  const DataContainer data = make_quietly(dump_points({}, {}), PointVariance::listed_sigma, &console);
  EXPECT_EQ(data.point_count, 0);
  EXPECT_EQ(data.x.size(), 0);
  EXPECT_EQ(console, " scale = -2.938736e-37\n");
}

// The variance of a point on the data scale is (scale · σ)², so it follows how well the
// point was measured, not how the pattern was normalised: the same counts and standard
// deviations divided by 1000 (a pattern normalised by its incident spectrum) give the
// same variances.
TEST(DataContainer, ListedStandardDeviationsGiveTheVarianceOnTheDataScale) {
  const std::vector<float> x = {1, 2, 3, 4};
  const std::vector<float> counts = {400, 100, 1600, 0};
  const std::vector<float> sigma = {20, 10, 40, 1};
  const DataContainer raw = make_quietly(dump_points(x, counts, sigma), PointVariance::listed_sigma);
  const float scale = 100.0f / 1600.0f;
  for (int32_t j = 1; j <= 4; ++j) {
    const double scaled_sigma = static_cast<double>(scale) * sigma[static_cast<size_t>(j - 1)];
    EXPECT_FLOAT_EQ(raw.variance[j], static_cast<float>(scaled_sigma * scaled_sigma)) << j;
  }
  // An empty bin with its listed σ of one count keeps that weight.
  EXPECT_FLOAT_EQ(raw.variance[4], scale * scale);

  std::vector<float> normalised_counts, normalised_sigma;
  for (float c : counts) normalised_counts.push_back(c / 1000.0f);
  for (float s : sigma) normalised_sigma.push_back(s / 1000.0f);
  const DataContainer normalised =
      make_quietly(dump_points(x, normalised_counts, normalised_sigma), PointVariance::listed_sigma);
  for (int32_t j = 1; j <= 4; ++j) {
    EXPECT_NEAR(normalised.variance[j], raw.variance[j], 1e-6 * raw.variance[j]) << j;
    EXPECT_NEAR(normalised.intensity[j], raw.intensity[j], 1e-5) << j;
  }
}

// A point whose standard deviation says nothing, or an empty bin weighed by its count,
// carries no weight (infinite variance); one line says how many such points there are.
TEST(DataContainer, PointsWithoutWeightAreCountedOnOneLine) {
  struct Case {
    const char* name;
    HistogramPoints points;
    PointVariance model;
    std::vector<bool> weighed;
    const char* line;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"zero, negative and not-a-number sigma", dump_points({1, 2, 3, 4, 5}, {10, 20, 30, 40, -5}, {0, 2, -1, nan, 3}),
       PointVariance::listed_sigma, {false, true, false, false, true},
       " scale = 2.5\n 3 points carry no weight (standard deviation zero, negative or not a number)\n"},
      {"every sigma usable", dump_points({1, 2}, {10, 20}, {1, 2}), PointVariance::listed_sigma, {true, true},
       " scale = 5.0\n"},
      {"empty bins by their counts", dump_points({1, 2, 3}, {0, 20, 0}, {5, 5, 5}), PointVariance::scaled_count,
       {false, true, false}, " scale = 5.0\n 2 points carry no weight (empty bins)\n"},
      {"a dump without sigma falls back to the counts", dump_points({1, 2, 3}, {0, 20, 10}),
       PointVariance::listed_sigma, {false, true, true},
       " scale = 5.0\n The histogram dump lists no standard deviations: each point is weighed by its scaled count\n"
       " 1 point carries no weight (empty bins)\n"},
  };
  for (const Case& c : cases) {
    std::string console;
    const DataContainer data = make_quietly(c.points, c.model, &console);
    EXPECT_EQ(console, c.line) << c.name;
    for (int32_t j = 1; j <= data.point_count; ++j) {
      if (c.weighed[static_cast<size_t>(j - 1)]) {
        EXPECT_TRUE(std::isfinite(data.variance[j]) && data.variance[j] > 0.0f) << c.name << " point " << j;
      } else {
        EXPECT_EQ(data.variance[j], std::numeric_limits<float>::infinity()) << c.name << " point " << j;
      }
    }
  }
  // Without the standard deviations, the intensities stand as observed all the same.
  const DataContainer negative =
      make_quietly(dump_points({1, 2}, {-5, 20}, {1, 1}), PointVariance::listed_sigma);
  EXPECT_EQ(negative.intensity[1], -25.0f);
}

ChildStreams streams_of_bad_histogram(const HistogramPoints& points, PointVariance model) {
  return streams_of_stop([&] { make_data_container(points, model); });
}

TEST(DataContainerDeathTest, RejectsUnusableObservations) {
  struct Case {
    HistogramPoints points;
    PointVariance model;
    const char* cause;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {dump_points({1, 2, 3}, {5, -1, 7}), PointVariance::scaled_count, "negative or zero variance"},
      {dump_points({1, 2, 3}, {5, -0.25f, 7}), PointVariance::scaled_count, "negative or zero variance"},
      {dump_points({1, 2, 3}, {5, nan, 7}), PointVariance::scaled_count, "negative or zero variance"},
      {dump_points({1, 2, 3}, {5, nan, 7}, {1, 1, 1}), PointVariance::listed_sigma, "negative or zero variance"},
      {dump_points({1, 2, 3}, {0, 0, 0}), PointVariance::scaled_count, "largest observed value is zero or negative"},
      {dump_points({1, 2, 3}, {-3, -1, -2}, {1, 1, 1}), PointVariance::listed_sigma,
       "largest observed value is zero or negative"},
      {dump_points({1, 2, 3}, {5, 6, 7}, {0, -1, nan}), PointVariance::listed_sigma, "no point carries weight"},
  };
  for (const Case& c : cases) {
    const std::string errors = streams_of_bad_histogram(c.points, c.model).err;
    EXPECT_NE(errors.find(std::string(" ERROR in function make_data_container\n ") + c.cause + "\n"),
              std::string::npos)
        << errors;
  }
}

// The scale line stays on the console; why the run stops goes to standard error.
TEST(DataContainerDeathTest, StopMessagesFollowTheScaleLine) {
  struct Case {
    HistogramPoints points;
    PointVariance model;
    const char* console;
    const char* errors;
  };
  const Case cases[] = {
      {dump_points({1, 2, 3}, {4, -2, 2}), PointVariance::scaled_count, " scale = 25.0\n",
       " ERROR in function make_data_container\n negative or zero variance\n"},
      {dump_points({1, 2, 3}, {0, 0, 0}), PointVariance::scaled_count, " scale = Infinity\n",
       " ERROR in function make_data_container\n largest observed value is zero or negative\n"},
      {dump_points({1, 2}, {4, 2}, {0, 0}), PointVariance::listed_sigma, " scale = 25.0\n",
       " No point of histogram 1 of TEST carries weight: every listed standard deviation is zero, "
       "negative or not a number\n ERROR in function make_data_container\n no point carries weight\n"},
  };
  for (const Case& c : cases) {
    const ChildStreams stop = streams_of_bad_histogram(c.points, c.model);
    EXPECT_EQ(stop.out, c.console);
    EXPECT_EQ(stop.err, c.errors);
  }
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
  const ChildStreams stop = streams_of_stop([&] { require_kept_reflections(r); });
  EXPECT_EQ(stop.err, " ERROR in function make_reflection_container\n no reflection lies inside the data range\n");
}

}  // namespace
