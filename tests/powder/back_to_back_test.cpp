// Back-to-back exponential time-of-flight peaks (GSAS types 1, 3, 4, 5): the special
// functions they are written with, their shape against brute-force convolution, and
// their full width against the worked-out alumina peaks of a real type-1 refinement.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

#include "powder/back_to_back_exponential.h"
#include "powder/erfc_and_exponential_integral.h"
#include "powder/tof_peak_shape.h"
#include "powder_test_support.h"

namespace {

using namespace powder;

constexpr double pi = 3.14159265358979323846;

// Composite Gauss-Legendre quadrature (5 points per panel) of f over [a, b].
double integral(const std::function<double(double)>& f, double a, double b, int panels) {
  constexpr double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
  constexpr double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                           0.2369268850561891};
  const double h = (b - a) / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = a + (p + 0.5) * h;
    for (int k = 0; k < 5; ++k) sum += w[k] * f(mid + 0.5 * h * x[k]);
  }
  return 0.5 * h * sum;
}

TEST(ScaledErfc, AgreesWithErfcAndItsTail) {
  for (const double x : {-5.0, -1.0, 0.0, 0.3, 2.0, 10.0, 24.9})
    EXPECT_NEAR(scaled_erfc(x), std::exp(x * x) * std::erfc(x), 1e-12 * scaled_erfc(x)) << x;
  // Beyond 25 the asymptotic series, erfcx(x) = 1/(x√π)·Σ (−1)^n (2n−1)!!/(2x²)^n,
  // here with seven terms.
  for (const double x : {25.0, 40.0, 1e3, 1e8}) {
    double sum = 1.0, term = 1.0;
    for (int n = 1; n < 7; ++n) sum += (term *= -(2.0 * n - 1) / (2 * x * x));
    const double reference = sum / (x * std::sqrt(pi));
    EXPECT_NEAR(scaled_erfc(x), reference, 1e-12 * reference) << x;
  }
  // Continuous where the two forms meet.
  EXPECT_NEAR(scaled_erfc(std::nextafter(25.0, 0.0)), scaled_erfc(25.0), 1e-12 * scaled_erfc(25.0));
}

TEST(ScaledExponentialIntegral, IsTheIntegralOfExpOverTPlusZ) {
  // e^z E1(z) = ∫_0^∞ e^(−t)/(t + z) dt, on every side of the plane the peaks use,
  // with the branch of each method: near the origin, along and near the negative real
  // axis (series), and far out (continued fraction).
  const std::complex<double> points[] = {{0.5, -0.1},  {3.0, -4.0},  {-4.0, -7.0},   {-8.0, -0.5},  {-30.0, -0.3},
                                         {-60.0, -1.0}, {-300.0, -40.0}, {100.0, -3.0}, {6.0, -0.01}, {-45.0, -30.0}};
  for (const std::complex<double> z : points) {
    // Substituting t = u/(1 − u) maps [0, ∞) onto [0, 1).
    const auto part = [&](bool imaginary) {
      return integral(
          [&](double u) {
            const double t = u / (1 - u);
            const std::complex<double> v = std::exp(-t) / (t + z) / ((1 - u) * (1 - u));
            return imaginary ? v.imag() : v.real();
          },
          0.0, 1.0, 20000);
    };
    const std::complex<double> value = scaled_exponential_integral(z);
    const std::complex<double> reference(part(false), part(true));
    EXPECT_NEAR(std::abs(value - reference), 0.0, 1e-10 * std::abs(reference)) << z;
  }
}

// The Thompson-Cox-Hastings width and Lorentzian fraction of a peak, from its Gaussian
// variance and Lorentzian width.
ReferenceTch reference_voigt(const BackToBackPeak& p) {
  return reference_tch(std::sqrt(8 * std::log(2.0) * p.sigma2), p.gamma);
}

// The peak by brute force: the convolution as an integral over the two exponentials.
double brute_force_profile(const BackToBackPeak& p, double delta) {
  const auto [width, eta] = reference_voigt(p);
  const double s2 = width * width / (8 * std::log(2.0)), half = width / 2;
  const auto voigt = [&](double x) {
    return eta * half / (pi * (x * x + half * half)) + (1 - eta) * std::exp(-x * x / (2 * s2)) / std::sqrt(2 * pi * s2);
  };
  const double n = p.alpha * p.beta / (p.alpha + p.beta);
  const double rise = integral([&](double s) { return std::exp(p.alpha * s) * voigt(delta - s); }, -60 / p.alpha, 0.0, 4000);
  const double decay =
      integral([&](double s) { return std::exp(-p.beta * s) * voigt(delta - s); }, 0.0, 60 / p.beta, 40000);
  return n * (rise + decay);
}

const BackToBackPeak gaussian_peak{1.4372, 0.02822, 55.78 * 55.78, 0.0};
const BackToBackPeak voigt_peak{1.4372, 0.02822, 55.78 * 55.78, 30.0};
const BackToBackPeak sharp_voigt_peak{0.2, 0.05, 4.0, 12.0};

TEST(BackToBackProfile, IsTheConvolutionOfTheExponentialsAndThePseudoVoigt) {
  for (const BackToBackPeak& p : {gaussian_peak, voigt_peak, sharp_voigt_peak})
    for (const double delta : {-300.0, -60.0, -5.0, 0.0, 7.0, 40.0, 150.0, 600.0}) {
      const double reference = brute_force_profile(p, delta);
      EXPECT_NEAR(back_to_back_profile(p, delta), reference, 1e-7 * reference + 1e-14)
          << "γ = " << p.gamma << " Δ = " << delta;
    }
}

TEST(BackToBackProfile, HasUnitArea) {
  for (const BackToBackPeak& p : {gaussian_peak, voigt_peak, sharp_voigt_peak}) {
    // The Lorentzian tails fall as 1/Δ²: what lies beyond ±R is about ηΓ/(πR) and is
    // added back.
    const double reach = 2e5, core = 30 * back_to_back_fwhm_estimate(p);
    const auto profile = [&](double x) { return back_to_back_profile(p, x); };
    const double inside = integral(profile, -reach, -core, 4000) + integral(profile, -core, core, 3000) +
                          integral(profile, core, reach, 4000);
    const auto [width, eta] = reference_voigt(p);
    const double tails = eta * width / (pi * reach);
    EXPECT_NEAR(inside + tails, 1.0, 1e-6) << "γ = " << p.gamma;
  }
}

// The full width at half maximum read off a fine grid of the profile, with the
// crossings interpolated linearly.
double grid_fwhm(const BackToBackPeak& p) {
  const double step = 1e-3 * back_to_back_fwhm_estimate(p);
  double top = 0.0, mode = 0.0;
  for (double x = -3000 * step; x <= 3000 * step; x += step)
    if (back_to_back_profile(p, x) > top) top = back_to_back_profile(p, x), mode = x;
  double edge[2];
  for (int side = 0; side < 2; ++side) {
    const double dir = side == 0 ? -1 : 1;
    double x = mode;
    while (back_to_back_profile(p, x + dir * step) > top / 2) x += dir * step;
    const double f0 = back_to_back_profile(p, x), f1 = back_to_back_profile(p, x + dir * step);
    edge[side] = x + dir * step * (f0 - top / 2) / (f0 - f1);
  }
  return edge[1] - edge[0];
}

TEST(BackToBackFwhm, AgreesWithTheWidthReadOffTheProfile) {
  for (const BackToBackPeak& p : {gaussian_peak, voigt_peak, sharp_voigt_peak, BackToBackPeak{5.0, 5.0, 1.0, 0.0}})
    EXPECT_NEAR(back_to_back_fwhm(p), grid_fwhm(p), 2e-5 * grid_fwhm(p)) << p.alpha << " " << p.gamma;
}

TEST(BackToBackFwhm, LimitsOfItsParts) {
  // Exponentials far sharper than the pseudo-Voigt: its width alone.
  const double g = std::sqrt(8 * std::log(2.0) * 25.0);
  EXPECT_NEAR(back_to_back_fwhm({1e5, 1e5, 25.0, 0.0}), g, 1e-4 * g);
  // A Gaussian far narrower than the exponentials: their half widths, ln 2/α + ln 2/β.
  const double pulse = std::log(2.0) * (1 / 0.5 + 1 / 0.05);
  EXPECT_NEAR(back_to_back_fwhm({0.5, 0.05, 1e-8, 0.0}), pulse, 1e-4 * pulse);
}

TEST(TofExponentialPeak, AluminaPeaksOfARealTypeOneRefinement) {
  // alp-1 5, bet-0 0.0281732, bet-1 0.00712807, sig-1 257.072: α, β, σ, the numerical
  // width and the approximation Γ + ln 2 (α + β)/(αβ), which is 5 to 6 % too wide.
  TofExponentialModel model;
  model.c1 = 5074.11f;
  model.c2 = -2.10f;
  model.c3 = 3.29f;
  model.alpha1 = 5.0;
  model.beta0 = 0.0281732;
  model.beta1 = 0.00712807;
  model.sig1 = 257.072;
  model.sin_theta = bank_sin_theta(151.0f);
  struct Case {
    double d, t, alpha, beta, sigma, fwhm, estimate, lorentz;
  };
  const Case cases[] = {
      {3.47908, 17631.1, 1.437, 0.02822, 55.78, 147.6, 156.4, 141.8},
      {2.55027, 12930.0, 1.961, 0.02834, 40.89, 114.4, 121.1, 40.95},
      {2.08483, 10572.8, 2.398, 0.02855, 33.43, 97.7, 103.3, 18.29},
      {1.37341, 6968.2, 3.641, 0.03018, 22.02, 71.3, 75.0, 3.445},
  };
  for (const Case& c : cases) {
    const BackToBackPeak p = tof_exponential_widths(model, c.d);
    EXPECT_NEAR(p.alpha, c.alpha, 1e-3) << c.d;
    EXPECT_NEAR(p.beta, c.beta, 1e-5) << c.d;
    EXPECT_NEAR(std::sqrt(p.sigma2), c.sigma, 0.01) << c.d;
    EXPECT_EQ(p.gamma, 0.0);
    EXPECT_NEAR(back_to_back_fwhm_estimate(p), c.estimate, 0.05) << c.d;
    const TofPeak peak = tof_exponential_peak(model, static_cast<float>(c.d));
    EXPECT_NEAR(peak.position, c.t, 0.1) << c.d;
    EXPECT_NEAR(peak.fwhm, c.fwhm, 0.05) << c.d;
    EXPECT_NEAR(peak.lorentz, c.lorentz, 0.001 * c.lorentz) << c.d;
  }
}

TEST(TofExponentialPeak, EachTermHasItsPowerOfD) {
  TofExponentialModel m;
  m.alpha0 = 0.5, m.alpha1 = 2.0, m.beta0 = 0.01, m.beta1 = 0.08;
  m.sig0 = 3.0, m.sig1 = 20.0, m.sig2 = 0.5, m.gam0 = 1.0, m.gam1 = 4.0, m.gam2 = 0.25;
  const double d = 2.0;
  const BackToBackPeak p = tof_exponential_widths(m, d);
  EXPECT_DOUBLE_EQ(p.alpha, 0.5 + 2.0 / d);
  EXPECT_DOUBLE_EQ(p.beta, 0.01 + 0.08 / (d * d * d * d));
  EXPECT_DOUBLE_EQ(p.sigma2, 3.0 + 20.0 * d * d + 0.5 * std::pow(d, 4));
  EXPECT_DOUBLE_EQ(p.gamma, 1.0 + 4.0 * d + 0.25 * d * d);
  // A variance below 0.1 µs² counts as 0.1; a negative Lorentzian width as 0.
  TofExponentialModel narrow;
  narrow.alpha1 = 1.0, narrow.beta0 = 0.1, narrow.sig0 = -5.0, narrow.gam0 = -2.0;
  const BackToBackPeak q = tof_exponential_widths(narrow, d);
  EXPECT_FLOAT_EQ(static_cast<float>(q.sigma2), smallest_tof_variance);
  EXPECT_EQ(q.gamma, 0.0);
}

TEST(TofExponentialPeak, RatesThatAreNotPositiveGiveNoWidth) {
  TofExponentialModel m;
  m.alpha1 = 2.0;
  m.sig1 = 10.0;
  EXPECT_TRUE(std::isnan(tof_exponential_peak(m, 1.5f).fwhm));  // β = 0
  m.beta0 = 0.03;
  EXPECT_TRUE(std::isfinite(tof_exponential_peak(m, 1.5f).fwhm));
  m.alpha1 = -2.0;
  EXPECT_TRUE(std::isnan(tof_exponential_peak(m, 1.5f).fwhm));
}

}  // namespace
