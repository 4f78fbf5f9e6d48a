#include "numeric/quasi_random_points.h"

#include <cmath>

namespace {

// SplitMix64 (Steele, Lea and Flood 2014): output k from a seed is the mixing function
// of seed + (k + 1)·γ.
constexpr uint64_t splitmix_gamma = 0x9e3779b97f4a7c15ull;
constexpr uint64_t shift_seed = 20061ull;

uint64_t splitmix_output(uint64_t seed, uint64_t k) {
  uint64_t z = seed + (k + 1) * splitmix_gamma;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::vector<int> first_primes(int count) {
  std::vector<int> primes;
  for (int candidate = 2; static_cast<int>(primes.size()) < count; ++candidate) {
    bool prime = true;
    for (int p : primes) {
      if (p * p > candidate) break;
      if (candidate % p == 0) {
        prime = false;
        break;
      }
    }
    if (prime) primes.push_back(candidate);
  }
  return primes;
}

}  // namespace

ShiftedLattice shifted_lattice(int dimensions, int replicates) {
  ShiftedLattice lattice;
  lattice.dimensions = dimensions;
  lattice.replicates = replicates;
  for (int p : first_primes(dimensions)) {
    // √p is correctly rounded, its fraction exact, and the fraction times 2⁶⁴ an
    // integer: the step is the same on every machine.
    const double root = std::sqrt(static_cast<double>(p));
    const double fraction = root - std::floor(root);
    lattice.step.push_back(static_cast<uint64_t>(std::ldexp(fraction, 64)) | 1u);
  }
  for (int r = 0; r < replicates; ++r)
    for (int d = 0; d < dimensions; ++d)
      lattice.shift.push_back(splitmix_output(shift_seed, (static_cast<uint64_t>(r) << 16) + static_cast<uint64_t>(d)));
  return lattice;
}

void lattice_point(const ShiftedLattice& lattice, int replicate, uint64_t index, int count, double* out) {
  const uint64_t* shift = lattice.shift.data() + static_cast<size_t>(replicate) * lattice.dimensions;
  for (int d = 0; d < count; ++d) {
    const uint64_t v = index * lattice.step[d] + shift[d];  // modulo 2⁶⁴
    // u = (2i + 1)·2⁻⁵³ from the top 52 bits, then 1 − |2u − 1|: every step exact.
    const double u = (static_cast<double>(v >> 12) + 0.5) * 0x1p-52;
    out[d] = 1.0 - std::fabs(2.0 * u - 1.0);
  }
}
