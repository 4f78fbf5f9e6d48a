#include "numeric/random_deviates.h"

#include <cmath>

namespace {

// The three congruential generators: ix1 gives the high-order part of a deviate, ix2
// the low-order part, ix3 picks the shuffle-table entry. Every product fits in 32 bits;
// the state is never negative, so the remainders are taken on unsigned values, which
// the compiler reduces to multiplications by these constants.
constexpr uint32_t m1 = 259200, ia1 = 7141, ic1 = 54773;
constexpr uint32_t m2 = 134456, ia2 = 8121, ic2 = 28411;
constexpr uint32_t m3 = 243000, ia3 = 4561, ic3 = 51349;
constexpr double inverse_m1 = 3.858024691358025e-6;
constexpr double inverse_m2 = 7.437377283274826e-6;

inline uint32_t next1(uint32_t ix) { return (ia1 * ix + ic1) % m1; }
inline uint32_t next2(uint32_t ix) { return (ia2 * ix + ic2) % m2; }
inline uint32_t next3(uint32_t ix) { return (ia3 * ix + ic3) % m3; }

inline double deviate_of(uint32_t ix1, uint32_t ix2) {
  return (static_cast<double>(ix1) + static_cast<double>(ix2) * inverse_m2) * inverse_m1;
}

[[gnu::noinline]] void initialise(UniformGenerator& g, int32_t& seed) {
  g.initialised = true;
  // (ic1 - seed) % m1, taken as the non-negative residue in 64 bits: a positive seed
  // larger than ic1 or the most negative one would otherwise give a negative state
  // (and deviates outside [0, 1)) or overflow.
  const int64_t start = (static_cast<int64_t>(ic1) - seed) % m1;
  uint32_t ix1 = static_cast<uint32_t>(start < 0 ? start + m1 : start);
  ix1 = next1(ix1);
  uint32_t ix2 = ix1 % m2;
  ix1 = next1(ix1);
  const uint32_t ix3 = ix1 % m3;
  for (int j = 0; j < 97; ++j) {
    ix1 = next1(ix1);
    ix2 = next2(ix2);
    g.table[j] = deviate_of(ix1, ix2);
  }
  g.ix1 = static_cast<int32_t>(ix1);
  g.ix2 = static_cast<int32_t>(ix2);
  g.ix3 = static_cast<int32_t>(ix3);
  seed = 1;
}

// The generator state while deviates are drawn: the three congruential states in
// registers, the shuffle table in the record.
struct Draw {
  UniformGenerator& g;
  uint32_t ix1, ix2, ix3;
  explicit Draw(UniformGenerator& generator)
      : g(generator),
        ix1(static_cast<uint32_t>(generator.ix1)),
        ix2(static_cast<uint32_t>(generator.ix2)),
        ix3(static_cast<uint32_t>(generator.ix3)) {}
  void keep() {
    g.ix1 = static_cast<int32_t>(ix1);
    g.ix2 = static_cast<int32_t>(ix2);
    g.ix3 = static_cast<int32_t>(ix3);
  }
};

// The shuffle picks entry 1 + (97·ix3)/m3, held at offset (97·ix3)/m3. ix3 is a
// remainder modulo m3, so the offset never leaves the table: the generator's
// "cannot happen" stop is settled here once, not tested on every draw.
static_assert((97 * (m3 - 1)) / m3 < 97, "the shuffle stays inside the table");

// One uniform deviate of an initialised generator: advance all three, hand out the
// table entry that ix3 picks and refill it from ix1 and ix2.
inline double shuffled_uniform(Draw& d) {
  d.ix1 = next1(d.ix1);
  d.ix2 = next2(d.ix2);
  d.ix3 = next3(d.ix3);
  const uint32_t j = (97 * d.ix3) / m3;
  const double result = d.g.table[j];
  d.g.table[j] = deviate_of(d.ix1, d.ix2);
  return result;
}

// A negative seed or a first call (re)initialises the generator and sets the seed to
// 1, after which no draw of the same call needs the test again.
inline void ready(UniformGenerator& g, int32_t& seed) {
  if (seed < 0 || !g.initialised) [[unlikely]]
    initialise(g, seed);
}

}  // namespace

double ran1(UniformGenerator& state, int32_t& seed) {
  ready(state, seed);
  Draw d(state);
  const double result = shuffled_uniform(d);
  d.keep();
  return result;
}

double normal_deviate(NormalGenerator& state, int32_t& seed) {
  if (state.has_spare) {
    state.has_spare = false;
    return state.spare;
  }
  // Polar Box–Muller: a point uniform in the unit disc (the origin excluded) gives two
  // independent normal deviates; the second is kept for the next call.
  ready(state.uniform, seed);
  Draw d(state.uniform);
  double x, y, rsq;
  do {
    x = 2.0 * shuffled_uniform(d) - 1.0;
    y = 2.0 * shuffled_uniform(d) - 1.0;
    rsq = x * x + y * y;
  } while (rsq >= 1.0 || rsq == 0.0);
  d.keep();
  const double fac = std::sqrt(-2.0 * std::log(rsq) / rsq);
  state.spare = x * fac;
  state.has_spare = true;
  return y * fac;
}
