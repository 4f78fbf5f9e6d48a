/*
 * Every deviate comes from the 64-bit state that next_bits advances, so results depend on the seed
 * and the order of calls. A uniform takes one draw and a Poisson deviate a varying number, so
 * adding or removing a call shifts all later values of that stream.
 */
#include "random_stream.h"

#include <cmath>

RandomStream make_random_stream(uint64_t seed) { return RandomStream{seed}; }

uint64_t next_bits(RandomStream& stream) {
  // The odd step wraps modulo 2^64, so the state passes through every 64-bit value before
  // repeating, and a seed of 0 works like any other.
  uint64_t z = (stream.state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double next_uniform(RandomStream& stream) {
  // Dropping 11 bits leaves 53, which a double holds exactly; the largest result is 1 - 2^-53,
  // never 1.
  return static_cast<double>(next_bits(stream) >> 11) * (1.0 / 9007199254740992.0);
}

int64_t next_poisson(RandomStream& stream, double mean) {
  // Written as a negation so that NaN also returns 0.
  if (!(mean > 0.0)) return 0;
  if (mean < 30.0) {
    // Multiply uniforms until the product falls below e^-mean.
    double limit = std::exp(-mean), product = next_uniform(stream);
    // For mean 1 the limit is 0.368: uniforms 0.8, 0.6, 0.5 give products 0.8, 0.48, 0.24, so the
    // count is 2.
    int64_t count = 0;
    while (product > limit) {
      ++count;
      product *= next_uniform(stream);
    }
    return count;
  }
  // Transformed rejection with squeeze (Hörmann's PTRS), exact for any large mean.
  const double root = std::sqrt(mean);
  const double b = 0.931 + 2.53 * root;
  const double a = -0.059 + 0.02483 * b;
  const double inverse_alpha = 1.1239 + 1.1328 / (b - 3.4);
  const double v_r = 0.9277 - 3.6224 / (b - 2.0);
  const double log_mean = std::log(mean);
  for (;;) {
    double u = next_uniform(stream) - 0.5;
    double v = next_uniform(stream);
    // Distance of u from the nearer end of its range. At u = -0.5 it is 0 and k becomes minus
    // infinity, which the k < 0 test rejects.
    double us = 0.5 - std::fabs(u);
    double k = std::floor((2.0 * a / us + b) * u + mean + 0.43);
    // Accepts most candidates without the logarithms below.
    if (us >= 0.07 && v <= v_r) return static_cast<int64_t>(k);
    if (k < 0.0 || (us < 0.013 && v > us)) continue;
    // The exact test: the right side is the log of the Poisson probability of k, with lgamma(k +
    // 1) as log k!.
    if (std::log(v) + std::log(inverse_alpha) - std::log(a / (us * us) + b) <=
        -mean + k * log_mean - std::lgamma(k + 1.0))
      return static_cast<int64_t>(k);
  }
}
