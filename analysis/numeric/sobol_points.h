#pragma once
// Sobol points in the unit cube under fixed random digital shifts, reproducible bit for
// bit.
//
// The points are Sobol's sequence with the direction numbers of Joe and Kuo ("Constructing
// Sobol sequences with better two-dimensional projections", SIAM J. Sci. Comput. 30,
// 2635, 2008), as Boost.Random tabulates them (boost/random/sobol.hpp, Debian package
// libboost-dev), in up to 3667 dimensions. Its first 2^m points are a digital net in
// base 2: in every coordinate each of the 2^m intervals of length 2^-m holds exactly
// one of them, and so on for every elementary box the net's quality allows.
//
// A replicate XORs every coordinate with a 64-bit shift of its own, drawn once from
// SplitMix64 at a fixed seed: a digitally shifted net is still a net, and uniform on
// the cube as a whole, so that the means of a function over differently shifted nets
// are independent unbiased estimates of its integral, and their spread is the error.
// The shift of replicate r in dimension d is output r·2¹⁶ + d of SplitMix64, whatever
// the number of dimensions.
//
// Everything is integer arithmetic until a coordinate is made a double, exactly: a
// coordinate is (2i + 1)·2⁻⁵³ for the top 52 bits i, never 0 or 1.

#include <cstdint>
#include <memory>
#include <vector>

class SobolSequence;  // the unshifted sequence, one point after another

// The points of `replicates` shifted copies of one Sobol sequence in `dimensions`
// dimensions (1 to 3667), taken in order from point 0.
class ShiftedSobolPoints {
 public:
  ShiftedSobolPoints(int dimensions, int replicates);
  ~ShiftedSobolPoints();
  ShiftedSobolPoints(ShiftedSobolPoints&&) noexcept;
  ShiftedSobolPoints& operator=(ShiftedSobolPoints&&) noexcept;

  int dimensions() const { return dimensions_; }

  // Moves to the next point of the sequence (the first call gives point 0).
  void next_point();

  // The current point under the shift of replicate r: `dimensions` coordinates in (0, 1).
  void shifted(int replicate, double* out) const;

 private:
  int dimensions_ = 0;
  std::unique_ptr<SobolSequence> sequence_;
  bool started_ = false;         // point 0 has been given
  std::vector<uint64_t> point_;  // the current unshifted point, 64 bits a coordinate
  std::vector<uint64_t> shift_;  // replicate r at [r·dimensions ..)
};
