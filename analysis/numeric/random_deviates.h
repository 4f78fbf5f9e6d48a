#pragma once
// The portable uniform generator (three linear congruential generators with a shuffle
// table) and the polar Box–Muller normal generator built on it. The constants fix the
// sequence, so the same seed gives the same numbers on every machine.

#include <cstdint>

struct UniformGenerator {
  int32_t ix1 = 0, ix2 = 0, ix3 = 0;
  double table[97] = {};  // table[j - 1] holds shuffle entry j
  bool initialised = false;
};

struct NormalGenerator {
  UniformGenerator uniform;
  bool has_spare = false;  // survives a re-seed of the uniform generator
  double spare = 0.0;
};

// Uniform deviate in [0, 1). A negative seed (re)initialises the generator and is then
// set to 1.
double ran1(UniformGenerator& state, int32_t& seed);

// Standard normal deviate; the seed is handed on to ran1.
double normal_deviate(NormalGenerator& state, int32_t& seed);
