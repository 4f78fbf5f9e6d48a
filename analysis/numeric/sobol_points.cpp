#include "numeric/sobol_points.h"

#include <boost/random/sobol.hpp>

class SobolSequence : public boost::random::sobol {
 public:
  explicit SobolSequence(int dimensions) : boost::random::sobol(static_cast<std::size_t>(dimensions)) {}
};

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

}  // namespace

ShiftedSobolPoints::ShiftedSobolPoints(int dimensions, int replicates)
    : dimensions_(dimensions),
      sequence_(std::make_unique<SobolSequence>(dimensions)),
      point_(static_cast<size_t>(dimensions)) {
  for (int r = 0; r < replicates; ++r)
    for (int d = 0; d < dimensions; ++d)
      shift_.push_back(splitmix_output(shift_seed, (static_cast<uint64_t>(r) << 16) + static_cast<uint64_t>(d)));
}

ShiftedSobolPoints::~ShiftedSobolPoints() = default;
ShiftedSobolPoints::ShiftedSobolPoints(ShiftedSobolPoints&&) noexcept = default;
ShiftedSobolPoints& ShiftedSobolPoints::operator=(ShiftedSobolPoints&&) noexcept = default;

// Boost's engine begins at point 1 of the sequence; point 0, the origin, comes first
// here, so that the first 2^m points are the net.
void ShiftedSobolPoints::next_point() {
  if (!started_) {
    started_ = true;
    return;
  }
  for (uint64_t& coordinate : point_) coordinate = (*sequence_)();
}

void ShiftedSobolPoints::shifted(int replicate, double* out) const {
  const uint64_t* shift = shift_.data() + static_cast<size_t>(replicate) * static_cast<size_t>(dimensions_);
  for (int d = 0; d < dimensions_; ++d) {
    const uint64_t v = point_[static_cast<size_t>(d)] ^ shift[d];
    out[d] = (static_cast<double>(v >> 12) + 0.5) * 0x1p-52;
  }
}
