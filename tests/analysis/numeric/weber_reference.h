#pragma once
// ln[(1/Γ(ν))·∫₀^∞ t^(ν−1)·exp(−z·t − t²/2) dt] by direct numerical integration in long
// double, independent of the library's three ways of computing it.

#include <cmath>

// Simpson's rule over the part of the axis where the integrand is within e^-60 of its
// peak. The logarithm of the integrand, g, is concave (g'' < -1), so it falls off on
// both sides of its one maximum and the part cut away is below e^-60 of the whole.
inline long double simpson_log_weber(long double nu, long double z, int intervals) {
  auto g = [&](long double t) { return (nu - 1) * std::log(t) - z * t - t * t / 2; };
  const long double peak = (-z + std::sqrt(z * z + 4 * (nu - 1))) / 2;
  const long double g_peak = g(peak);
  const long double width = 1 / std::sqrt((nu - 1) / (peak * peak) + 1);
  long double hi = peak;
  while (g(hi) > g_peak - 60) hi += width;
  long double lo = peak;
  while (lo > 0 && g(lo) > g_peak - 60) lo -= width;
  if (lo < 0) lo = 0;
  auto f = [&](long double t) { return t > 0 ? std::exp(g(t) - g_peak) : 0.0L; };
  const long double h = (hi - lo) / intervals;
  long double sum = f(lo) + f(hi);
  for (int i = 1; i < intervals; ++i) sum += (i % 2 ? 4 : 2) * f(lo + i * h);
  return g_peak + std::log(sum * h / 3);
}

// The reference for a > 1/2 (ν > 1), with one Richardson step on Simpson's rule: good
// to better than 1e-12 for the arguments of the tests.
inline double reference_log_weber(double a, double z) {
  const long double nu = a + 0.5L;
  const long double coarse = simpson_log_weber(nu, z, 2000);
  const long double fine = simpson_log_weber(nu, z, 4000);
  return static_cast<double>(fine + (fine - coarse) / 15 - std::lgamma(nu));
}
