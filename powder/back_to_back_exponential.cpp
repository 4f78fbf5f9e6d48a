#include "powder/back_to_back_exponential.h"

#include <cmath>
#include <complex>

#include "powder/erfc_and_exponential_integral.h"
#include "powder/pseudo_voigt.h"

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;
const double ln2 = std::log(2.0);

// e^u·erfc(y) of the Gaussian convolved with one exponential, with u − y² = −Δ²/2σ²:
// for y ≥ 0 written with the scaled erfc, so that neither factor overflows.
double exponential_gaussian(double u, double y, double delta, double sigma2) {
  if (y < 0.0) return std::exp(u) * std::erfc(y);
  return std::exp(-delta * delta / (2.0 * sigma2)) * scaled_erfc(y);
}

// The Gaussian of variance s2 convolved with the two exponentials, unit area.
double gaussian_part(const BackToBackPeak& p, double s2, double delta) {
  const double a = p.alpha, b = p.beta;
  const double root = std::sqrt(2.0 * s2);
  const double rise = exponential_gaussian(a * (a * s2 + 2.0 * delta) / 2.0, (a * s2 + delta) / root, delta, s2);
  const double decay = exponential_gaussian(b * (b * s2 - 2.0 * delta) / 2.0, (b * s2 - delta) / root, delta, s2);
  return a * b / (2.0 * (a + b)) * (rise + decay);
}

// The Lorentzian of half width g convolved with the two exponentials, unit area:
// ∫_0^∞ e^(−βs) L(Δ − s) ds = Im G(−β(Δ + ig))/π with G(w) = ∫_0^∞ e^(−t)/(t + w) dt
// = e^w E1(w), and the rising side likewise.
double lorentzian_part(const BackToBackPeak& p, double g, double delta) {
  const double a = p.alpha, b = p.beta;
  const double rise = scaled_exponential_integral({a * delta, -a * g}).imag();
  const double decay = scaled_exponential_integral({-b * delta, -b * g}).imag();
  return a * b / (a + b) * (rise + decay) / pi;
}

// The slope in Δ of the Gaussian part: the derivatives of the erfc factors cancel, as
// e^u·e^(−y²) = e^v·e^(−z²) = e^(−Δ²/2σ²).
double gaussian_slope(const BackToBackPeak& p, double s2, double delta) {
  const double a = p.alpha, b = p.beta;
  const double root = std::sqrt(2.0 * s2);
  const double rise = exponential_gaussian(a * (a * s2 + 2.0 * delta) / 2.0, (a * s2 + delta) / root, delta, s2);
  const double decay = exponential_gaussian(b * (b * s2 - 2.0 * delta) / 2.0, (b * s2 - delta) / root, delta, s2);
  return a * b / (2.0 * (a + b)) * (a * rise - b * decay);
}

// The slope in Δ of the Lorentzian part, with G′(w) = G(w) − 1/w.
double lorentzian_slope(const BackToBackPeak& p, double g, double delta) {
  const double a = p.alpha, b = p.beta;
  const std::complex<double> w1(a * delta, -a * g), w2(-b * delta, -b * g);
  const std::complex<double> rise = a * (scaled_exponential_integral(w1) - 1.0 / w1);
  const std::complex<double> decay = -b * (scaled_exponential_integral(w2) - 1.0 / w2);
  return a * b / (a + b) * (rise.imag() + decay.imag()) / pi;
}

struct Mixture {
  double s2;     // variance of the Gaussian of full width Γ
  double g;      // half width of the Lorentzian of full width Γ
  double eta;    // Lorentzian fraction
  double width;  // Γ
};

Mixture pseudo_voigt_of(const BackToBackPeak& p) {
  const double fwhm_gauss = std::sqrt(8.0 * ln2 * p.sigma2);
  if (!(p.gamma > 0.0)) return {p.sigma2, 0.0, 0.0, fwhm_gauss};
  const double width = pseudo_voigt_fwhm(fwhm_gauss, p.gamma);
  return {width * width / (8.0 * ln2), width / 2.0, pseudo_voigt_eta(p.gamma, width), width};
}

double profile_of(const BackToBackPeak& p, const Mixture& m, double delta) {
  double value = (1.0 - m.eta) * gaussian_part(p, m.s2, delta);
  if (m.eta > 0.0) value += m.eta * lorentzian_part(p, m.g, delta);
  return value;
}

// The point between low and high where the profile falls through level, given that it
// is above the level at inside and below it at outside.
double crossing(const BackToBackPeak& p, const Mixture& m, double inside, double outside, double level,
                double tolerance) {
  while (std::fabs(outside - inside) > tolerance) {
    const double middle = 0.5 * (inside + outside);
    if (profile_of(p, m, middle) > level) inside = middle;
    else outside = middle;
  }
  return 0.5 * (inside + outside);
}

}  // namespace

double back_to_back_profile(const BackToBackPeak& peak, double delta) {
  return profile_of(peak, pseudo_voigt_of(peak), delta);
}

double back_to_back_slope(const BackToBackPeak& peak, double delta) {
  const Mixture m = pseudo_voigt_of(peak);
  double slope = (1.0 - m.eta) * gaussian_slope(peak, m.s2, delta);
  if (m.eta > 0.0) slope += m.eta * lorentzian_slope(peak, m.g, delta);
  return slope;
}

double back_to_back_fwhm_estimate(const BackToBackPeak& peak) {
  return pseudo_voigt_of(peak).width + ln2 * (peak.alpha + peak.beta) / (peak.alpha * peak.beta);
}

namespace {

// The maximum of the profile by golden-section search: unimodal (a log-concave pulse
// convolved with a unimodal peak), with its maximum within one estimated width scale
// of the nominal position.
double mode_of(const BackToBackPeak& peak, const Mixture& m, double scale, double tolerance) {
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  double low = -scale, high = scale;
  double x1 = high - golden * (high - low), x2 = low + golden * (high - low);
  double f1 = profile_of(peak, m, x1), f2 = profile_of(peak, m, x2);
  while (high - low > tolerance) {
    if (f1 < f2) {
      low = x1;
      x1 = x2;
      f1 = f2;
      x2 = low + golden * (high - low);
      f2 = profile_of(peak, m, x2);
    } else {
      high = x2;
      x2 = x1;
      f2 = f1;
      x1 = high - golden * (high - low);
      f1 = profile_of(peak, m, x1);
    }
  }
  return 0.5 * (low + high);
}

// Where the profile falls through level on either side of its maximum at mode: step
// out by doubling until the profile is below the level, then bisect.
BackToBackSpan span_at(const BackToBackPeak& peak, const Mixture& m, double mode, double level, double scale,
                       double tolerance) {
  double edges[2];
  for (int side = 0; side < 2; ++side) {
    const double direction = side == 0 ? -1.0 : 1.0;
    double step = 0.5 * scale;
    double inside = mode, outside = mode + direction * step;
    while (profile_of(peak, m, outside) > level && step < 1e6 * scale) {
      inside = outside;
      step *= 2.0;
      outside = mode + direction * step;
    }
    edges[side] = crossing(peak, m, inside, outside, level, tolerance);
  }
  return {edges[0], edges[1]};
}

}  // namespace

double back_to_back_fwhm(const BackToBackPeak& peak) {
  const Mixture m = pseudo_voigt_of(peak);
  const double scale = back_to_back_fwhm_estimate(peak);
  const double tolerance = 1e-10 * scale;
  const double mode = mode_of(peak, m, scale, tolerance);
  const BackToBackSpan half = span_at(peak, m, mode, 0.5 * profile_of(peak, m, mode), scale, tolerance);
  return half.high - half.low;
}

BackToBackSpan back_to_back_span(const BackToBackPeak& peak, double fraction) {
  const Mixture m = pseudo_voigt_of(peak);
  const double scale = back_to_back_fwhm_estimate(peak);
  const double tolerance = 1e-6 * scale;
  const double mode = mode_of(peak, m, scale, tolerance);
  return span_at(peak, m, mode, fraction * profile_of(peak, m, mode), scale, tolerance);
}

}  // namespace powder
