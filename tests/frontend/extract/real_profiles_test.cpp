// The real profiles of the reflections: each integrates to its lines' areas over its
// window, short of the far tails that the window leaves out; its centre and its
// asymmetry sit where the formulas of the axial divergence and of the back-to-back
// exponentials put them; its window holds it down to the stated fraction of its height;
// and the band of the weight matrix built from them is the sum over the points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "extract/extraction_containers.h"
#include "extract/hkl_weight_file.h"
#include "extract/peak_profiles.h"
#include "extract/real_profiles.h"
#include "extract/reflection_groups.h"
#include "front_end_test_support.h"
#include "powder/pseudo_voigt.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The largest share of a line's area that may lie outside its window: the far tail of
// a pure Lorentzian beyond 100 half widths, (2/π)·atan(1/100).
const double lorentzian_tail = 2.0 / pi * std::atan(0.01);

PeakShape cw_shape(double eta, double s_over_l = 0.0, double h_over_l = 0.0) {
  PeakShape s;
  s.family = PeakShapeFamily::cw_pseudo_voigt;
  s.eta = eta;
  s.s_over_l = s_over_l;
  s.h_over_l = h_over_l;
  return s;
}

PeakShape tof_voigt_shape(double eta) {
  PeakShape s;
  s.family = PeakShapeFamily::tof_pseudo_voigt;
  s.eta = eta;
  return s;
}

PeakShape back_to_back_shape(double alpha, double beta, double sigma2, double gamma) {
  PeakShape s;
  s.family = PeakShapeFamily::tof_back_to_back;
  s.exponentials = {alpha, beta, sigma2, gamma};
  return s;
}

struct ProfileCase {
  const char* name;
  PeakSpec peak;
  PeakShape shape;
  double shortfall;  // the largest share of the lines' area the window may leave out
};

// Constant wavelength in millidegrees (a line at 30° of 0.05°, S/L = H/L = 0.02 give
// an axial spread of 0.08°); time of flight in µs (the alumina 0 1 2 peak of a real
// type-1 refinement: α = 1.437, β = 0.02822 per µs, σ = 55.78 µs).
std::vector<ProfileCase> profile_cases() {
  PeakSpec doublet{40000.0f, 60.0f};
  doublet.position2 = 40120.0f;
  doublet.ratio2 = 0.5f;
  return {
      {"Gaussian line", {40000.0f, 60.0f}, cw_shape(0.0), 1e-4},
      {"pseudo-Voigt line", {40000.0f, 60.0f}, cw_shape(0.6), lorentzian_tail},
      {"Lorentzian line", {40000.0f, 60.0f}, cw_shape(1.0), lorentzian_tail},
      {"axial spread below 90 degrees", {30000.0f, 50.0f}, cw_shape(0.0, 0.02, 0.02), 1e-4},
      {"axial spread above 90 degrees", {150000.0f, 50.0f}, cw_shape(0.0, 0.02, 0.02), 1e-4},
      {"axial spread of unequal slits", {30000.0f, 50.0f}, cw_shape(0.5, 0.01, 0.03), lorentzian_tail},
      {"Ka1 and Ka2", doublet, cw_shape(0.5, 0.01, 0.01), lorentzian_tail},
      {"time-of-flight type 2", {17631.0f, 130.0f}, tof_voigt_shape(0.08), lorentzian_tail},
      {"time-of-flight type 1", {17631.0f, 147.6f}, back_to_back_shape(1.437, 0.02822, 3111.4, 0.0), 1e-4},
      {"time-of-flight type 3", {17631.0f, 190.0f}, back_to_back_shape(1.437, 0.02822, 3111.4, 60.0), lorentzian_tail},
  };
}

// The case of that name, so that a test that needs one kind of line keeps it whatever
// the order of the table.
ProfileCase profile_case(const std::string& name) {
  for (const ProfileCase& c : profile_cases())
    if (c.name == name) return c;
  throw std::invalid_argument("no profile case named " + name);
}

// One reflection with its real profile on a grid of 1/100 of its width from 60 widths
// below to 60 widths above it.
struct Sampled {
  ReflectionContainer r;
  DataContainer data;
  double step;
};

Sampled sampled(const ProfileCase& c) {
  Sampled s;
  s.step = c.peak.fwhm / 100.0;
  const int32_t n = 12001 + static_cast<int32_t>((c.peak.position2 > 0 ? c.peak.position2 - c.peak.position : 0) / s.step);
  s.data = even_histogram(c.peak.position - 60.0f * c.peak.fwhm, static_cast<float>(s.step), n, 1.0f);
  s.r = kept_reflections({c.peak}, 0);
  s.r.shape[1] = c.shape;
  cal_profiles(s.r, s.data, ProfileModel::real);
  return s;
}

// The sum of the profile over its window, and its first moment about the position.
struct Moments {
  double area = 0.0, mean = 0.0;
  double top = 0.0;  // where the largest value lies
};

Moments moments(const Sampled& s) {
  Moments m;
  double largest = 0.0, moment = 0.0;
  for (int32_t p = s.r.first_point[1]; p <= s.r.last_point[1]; ++p) {
    const double value = s.r.profile[1][p - s.r.first_point[1] + 1];
    const double x = static_cast<double>(s.data.x[p]) - s.r.position[1];
    m.area += value * s.step;
    moment += value * x * s.step;
    if (value > largest) {
      largest = value;
      m.top = x;
    }
  }
  m.mean = moment / m.area;
  return m;
}

TEST(RealProfiles, EachIntegratesToItsLinesAreasShortOfTheTailsItsWindowLeavesOut) {
  for (const ProfileCase& c : profile_cases()) {
    const Sampled s = sampled(c);
    const double lines = 1.0 + c.peak.ratio2;
    const double area = moments(s).area;
    EXPECT_LE(area, lines * (1.0 + 1e-6)) << c.name;
    // (The grid's first and last points inside the window may stand up to a step
    // within it.)
    EXPECT_GE(area, lines * (1.0 - c.shortfall) - 1e-5) << c.name;
  }
  // A pure Lorentzian line loses all that is stated and no more: its window is the
  // 50 widths either side where it falls to 10⁻⁴ of its height.
  const Sampled lorentzian = sampled(profile_case("Lorentzian line"));
  EXPECT_NEAR(moments(lorentzian).area, 1.0 - lorentzian_tail, 1e-5);
  EXPECT_NEAR(lorentzian.r.window_high[1] - lorentzian.r.position[1], 50.0 * 60.0, 0.5);
}

// Outside its window every line is below 10⁻⁴ of its height: the height of its
// pseudo-Voigt before the axial spread, or the maximum of the back-to-back profile. A
// symmetric line's window ends where it falls to that fraction.
TEST(RealProfiles, TheWindowHoldsTheProfileDownToTheStatedFractionOfItsHeight) {
  for (const ProfileCase& c : profile_cases()) {
    const Sampled s = sampled(c);
    const RealProfile profile = real_profile(s.r, 1);
    const bool voigt = c.shape.family != PeakShapeFamily::tof_back_to_back;
    double height = 0.0;
    for (int32_t p = 1; p <= s.data.point_count; ++p) height = std::max(height, real_profile_at(profile, s.data.x[p]));
    if (voigt) height = (1.0 + c.peak.ratio2) * powder::pseudo_voigt(0.0, c.peak.fwhm, c.shape.eta);
    ASSERT_GT(s.r.first_point[1], 1) << c.name << ": the grid must reach beyond the window";
    ASSERT_LT(s.r.last_point[1], s.data.point_count) << c.name;
    for (int32_t p = 1; p <= s.data.point_count; ++p) {
      if (p >= s.r.first_point[1] && p <= s.r.last_point[1]) continue;
      ASSERT_LE(real_profile_at(profile, s.data.x[p]), window_height_fraction * height * (1.0 + 1e-4))
          << c.name << " at " << s.data.x[p];
    }
    const bool symmetric = voigt && c.shape.s_over_l == 0.0 && c.peak.ratio2 == 0.0f;
    if (symmetric) {
      EXPECT_NEAR(real_profile_at(profile, s.r.window_high[1]) / height, window_height_fraction,
                  1e-3 * window_height_fraction)
          << c.name;
    }
  }
}

TEST(RealProfiles, SymmetricLinesPeakAtTheirPositionsAndTheSecondLineAtItsOwn) {
  for (const ProfileCase& c : profile_cases()) {
    if (c.shape.family == PeakShapeFamily::tof_back_to_back || c.shape.s_over_l > 0.0) continue;
    const Sampled s = sampled(c);
    const RealProfile profile = real_profile(s.r, 1);
    const double x = s.r.position[1];
    for (const double u : {0.1, 0.5, 2.0, 10.0}) {
      const double offset = u * c.peak.fwhm;
      if (c.peak.ratio2 == 0.0f) {
        EXPECT_NEAR(real_profile_at(profile, x + offset), real_profile_at(profile, x - offset),
                    1e-12 * real_profile_at(profile, x))
            << c.name;
      }
    }
    EXPECT_NEAR(moments(s).top, 0.0, 0.01 * c.peak.fwhm) << c.name;
  }
  // Kα1 and Kα2 with their centres of area where the lines stand (the window leaves
  // out the same share of the tails on either side).
  const ProfileCase pair = profile_case("Ka1 and Ka2");
  const Sampled s = sampled(pair);
  const double expected = pair.peak.ratio2 * (pair.peak.position2 - pair.peak.position) / (1.0 + pair.peak.ratio2);
  // The small axial spread of S/L = H/L = 0.01 at 40° moves both lines down by
  // a²/(12 tan 2θ) radians, a = S/L + H/L.
  const double shift = -(0.02 * 0.02) / (12.0 * std::tan(40.0 * pi / 180.0)) * 180.0 / pi * 1000.0;
  EXPECT_NEAR(moments(s).mean, expected + shift, 0.01 * pair.peak.fwhm);
}

// Axial divergence spreads a line to low angle below 90° and to high angle above it.
// For small (S + H)/L a ray of height difference δ = (y − z)/L is seen at
// 2θ − δ²/(2 tan 2θ); with S = H the density of δ is the triangle on [0, (S + H)/L],
// whose ⟨δ²⟩ is ((S + H)/L)²/6: the centre of area moves by −((S + H)/L)²/(12 tan 2θ).
TEST(RealProfiles, TheAxialDivergenceMovesTheCentreOfAreaAsTheSmallAngleFormulaSays) {
  for (const char* name : {"axial spread below 90 degrees", "axial spread above 90 degrees"}) {
    const ProfileCase c = profile_case(name);
    const Sampled s = sampled(c);
    const double two_theta = c.peak.position / 1000.0 * pi / 180.0, a = c.shape.s_over_l + c.shape.h_over_l;
    const double expected = -(a * a) / (12.0 * std::tan(two_theta)) * 180.0 / pi * 1000.0;  // millidegrees
    const Moments m = moments(s);
    EXPECT_NEAR(m.mean, expected, 0.01 * std::fabs(expected)) << c.name;
    // The maximum moves the same way, less far than the centre.
    EXPECT_GT(m.top / expected, 0.0) << c.name;
    EXPECT_LT(m.top / expected, 1.0) << c.name;
    // The window reaches further on the side of the spread, by the spread itself:
    // the largest displacement ((S + H)/L)²/(2 tan 2θ), six times that of the centre.
    const double below = s.r.position[1] - s.r.window_low[1], above = s.r.window_high[1] - s.r.position[1];
    EXPECT_NEAR((below - above) / expected, -6.0, 0.3) << c.name;
  }
}

// The pulse of rise α and decay β has its centre of area 1/β − 1/α after the time where
// the exponentials meet; the Gaussian adds none. Skewed to long times, the maximum
// stands after that time and before the centre.
TEST(RealProfiles, TheBackToBackCentreOfAreaStandsOneOverBetaMinusOneOverAlphaLate) {
  const ProfileCase c = profile_case("time-of-flight type 1");
  const Sampled s = sampled(c);
  const Moments m = moments(s);
  const double alpha = c.shape.exponentials.alpha, beta = c.shape.exponentials.beta;
  EXPECT_NEAR(m.mean, 1.0 / beta - 1.0 / alpha, 2e-3 * (1.0 / beta));  // 34.7 µs
  EXPECT_GT(m.top, 0.0);
  EXPECT_LT(m.top, m.mean);
  // The window reaches further on the slow side, where the exponential decays.
  EXPECT_GT(s.r.window_high[1] - s.r.position[1], 1.5 * (s.r.position[1] - s.r.window_low[1]));
}

TEST(RealProfilesDeathTest, ShapesThatCannotMakeAProfileStopTheRun) {
  struct Case {
    const char* name;
    PeakShape shape;
  };
  const Case cases[] = {
      {"negative fraction", cw_shape(-0.1)},
      {"fraction above 1", tof_voigt_shape(1.5)},
      {"negative slit", cw_shape(0.5, -0.01, 0.01)},
      {"undefined slit", cw_shape(0.5, 0.01, std::nan(""))},
      {"no rise", back_to_back_shape(0.0, 0.03, 3000.0, 0.0)},
      {"no variance", back_to_back_shape(1.4, 0.03, 0.0, 0.0)},
      {"negative Lorentzian", back_to_back_shape(1.4, 0.03, 3000.0, -1.0)},
  };
  const DataContainer data = even_histogram(0.0f, 1.0f, 2001, 1.0f);
  for (const Case& c : cases) {
    const ChildStreams stop = streams_of_stop([&] {
      ReflectionContainer r = kept_reflections({{1000.0f, 20.0f}}, 0);
      r.shape[1] = c.shape;
      cal_profiles(r, data, ProfileModel::real);
    });
    EXPECT_EQ(stop.err, " ERROR in subroutine cal_gaussian_profiles\n peak shape with a rate, variance or fraction that "
                        "is no usable number\n")
        << c.name;
  }
  // The width is checked before the shape, as for the Gaussian profiles.
  const ChildStreams no_width = streams_of_stop([&] {
    ReflectionContainer r = kept_reflections({{1000.0f, 0.0f}}, 0);
    r.shape[1] = cw_shape(0.5);
    cal_profiles(r, data, ProfileModel::real);
  });
  EXPECT_EQ(no_width.err, " ERROR in subroutine cal_gaussian_profiles\n peak width zero, negative or not a number\n");
}

// Constant-wavelength doublets at low angle, where the axial spread makes the windows
// reach far below their lines, among sharp and broad lines of two phases and a
// time-of-flight-like broad Lorentzian, so that a window may start below the one before
// it and a reflection may be coupled to one further on but not to its next neighbour;
// the variances differ from point to point.
std::vector<std::pair<PeakSpec, PeakShape>> mixed_reflections() {
  auto doublet = [](float position, float fwhm, float second) {
    PeakSpec p{position, fwhm};
    p.position2 = second;
    p.ratio2 = 0.5f;
    return p;
  };
  return {
      {doublet(12000.0f, 40.0f, 12030.0f), cw_shape(0.3, 0.03, 0.03)},
      {{12200.0f, 15.0f}, cw_shape(0.0)},
      {doublet(12260.0f, 60.0f, 12300.0f), cw_shape(0.8, 0.02, 0.04)},
      {{12900.0f, 400.0f}, cw_shape(1.0)},
      {{13100.0f, 30.0f}, cw_shape(0.5, 0.05, 0.05)},
      {{13115.0f, 30.0f}, cw_shape(0.5, 0.05, 0.05)},
      {{16000.0f, 80.0f}, cw_shape(0.2)},
  };
}

DataContainer mixed_histogram() {
  std::vector<float> x, v;
  for (int32_t p = 0; p < 3000; ++p) {
    x.push_back(8000.0f + 4.0f * static_cast<float>(p));
    v.push_back(1.0f + 0.25f * static_cast<float>(p % 7));
  }
  return histogram(x, v);
}

TEST(RealWeightBand, IsTheSumOverThePointsOfEveryPairOfProfilesWithinTheBand) {
  const DataContainer data = mixed_histogram();
  const std::vector<std::pair<PeakSpec, PeakShape>> reflections = mixed_reflections();
  std::vector<PeakSpec> peaks;
  for (const auto& [peak, shape] : reflections) peaks.push_back(peak);
  for (const int32_t max_neighbours : {1, 3, 6}) {
    ReflectionContainer r = kept_reflections(peaks, max_neighbours);
    for (size_t k = 0; k < reflections.size(); ++k) r.shape[static_cast<int32_t>(k) + 1] = reflections[k].second;
    cal_profiles(r, data, ProfileModel::real);
    cal_weight_band(r, data);
    ASSERT_EQ(r.kept_count, 7);
    // A window that starts below the one before it: the broad Lorentzian's.
    ASSERT_LT(r.first_point[4], r.first_point[3]);

    // Every profile at every point, inside its window as stored and outside it as
    // the profile itself, which the window leaves out.
    std::vector<std::vector<double>> windowed(8, std::vector<double>(static_cast<size_t>(data.point_count) + 1)),
        whole = windowed;
    for (int32_t k = 1; k <= 7; ++k) {
      const RealProfile profile = real_profile(r, k);
      for (int32_t p = 1; p <= data.point_count; ++p) {
        const double value = real_profile_at(profile, data.x[p]);
        whole[static_cast<size_t>(k)][static_cast<size_t>(p)] = value;
        const bool inside = data.x[p] > r.window_low[k] && !(data.x[p] > r.window_high[k]);
        windowed[static_cast<size_t>(k)][static_cast<size_t>(p)] = inside ? static_cast<float>(value) : 0.0;
      }
    }
    const auto sum = [&](const std::vector<std::vector<double>>& values, int32_t a, int32_t b) {
      double s = 0.0;
      for (int32_t p = 1; p <= data.point_count; ++p)
        s += values[static_cast<size_t>(a)][static_cast<size_t>(p)] * values[static_cast<size_t>(b)][static_cast<size_t>(p)] /
             data.variance[p];
      return s;
    };
    for (int32_t k = 1; k <= 7; ++k)
      for (int32_t l = 1; l <= max_neighbours + 1; ++l) {
        const int32_t j = k + l - 1;
        const double band = r.weight_band[k][l];
        if (j > 7) {
          EXPECT_EQ(band, 0.0);
          continue;
        }
        EXPECT_DOUBLE_EQ(band, sum(windowed, k, j)) << k << " with " << j << ", band " << max_neighbours;
        // The tails the windows leave out change an element by less than a percent of
        // the geometric mean of its diagonal elements.
        EXPECT_NEAR(band, sum(whole, k, j), 0.01 * std::sqrt(sum(whole, k, k) * sum(whole, j, j)))
            << k << " with " << j;
      }
    // The two lines 0.5 widths apart of the same shape are strongly coupled, the sharp
    // line and the far one beyond everything else only through tails.
    EXPECT_GT(weight_correlation(r, 5, 1), 80.0);
    if (max_neighbours >= 3) {
      EXPECT_GT(r.weight_band[1][4], 0.0);  // the doublet and the broad Lorentzian
    }
  }
}

// Two reflections of one position and width are one group of the real profiles only
// when their shapes and second lines are one too; the Gaussian profiles look at the
// position and width alone.
TEST(RealProfileGroups, CoincideOnlyWhenTheWholeProfileCoincides) {
  const DataContainer data = mixed_histogram();
  struct Case {
    const char* name;
    PeakShape other;
    float other_position2, other_ratio2;
    bool one_real_group;
  };
  const PeakShape shape = cw_shape(0.6, 0.02, 0.02);
  PeakShape nearly = shape;
  nearly.eta *= 1.0 + 0.5e-4;
  const Case cases[] = {
      {"the same", shape, 14060.0f, 0.5f, true},
      {"within the tolerance", nearly, 14060.0f, 0.5f, true},
      {"another mixing", cw_shape(0.5, 0.02, 0.02), 14060.0f, 0.5f, false},
      {"other slits", cw_shape(0.6, 0.02, 0.03), 14060.0f, 0.5f, false},
      {"another family", tof_voigt_shape(0.6), 14060.0f, 0.5f, false},
      {"no second line", shape, 0.0f, 0.0f, false},
      {"another second line", shape, 14070.0f, 0.5f, false},
      {"another ratio", shape, 14060.0f, 0.45f, false},
  };
  for (const Case& c : cases) {
    PeakSpec a{14000.0f, 50.0f}, b{14000.0f, 50.0f};
    a.position2 = 14060.0f;
    a.ratio2 = 0.5f;
    b.position2 = c.other_position2;
    b.ratio2 = c.other_ratio2;
    b.h = 0;
    b.k = 1;
    ReflectionContainer real = kept_reflections({a, b}, 1), gaussian = kept_reflections({a, b}, 1);
    real.shape[1] = gaussian.shape[1] = shape;
    real.shape[2] = gaussian.shape[2] = c.other;
    cal_profiles(real, data, ProfileModel::real);
    cal_profiles(gaussian, data, ProfileModel::gaussian);
    EXPECT_EQ(real_profiles_coincide(real, 1, 2), c.one_real_group) << c.name;
    EXPECT_EQ(coincident_groups(real).group_count, c.one_real_group ? 1 : 2) << c.name;
    EXPECT_EQ(coincident_groups(gaussian).group_count, 1) << c.name;
  }
}

}  // namespace
