// Complementary error function, factorials, the gamma function and Kummer's function,
// each against values computed independently of the library.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "console_capture.h"
#include "numeric/analytic_functions.h"
#include "numeric/program_stop.h"

namespace {

const double pi = std::acos(-1.0);

double relative_error(double value, double reference) { return std::fabs(value - reference) / std::fabs(reference); }

TEST(Erfcc, FractionalErrorBelowTheFitBoundEverywhere) {
  // Down to erfc(26) ~ 6e-296, the last decade before erfc leaves the normal doubles.
  for (int i = -500; i <= 2600; ++i) {
    const double x = 0.01 * i;
    ASSERT_LT(relative_error(erfcc(x), std::erfc(x)), 1.2e-7) << "x = " << x;
  }
}

TEST(Erfcc, ReflectsAboutZero) {
  EXPECT_NEAR(erfcc(0.0), 1.0, 1.2e-7);
  for (double x : {1e-9, 0.3, 1.0, 2.5, 7.0, 40.0}) EXPECT_EQ(erfcc(-x), 2.0 - erfcc(x)) << x;
  EXPECT_EQ(erfcc(-40.0), 2.0);
  EXPECT_EQ(erfcc(40.0), 0.0);  // underflows, as its logarithm form is there for
}

TEST(LogErfcc, MatchesTheLogarithmOfErfcAlsoWhereErfcUnderflows) {
  // A fractional error e of erfc is an absolute error of about e in its logarithm.
  for (int i = 0; i <= 2500; ++i) {
    const double x = 0.01 * i;
    ASSERT_NEAR(log_erfcc(x), std::log(std::erfc(x)), 1.2e-7) << "x = " << x;
  }
  // erfc(30) ~ 2.6e-393 is out of the range of a double but not of a long double.
  for (long double x : {27.0L, 30.0L, 50.0L, 100.0L}) {
    const double reference = static_cast<double>(std::log(std::erfc(x)));
    EXPECT_NEAR(log_erfcc(static_cast<double>(x)), reference, 1.2e-7) << "x = " << static_cast<double>(x);
  }
  EXPECT_NEAR(log_erfcc(30.0), -903.97, 0.01);
}

TEST(LogErfcc, NegativeArgumentStopsWithItsMessageOnStandardOutput) {
  EXPECT_STDOUT_STOP(log_erfcc(-0.5), "\nNegative argument in log_erfcc()\nNow exiting program....\n\n");
}

TEST(Factrl, ExactWhileTheProductIsAnIntegerOfADouble) {
  uint64_t exact = 1;
  for (int n = 0; n <= 20; ++n) {
    if (n > 0) exact *= static_cast<uint64_t>(n);
    EXPECT_EQ(factrl(n), static_cast<double>(exact)) << n;
  }
}

TEST(Factrl, FollowsTheGammaFunctionUpToTheLastFiniteFactorial) {
  for (int n = 21; n <= 170; ++n) EXPECT_LT(relative_error(factrl(n), std::tgamma(n + 1.0)), 1e-13) << n;
  EXPECT_TRUE(std::isfinite(factrl(170)));
}

// In a fresh process (the table is program-wide): a first call far above the preset
// entries fills every entry on the way, which later smaller calls read.
void factorials_in_a_fresh_process() {
  const bool ok = factrl(4) == 24.0 && factrl(6) == 720.0 && factrl(5) == 120.0 && factrl(0) == 1.0 &&
                  relative_error(factrl(100), std::tgamma(101.0)) < 1e-13 && factrl(21) == 51090942171709440000.0 &&
                  factrl(13) == 6227020800.0;
  std::exit(ok ? 0 : 2);
}

TEST(Factrl, TableGrowsInAnyOrderOfCalls) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the test binary: a fresh table
  EXPECT_EXIT(factorials_in_a_fresh_process(), testing::ExitedWithCode(0), "");
}

TEST(Factrl, ArgumentsWithoutAFiniteFactorialAreFatal) {
  EXPECT_STDERR_STOP(factrl(-1),
                     "Numerical Recipes run-time error...\nNegative factorial in routine factrl\n"
                     "...now exiting to system...\n");
  EXPECT_STDERR_STOP(factrl(171),
                     "Numerical Recipes run-time error...\nFactorial too large for a double in routine factrl\n"
                     "...now exiting to system...\n");
}

TEST(ThGamma, FollowsTheGammaFunctionOnBothSidesOfTheSeriesRange) {
  // The series' constant ln √(2π) is stored to 12 decimals: a fractional error of 3e-13.
  for (double x : {1e-300, 1e-16, 1e-10, 1e-5, 0.001, 0.5, 1.0, 1.5, 2.0, 3.7, 9.99, 10.0, 10.0000001, 10.5, 11.0,
                   20.0, 55.5, 100.0, 170.5})
    EXPECT_LT(relative_error(th_Gamma(x), std::tgamma(x)), 1e-12) << "x = " << x;
  // The reflection formula also carries π to 12 digits.
  for (double x : {-0.5, -1.5, -2.5, -3.3, -10.3, -20.7})
    EXPECT_LT(relative_error(th_Gamma(x), std::tgamma(x)), 1e-10) << "x = " << x;
}

TEST(ThGamma, ZeroWarnsAndReturnsZero) {
  StdoutCapture capture;
  const double value = th_Gamma(0.0);
  EXPECT_EQ(capture.text(), "\n!!x=0 in th_Gamma; zero returned");
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::isnan(th_Gamma(std::numeric_limits<double>::quiet_NaN())));
}

// Kummer's series summed in long double, independently of the library's loop; for
// negative x through Kummer's transformation M(a, b, x) = eˣ·M(b − a, b, −x), whose
// terms are all positive.
double reference_kummer(double a_in, double b_in, double x_in) {
  long double a = a_in, b = b_in, x = x_in, scale = 1.0L;
  if (x < 0) {
    scale = std::exp(x);
    a = b - a;
    x = -x;
  }
  long double term = 1.0L, sum = 1.0L;
  for (int n = 0; n < 100000 && std::fabs(term) > 1e-22L * std::fabs(sum); ++n) {
    term *= (a + n) * x / ((b + n) * (n + 1));
    sum += term;
  }
  return static_cast<double>(scale * sum);
}

struct KummerCase {
  double a, b, x, tolerance;
};

TEST(ThHyper1F1GG, PowerSeriesAndBothAsymptoticSeriesMatchTheReference) {
  const KummerCase cases[] = {
      {1.0, 2.0, 0.0, 0.0},       {1.0, 2.0, 3.0, 1e-9},     {0.75, 0.5, 12.5, 1e-9},   {7.25, 1.5, 50.0, 1e-9},
      {3.0, 0.5, -4.0, 1e-8},     {0.5, 1.5, -9.0, 1e-7},    {13.25, 0.5, 4.5, 1e-9},   {13.75, 1.5, 4.5, 1e-9},
      {-2.0, 1.5, 3.0, 1e-14},  // a polynomial: the terms vanish after the third
      // x > 50 and x < -50: the asymptotic series, cut at their smallest terms.
      {0.75, 0.5, 60.0, 1e-9},    {1.0, 2.0, 80.0, 1e-9},    {2.5, 1.25, 120.0, 1e-9},  {0.3, 1.7, -80.0, 1e-9},
      {0.5, 1.5, -64.0, 1e-9},
  };
  for (const KummerCase& c : cases) {
    const double reference = reference_kummer(c.a, c.b, c.x);
    const double value = th_Hyper1F1GG(c.a, c.b, c.x, 1e-9);
    EXPECT_LE(relative_error(value, reference), c.tolerance)
        << "M(" << c.a << ", " << c.b << ", " << c.x << ") = " << value << ", reference " << reference;
  }
  // Closed forms: M(1, 2, x) = (eˣ − 1)/x and M(½, 3/2, −x²) = √π·erf(x)/(2x).
  EXPECT_LT(relative_error(th_Hyper1F1GG(1.0, 2.0, 20.0, 1e-9), std::expm1(20.0) / 20.0), 1e-9);
  EXPECT_LT(relative_error(th_Hyper1F1GG(0.5, 1.5, -64.0, 1e-9), std::sqrt(pi) * std::erf(8.0) / 16.0), 1e-9);
}

TEST(ThHyper1F1GG, EqualParametersGiveTheExponentialForAnyArgument) {
  for (double x : {-70.0, -3.0, 0.0, 2.0, 49.0, 75.0}) {
    EXPECT_EQ(th_Hyper1F1GG(1.5, 1.5, x, 1e-9), std::exp(x)) << x;
    EXPECT_EQ(th_Hyper1F1GG(-1.0, -1.0, x, 1e-9), std::exp(x)) << x;  // even for b <= 0
  }
}

TEST(ThHyper1F1GG, TheToleranceDecidesWhereTheSeriesStops) {
  // A tolerance of 100 makes the relative threshold 10: not even one term is added.
  EXPECT_EQ(th_Hyper1F1GG(1.0, 2.0, 3.0, 100.0), 1.0);
  // A tolerance of zero or below sums until the terms vanish; the loop still ends.
  const double full = std::expm1(3.0) / 3.0;
  EXPECT_LT(relative_error(th_Hyper1F1GG(1.0, 2.0, 3.0, 0.0), full), 1e-15);
  EXPECT_LT(relative_error(th_Hyper1F1GG(1.0, 2.0, 3.0, -1.0), full), 1e-15);
  EXPECT_LT(relative_error(th_Hyper1F1GG(1.0, 2.0, 0.5, -1.0), std::expm1(0.5) / 0.5), 1e-15);
  EXPECT_LT(relative_error(th_Hyper1F1GG(2.0, 1.0, 60.0, -1.0), reference_kummer(2.0, 1.0, 60.0)), 1e-12);
  EXPECT_TRUE(std::isnan(th_Hyper1F1GG(std::numeric_limits<double>::quiet_NaN(), 1.5, 60.0, 1e-9)));
}

struct WarningCase {
  double a, b, x;
  const char* text;
};

TEST(ThHyper1F1GG, UnsupportedParametersWarnAndReturnZero) {
  const WarningCase cases[] = {
      {1.0, 0.0, 2.0, "\n\n!!In th_Hyper1F1GG  b<=0; 0 returned"},
      {1.0, -1.5, 70.0, "\n\n!!In th_Hyper1F1GG  b<=0; 0 returned"},
      {-0.5, 1.5, 60.0, "\n\n!!In th_Hyper1F1GG asymptotic a<=0; 0 returned"},
      {2.0, 1.5, -60.0, "\n\n!!In asymptotic th_Hyper1F1GG  b<=a; 0 returned"},
  };
  for (const WarningCase& c : cases) {
    StdoutCapture capture;
    const double value = th_Hyper1F1GG(c.a, c.b, c.x, 1e-9);
    EXPECT_EQ(capture.text(), c.text);
    EXPECT_EQ(value, 0.0);
  }
}

TEST(ThHyper1F1GG, DivergingAsymptoticSeriesIsCutAndKeepsItsLastTerm) {
  // a = 30, b = 0.5, x = 51: the term ratios are 29·29.5/51 and then 28·28.5/102 > 1.
  const double a = 30.0, b = 0.5, x = 51.0;
  StdoutCapture capture;
  const double value = th_Hyper1F1GG(a, b, x, 1e-9);
  EXPECT_EQ(capture.text(), "\n\n!!In th_Hyper1F1GG diverging after 2 terms");
  const double t1 = (1 - a) * (b - a) / x;
  const double t2 = t1 * (2 - a) * (b - a + 1) / (2 * x);
  const double expected = std::tgamma(b) * std::exp(x) / std::tgamma(a) * std::pow(x, a - b) * (1 + t1 + t2);
  EXPECT_LT(relative_error(value, expected), 1e-11);
}

}  // namespace
