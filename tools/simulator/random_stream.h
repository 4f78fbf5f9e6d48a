#pragma once
// The simulator's own random numbers: a splitmix64 stream, uniform deviates from its top
// 53 bits, and a Poisson sampler. Written out here rather than taken from <random>,
// whose distributions differ between standard libraries, so that a seed gives the same
// simulated pattern everywhere.

#include <cstdint>

struct RandomStream {
  uint64_t state = 0;
};

RandomStream make_random_stream(uint64_t seed);

uint64_t next_bits(RandomStream& stream);

// Uniform on [0, 1).
double next_uniform(RandomStream& stream);

// A Poisson deviate of the given mean (0 for a mean of 0 or less).
int64_t next_poisson(RandomStream& stream, double mean);
