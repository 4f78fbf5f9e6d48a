// The logarithm of the scaled parabolic-cylinder function, against a direct numerical
// integration of its defining integral, in each of its three ways of evaluation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "console_capture.h"
#include "numeric/analytic_functions.h"
#include "numeric/program_stop.h"
#include "weber_reference.h"

namespace {

// The single-reflection integral asks for a = k + ½ with tol = 1e-6.
constexpr double evidence_tol = 1e-6;

struct Region {
  const char* name;
  int k_first, k_last;
  std::vector<double> z;
  double (*tolerance)(double a);  // on ln, for this a
};

// Accuracy of each way of evaluation, as measured with some margin:
// - quadrature (z > 3): its range ends near 25 when the integrand peaks below 3, which
//   leaves a tail of about 1e-7 for k ≤ 4; otherwise a few 1e-12;
// - asymptotic expansion (z < -10): it is truncated after the terms in 1/a³, leaving
//   an error near 4e-5/(a/1.5)⁵ (4e-5 for k = 1);
// - Kummer series (-10 ≤ z ≤ 3): about 1e-10 where z ≤ 0.25; for larger z its two
//   terms cancel, more and more as z nears 3 and k grows; where the difference falls
//   below a ten-thousandth of the terms the quadrature is used instead, so the loss
//   stays below 1e-5 for every k.
const Region regions[] = {
    {"quadrature, small k", 1, 4, {3.0000001, 3.5, 5.0, 10.0, 30.0, 100.0}, [](double) { return 2e-7; }},
    {"quadrature", 5, 25, {3.0000001, 3.5, 5.0, 10.0, 30.0, 100.0}, [](double) { return 2e-11; }},
    {"asymptotic expansion",
     1,
     25,
     {-10.0000001, -10.5, -12.0, -30.0, -100.0},
     [](double a) { return 1e-3 / std::pow(a, 5) + 3e-10; }},
    {"Kummer series, no cancellation", 1, 25, {-10.0, -9.99, -5.0, -1.0, 0.0, 0.1, 0.25}, [](double) { return 3e-10; }},
    {"Kummer series or quadrature where the terms cancel", 1, 25, {0.5, 1.0, 2.0, 2.5, 2.9, 2.99, 3.0},
     [](double) { return 1e-5; }},
};

TEST(LogWeberU, MatchesTheDefiningIntegralInEachRegion) {
  for (const Region& region : regions) {
    for (int k = region.k_first; k <= region.k_last; ++k) {
      const double a = k + 0.5;
      for (double z : region.z) {
        const double reference = reference_log_weber(a, z);
        EXPECT_NEAR(log_weber_u(a, z, evidence_tol), reference, region.tolerance(a))
            << region.name << ": k = " << k << ", z = " << z;
      }
    }
  }
}

TEST(LogWeberU, StaysFiniteWhereTheKummerTermsCancelCompletely) {
  // For k of about 18 and more, rounding leaves the difference of the two Kummer terms
  // zero or negative for many z below 3; the quadrature takes over there.
  for (int k = 1; k <= 30; ++k)
    for (int i = 0; i <= 100; ++i) {
      const double z = 2.0 + 0.01 * i;
      ASSERT_TRUE(std::isfinite(log_weber_u(k + 0.5, z, evidence_tol))) << "k = " << k << ", z = " << z;
    }
  // Two such points, where the difference is negative by far more than its rounding
  // could move: the result is now the quadrature's.
  for (double a : {18.5, 19.5}) EXPECT_NEAR(log_weber_u(a, 3.0, evidence_tol), reference_log_weber(a, 3.0), 1e-10) << a;
}

// Only the Kummer series depends on the tolerance; a loose one changes its result.
bool uses_kummer_series(double a, double z) { return log_weber_u(a, z, evidence_tol) != log_weber_u(a, z, 1e4); }

TEST(LogWeberU, BranchBoundariesBelongToTheKummerSeries) {
  // (For a single overlap member the two Kummer terms at z = 3 still differ by a
  // four-thousandth of their size; with more members the quadrature takes over there.)
  EXPECT_TRUE(uses_kummer_series(1.5, 3.0));
  EXPECT_FALSE(uses_kummer_series(1.5, std::nextafter(3.0, 4.0)));
  EXPECT_FALSE(uses_kummer_series(2.5, 3.0));
  EXPECT_TRUE(uses_kummer_series(2.5, -10.0));
  EXPECT_FALSE(uses_kummer_series(2.5, std::nextafter(-10.0, -11.0)));
  // Just below -10 the asymptotic expansion is in use, and it carries its own
  // truncation error: for k = 1 about 4e-5, against 2e-11 for the series at -10.
  EXPECT_NEAR(log_weber_u(1.5, -10.0, evidence_tol), reference_log_weber(1.5, -10.0), 1e-10);
  EXPECT_GT(std::fabs(log_weber_u(1.5, -10.0000001, evidence_tol) - reference_log_weber(1.5, -10.0000001)), 1e-5);
}

TEST(LogWeberU, OrderOneOrBelowStopsOutsideTheQuadrature) {
  const std::string message = "The custom made parametric cylinder function is\nis not garantied to work form a <= 1.0\n\n";
  for (double z : {5.0, 3.0, 0.0, -12.0}) {
    EXPECT_STDOUT_STOP(log_weber_u(1.0, z, evidence_tol), message) << "z = " << z;
  }
  EXPECT_STDOUT_STOP(log_weber_u(0.75, -2.0, evidence_tol), message);
}

TEST(CylinderPanel, IntegratesClosedFormsOverTwentySevenSteps) {
  // The compound ten-point rule leaves about 4e-13 for these steps; a wrong weight or
  // a shared point counted once would leave 1e-3.
  // z so large that the Gaussian factor is 1: ∫ x·e^(-x) dx = [-(x + 1)·e^(-x)].
  const double x0 = 1.0, delta = 0.1, x1 = x0 + 27 * delta;
  EXPECT_NEAR(cylinder_panel(1.5, 1e9, x0, delta), (x0 + 1) * std::exp(-x0) - (x1 + 1) * std::exp(-x1), 1e-12);
  // a = ½ from x = 0, where the integrand is 1: ∫ e^(-x) dx.
  EXPECT_NEAR(cylinder_panel(0.5, 1e9, 0.0, delta), 1.0 - std::exp(-27 * delta), 1e-12);
  // z = 1: ∫ e^(-x - x²/2) dx = √(e·π/2)·[erfc((1 + x)/√2)].
  const double scale = std::sqrt(std::exp(1.0) * std::acos(-1.0) / 2);
  const double from = 0.5, step = 0.05, to = from + 27 * step;
  EXPECT_NEAR(cylinder_panel(0.5, 1.0, from, step),
              scale * (std::erfc((1 + from) / std::sqrt(2.0)) - std::erfc((1 + to) / std::sqrt(2.0))), 1e-13);
}

}  // namespace
