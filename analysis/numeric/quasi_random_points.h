#pragma once
// Randomly shifted quasi-random points in the unit cube, reproducible bit for bit.
//
// The points are Richtmyer's: point j of dimension d is frac(j·α_d + s_d) with
// α_d = frac(√p_d), p_d the d-th prime (a rank-1 lattice whose generating vector is
// irrational, so that it extends to any number of points and any dimension without
// a table). The shift s is one of a fixed set, drawn once from SplitMix64 at a fixed
// seed: each shifted point set is uniform on the cube as a whole, so that the means of
// a function over differently shifted sets are independent unbiased estimates of its
// integral, and their spread is the error. The shift of replicate r in dimension d is
// output r·2¹⁶ + d of SplitMix64 from a fixed seed, whatever the number of dimensions. Every coordinate is finally put through
// the baker's transformation 1 − |2u − 1|, which makes a smooth integrand periodic
// and raises the order of convergence of the lattice.
//
// The arithmetic is in 64-bit fixed point (j·α + s modulo 2⁶⁴, exact), and every step
// after it is exact in doubles: a coordinate is an odd multiple of 2⁻⁵², never 0 or 1.

#include <cstdint>
#include <vector>

struct ShiftedLattice {
  int dimensions = 0;
  std::vector<uint64_t> step;   // α_d·2⁶⁴, made odd, [0..dimensions)
  std::vector<uint64_t> shift;  // s_d·2⁶⁴ of each replicate, replicate r at [r·dimensions ..)
  int replicates = 0;
};

// The generating vector of the first `dimensions` primes (at most 65536) and the
// shifts of `replicates` replicates. A lattice of more dimensions or replicates begins
// with the same steps and shifts.
ShiftedLattice shifted_lattice(int dimensions, int replicates);

// Coordinates 0..count−1 (count <= dimensions) of point `index` (from 1) of replicate
// r, after the baker's transformation, in (0, 1).
void lattice_point(const ShiftedLattice& lattice, int replicate, uint64_t index, int count, double* out);
