// The simulated measurement: random numbers, peak widths, the least-squares fit of the
// intensities, and a whole simulated refinement against its own truth.

#include <gtest/gtest.h>

#include <cmath>

#include "random_stream.h"
#include "simulation.h"
#include "tof_pattern.h"

namespace {
TEST(RandomStream, SameSeedSameStreamAndUniformsInTheUnitInterval) {
  RandomStream a = make_random_stream(42), b = make_random_stream(42), c = make_random_stream(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    double u = next_uniform(a);
    EXPECT_EQ(u, next_uniform(b));
    differs = differs || u != next_uniform(c);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomStream, PoissonDeviatesHaveTheirMeanAndVarianceOnBothSamplers) {
  // 3 and 25 use the product of uniforms, 80 and 5000 the rejection sampler.
  for (double mean : {3.0, 25.0, 80.0, 5000.0}) {
    RandomStream stream = make_random_stream(7);
    const int n = 40000;
    double sum = 0.0, sum2 = 0.0;
    for (int i = 0; i < n; ++i) {
      double x = static_cast<double>(next_poisson(stream, mean));
      ASSERT_GE(x, 0.0);
      sum += x;
      sum2 += x * x;
    }
    double m = sum / n, var = sum2 / n - m * m;
    // Five standard errors of the mean and of the variance.
    EXPECT_NEAR(m, mean, 5.0 * std::sqrt(mean / n)) << mean;
    EXPECT_NEAR(var, mean, 5.0 * std::sqrt((2.0 * mean * mean + mean) / n)) << mean;
  }
  RandomStream stream = make_random_stream(1);
  EXPECT_EQ(next_poisson(stream, 0.0), 0);
  EXPECT_EQ(next_poisson(stream, -3.0), 0);
}

TEST(PeakModel, WidthsPositionsAndLorentzFactor) {
  ProfileCoefficients p{};
  p[4] = 1.0;  // variance 1, no Lorentzian part
  EXPECT_NEAR(tch_fwhm(1.3, p), 2.35482, 1e-5);
  p[4] = 0.0;  // the variance is raised to 0.1
  EXPECT_NEAR(tch_fwhm(1.3, p), 0.74466, 1e-5);
  p[4] = 1.0 / (8.0 * std::log(2.0));  // G = 1
  p[7] = 1.0;                          // L = 1
  EXPECT_NEAR(tch_fwhm(2.0, p), 1.63464, 1e-5);
  p[7] = -5.0;  // a negative Lorentzian width counts as 0
  EXPECT_NEAR(tch_fwhm(2.0, p), 1.0, 1e-12);
  EXPECT_NEAR(lorentz_factor(2.0, 90.0), 16.0 * std::sqrt(0.5), 1e-12);
  // The peaks stand at DIFC·d + DIFA·d² + ZERO, each with the Lorentz factor of the bank.
  const powder::TimeOfFlightSetup instrument{5000.0, -2.0, 0.0, 3.0, 90.0, 10.0};
  const PeakSet peaks = make_peaks({1.5, 2.0}, instrument, p);
  EXPECT_DOUBLE_EQ(peaks.position[0], -2.0 * 2.25 + 5000.0 * 1.5 + 3.0);
  EXPECT_EQ(peaks.fwhm[1], tch_fwhm(2.0, p));
  EXPECT_NEAR(peaks.lorentz[1], 16.0 * std::sqrt(0.5), 1e-12);
}

// A pattern of three peaks, two of them at one position, on a flat background.
struct ThreePeaks {
  std::vector<double> tof = make_tof_points(1000.0, 1200.0, 0.0002);
  PeakSet peaks{{1080.0, 1080.0, 1100.0}, {8.0, 8.0, 8.2}, {1.0, 1.0, 1.1}};
  std::vector<double> areas{3000.0, 1000.0, 2500.0};
  std::vector<double> background = std::vector<double>(tof.size(), 20.0);
};

TEST(IntensityFit, RecoversTheAreasOfANoiselessPatternAndDividesAnExactOverlapByTheShares) {
  ThreePeaks case_;
  std::vector<double> observed = pattern_at(case_.tof, case_.peaks, case_.areas, case_.background);
  std::vector<double> fitted;
  ASSERT_TRUE(fit_peak_areas(case_.tof, observed, case_.background, case_.peaks, case_.areas, fitted));
  ASSERT_EQ(fitted.size(), 3u);
  EXPECT_NEAR(fitted[0], 3000.0, 1e-6);
  EXPECT_NEAR(fitted[1], 1000.0, 1e-6);
  EXPECT_NEAR(fitted[2], 2500.0, 1e-6);
  // With no shares to go by, the pair is divided equally; the third is untouched.
  ASSERT_TRUE(fit_peak_areas(case_.tof, observed, case_.background, case_.peaks, {0.0, 0.0, 0.0}, fitted));
  EXPECT_NEAR(fitted[0], 2000.0, 1e-6);
  EXPECT_NEAR(fitted[1], 2000.0, 1e-6);
  EXPECT_NEAR(fitted[2], 2500.0, 1e-6);
}

TEST(IntensityFit, AnAbsentPeakComesOutNearZeroWithEitherSign) {
  ThreePeaks case_;
  case_.peaks = PeakSet{{1050.0, 1080.0, 1110.0}, {8.0, 8.0, 8.0}, {1.0, 1.0, 1.0}};
  case_.areas = {3000.0, 0.0, 2500.0};
  std::vector<double> expected = pattern_at(case_.tof, case_.peaks, case_.areas, case_.background);
  int negative = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    RandomStream stream = make_random_stream(seed);
    std::vector<double> observed;
    for (double mean : expected) observed.push_back(static_cast<double>(next_poisson(stream, mean)));
    std::vector<double> fitted;
    ASSERT_TRUE(fit_peak_areas(case_.tof, observed, case_.background, case_.peaks, case_.areas, fitted));
    EXPECT_LT(std::fabs(fitted[1]), 150.0);  // a few standard deviations of the noise
    EXPECT_NEAR(fitted[0], 3000.0, 300.0);
    negative += fitted[1] < 0.0;
  }
  EXPECT_GT(negative, 2);
  EXPECT_LT(negative, 18);
}

TEST(SimulatedRefinement, MeetsTheMeasurementItClaimsAndAgreesWithItsTruth) {
  SimulationSettings settings;
  settings.space_group = "P n m a";
  settings.seed = 11;
  SimulatedRefinement r;
  std::string message;
  ASSERT_TRUE(simulate_refinement(settings, r, message)) << message;
  ASSERT_GT(r.reflections.size(), 50u);
  // 15 to 25 points across the full width at half maximum, everywhere in the range.
  for (size_t i = 0; i < r.reflections.size(); ++i) {
    double t = r.peaks.position[i];
    auto p = std::lower_bound(r.abscissa.begin(), r.abscissa.end(), t) - r.abscissa.begin();
    ASSERT_GT(p, 0);
    ASSERT_LT(static_cast<size_t>(p), r.abscissa.size());
    double spacing = r.abscissa[static_cast<size_t>(p)] - r.abscissa[static_cast<size_t>(p) - 1];
    EXPECT_GT(r.peaks.fwhm[i] / spacing, 15.0);
    EXPECT_LT(r.peaks.fwhm[i] / spacing, 25.0);
  }
  // Background low against the tallest peak but not zero; no point at zero counts.
  double tallest = *std::max_element(r.observed.begin(), r.observed.end());
  EXPECT_LT(r.background.front(), 0.05 * tallest);
  EXPECT_GT(*std::min_element(r.observed.begin(), r.observed.end()), 0.0);
  // Absent reflections refine near zero, some below; strong ones near their truth.
  double strongest = 0.0;
  for (const Reflection& ref : r.reflections) strongest = std::max(strongest, ref.f_squared);
  int absent = 0, negative = 0, isolated_strong = 0;
  double worst = 0.0;
  for (size_t i = 0; i < r.reflections.size(); ++i) {
    const Reflection& ref = r.reflections[i];
    worst = std::max(worst, std::fabs(r.fitted_f_squared[i] - ref.f_squared));
    if (ref.f_squared < 1e-9 * strongest) {
      ++absent;
      negative += r.fitted_f_squared[i] < 0.0;
      EXPECT_LT(std::fabs(r.fitted_f_squared[i]), 0.05 * strongest) << ref.hkl[0] << ref.hkl[1] << ref.hkl[2];
    } else if (ref.f_squared > 0.05 * strongest) {
      // Only a peak with no neighbour within one and a half widths is measured on its
      // own; overlapping ones share their noise.
      bool isolated = true;
      for (size_t j = 0; j < r.reflections.size(); ++j)
        if (j != i && std::fabs(r.peaks.position[j] - r.peaks.position[i]) < 1.5 * r.peaks.fwhm[i]) isolated = false;
      if (isolated) {
        ++isolated_strong;
        EXPECT_NEAR(r.fitted_f_squared[i], ref.f_squared, 0.05 * ref.f_squared) << ref.hkl[0] << ref.hkl[1] << ref.hkl[2];
      }
    }
  }
  EXPECT_GT(absent, 10);
  EXPECT_GT(negative, 0);
  EXPECT_LT(negative, absent);
  EXPECT_GT(isolated_strong, 3);
  // Overlapping peaks share their noise, but no fitted intensity runs away.
  EXPECT_LT(worst, 0.25 * strongest);
  // The same seed makes the same pattern.
  SimulatedRefinement again;
  ASSERT_TRUE(simulate_refinement(settings, again, message));
  EXPECT_EQ(again.observed, r.observed);
  EXPECT_EQ(again.fitted_f_squared, r.fitted_f_squared);
}

TEST(SimulatedRefinement, RefusesWhatItCannotMake) {
  SimulatedRefinement r;
  std::string message;
  SimulationSettings unknown;
  unknown.space_group = "P 4 3 2";
  EXPECT_FALSE(simulate_refinement(unknown, r, message));
  EXPECT_NE(message.find("unknown space group"), std::string::npos);
  SimulationSettings reversed;
  reversed.d_min = 2.0;
  reversed.d_max = 1.0;
  EXPECT_FALSE(simulate_refinement(reversed, r, message));
  SimulationSettings too_fine;  // about 880,000 points, beyond what the simulator makes
  too_fine.points_per_fwhm = 2000.0;
  EXPECT_FALSE(simulate_refinement(too_fine, r, message));
  EXPECT_NE(message.find("2 to 150000"), std::string::npos) << message;
  SimulationSettings empty;  // no reflection of this cell in the range
  empty.d_min = 20.0;
  empty.d_max = 30.0;
  EXPECT_FALSE(simulate_refinement(empty, r, message));
}
}  // namespace
