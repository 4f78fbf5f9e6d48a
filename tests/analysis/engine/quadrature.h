#pragma once
// Brute-force integration for checking the closed forms and the sampler: composite
// Simpson's rule in long double on an integrand given by its logarithm, so that
// integrands far below the range of a double are still integrated.

#include <cmath>
#include <functional>

// ln ∫_lo^hi exp(log_f(x)) dx with 2·half_intervals Simpson panels.
inline long double log_integral(const std::function<long double(long double)>& log_f, long double lo,
                                long double hi, int half_intervals = 200000) {
  const int n = 2 * half_intervals;
  const long double h = (hi - lo) / n;
  long double peak = -INFINITY;
  for (int i = 0; i <= n; ++i) peak = std::fmax(peak, log_f(lo + i * h));
  long double sum = 0.0L;
  for (int i = 0; i <= n; ++i) {
    const long double weight = (i == 0 || i == n) ? 1.0L : (i % 2 == 1 ? 4.0L : 2.0L);
    sum += weight * std::exp(log_f(lo + i * h) - peak);
  }
  return peak + std::log(sum * h / 3.0L);
}

// ln ∫ over the box [lo, hi] (two or three dimensions) of exp(log_f(x)) by Simpson's
// rule with 2·half_intervals panels per axis.
inline long double log_integral_box(const std::function<long double(const long double*)>& log_f, int dims,
                                    const long double* lo, const long double* hi, int half_intervals) {
  const int n = 2 * half_intervals;
  long double h[3];
  for (int d = 0; d < dims; ++d) h[d] = (hi[d] - lo[d]) / n;
  auto weight = [n](int i) { return (i == 0 || i == n) ? 1.0L : (i % 2 == 1 ? 4.0L : 2.0L); };
  const int n3 = dims == 3 ? n : 0;
  long double peak = -INFINITY;
  long double x[3];
  for (int pass = 0; pass < 2; ++pass) {
    long double sum = 0.0L;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j)
        for (int l = 0; l <= n3; ++l) {
          x[0] = lo[0] + i * h[0];
          x[1] = lo[1] + j * h[1];
          if (dims == 3) x[2] = lo[2] + l * h[2];
          const long double v = log_f(x);
          if (pass == 0) {
            peak = std::fmax(peak, v);
          } else {
            long double w = weight(i) * weight(j);
            if (dims == 3) w *= weight(l);
            sum += w * std::exp(v - peak);
          }
        }
    if (pass == 1) {
      long double volume = 1.0L;
      for (int d = 0; d < dims; ++d) volume *= h[d] / 3.0L;
      return peak + std::log(sum * volume);
    }
  }
  return peak;
}
