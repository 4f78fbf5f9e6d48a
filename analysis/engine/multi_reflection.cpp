#include "engine/multi_reflection.h"

#include <cmath>
#include <cstdint>

#include "engine/sampling_schemes.h"
#include "numeric/analytic_functions.h"
#include "numeric/linear_algebra.h"

namespace {

// The smallest normal double: a weight sum below it has lost its precision.
constexpr double smallest_normal = 2.2250738585072014e-308;

// What the samples of one scheme add up to. Kept apart from the scheme, in locals of
// the sampling loop, where no store through a pointer can touch them and they stay
// in registers.
struct SchemeSums {
  double weight_sum = 0.0;
  double weight_square_sum = 0.0;
  double variance = 0.0;
  bool accepted = false;
};

// Where the sampling loop ended: the sums of every scheme, the scheme that reached the
// tolerance (none when the iteration limit ended the loop first) and the number of
// iterations N, rejected samples included.
struct SamplingOutcome {
  SchemeSums sums[3];
  int count = 0;
  int converged = -1;
  int32_t iterations = 0;
};

// Normal deviates are drawn ahead of the samples that use them, a batch at a time, and
// taken in stream order: a rejected sample takes only the deviates it looked at, so
// every sample sees exactly what drawing one deviate at a time would give it. Drawing
// in batches keeps the calls of the generator out of the arithmetic of a sample.
//
// When the run ends the stream is put back where drawing one at a time would have
// left it: the spare deviate it may hold begins the next block. For that the queue
// keeps the stream as it stood before each of its last two batches; the position
// wanted is never before the older one, since every batch draws more deviates than
// the queue keeps from the batch before (fewer than one sample of n).
constexpr int deviate_batch = 128;

struct StreamMark {
  NormalGenerator stream;
  int32_t seed = 0;
  int64_t drawn = 0;  // deviates drawn before this mark
};

struct DeviateQueue {
  DVector values;  // [1..capacity]
  int capacity = 0;
  int next = 1;    // first deviate not yet used
  int end = 0;     // last deviate drawn
  int64_t drawn = 0;
  StreamMark marks[2];
  int latest = 0;  // the mark of the last batch
};

DeviateQueue new_deviate_queue(const EngineRun& run, int32_t seed, int n) {
  DeviateQueue q;
  q.capacity = 2 * n + deviate_batch;
  q.values = dvector(q.capacity);
  q.marks[0] = q.marks[1] = StreamMark{run.random, seed, 0};
  return q;
}

// Moves the unused deviates (fewer than n) to the front and fills the queue, so that
// it holds more than a sample can take and draws more than n.
void refill_deviate_queue(DeviateQueue& q, EngineRun& run, int32_t& seed) {
  int kept = 0;
  for (int i = q.next; i <= q.end; ++i) q.values[++kept] = q.values[i];
  q.next = 1;
  q.end = kept;
  q.latest = 1 - q.latest;
  StreamMark& mark = q.marks[q.latest];
  mark.stream = run.random;
  mark.seed = seed;
  mark.drawn = q.drawn;
  while (q.end < q.capacity) q.values[++q.end] = normal_deviate(run.random, seed);
  q.drawn += q.capacity - kept;
}

// Puts the stream back where the deviates used so far leave it.
void rewind_to_used(const DeviateQueue& q, EngineRun& run, int32_t& seed) {
  const int64_t used = q.drawn - (q.end - q.next + 1);
  const StreamMark& mark = q.marks[q.latest].drawn <= used ? q.marks[q.latest] : q.marks[1 - q.latest];
  run.random = mark.stream;
  seed = mark.seed;
  for (int64_t i = mark.drawn; i < used; ++i) normal_deviate(run.random, seed);
}

// The rows of the lower triangle of L one after the other, row i (i entries) from
// position i(i-1)/2 counted from 0: the product L·ε then reads memory in order.
DVector packed_lower_triangle(int n, const DMatrix& L) {
  DVector packed = dvector(n * (n + 1) / 2);
  double* at = packed.data();
  for (int i = 1; i <= n; ++i)
    for (int l = 1; l <= i; ++l) *at++ = L[i][l];
  return packed;
}

// x = centre + L·ε, one component at a time, with the packed rows of L and every
// vector counted from 0, and beside it the exponent slope·x of the weight, summed in
// the same order. The first negative component rejects the sample: the number of
// deviates the sample looked at, or 0 when every component is non-negative (all n
// were used). Summing the exponent here keeps x in registers: read back from memory
// in pairs it would wait for its stores to retire.
inline int draw_sample(int n, const double* centre, const double* slope, const double* lower, const double* eps,
                       double* x, double& exponent) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double xi = centre[i];
    for (int l = 0; l <= i; ++l) xi += lower[l] * eps[l];
    lower += i + 1;
    x[i] = xi;
    if (xi < 0.0) return i + 1;  // outside the region of non-negative intensities
    sum += slope[i] * xi;
  }
  exponent = sum;
  return 0;
}

// Iteration after iteration, one sample of every scheme in scheme order, until a
// scheme has converged or every scheme has had its sample of the last iteration the
// limit allows. Every scheme draws from the one stream, restarted at the same seed for
// every block so that a run is reproducible.
SamplingOutcome run_sampling(EngineRun& run, const FactoredBlock& block, const SamplingSchemes& schemes) {
  const int n = block.n;
  const double m = run.mean_prior;
  int32_t seed = -1000;
  DeviateQueue queue = new_deviate_queue(run, seed, n);
  const DVector lower = packed_lower_triangle(n, block.factor);
  DVector x = dvector(n);
  const double tol = run.tol;
  const int32_t limit = run.max_monte_iteration;
  // The loop reads every vector from 0.
  double* const xs = x.data();
  const int* const further = block.further.data();
  SchemeSums sums[3];
  int converged = -1;
  int32_t iteration = 0;
  for (bool finished = false; !finished;) {
    ++iteration;
    for (int j = 0; j < schemes.count && !finished; ++j) {
      const SamplingScheme& s = schemes.scheme[j];
      SchemeSums& sum = sums[j];
      if (queue.end - queue.next + 1 < n) refill_deviate_queue(queue, run, seed);
      double exponent = 0.0;
      const int rejected_at =
          draw_sample(n, s.centre.data(), s.slope.data(), lower.data(), &queue.values[queue.next], xs, exponent);
      queue.next += rejected_at == 0 ? n : rejected_at;
      if (rejected_at == 0) {
        sum.accepted = true;
        double w = std::exp(s.constant - exponent);
        for (int i = 0; i < n; ++i) {
          // A group of two reflections (k = 1) multiplies by x/m itself: pow(y, 1) is y
          // exactly, as its error is far below half a unit, and 1! is 1.
          if (further[i] == 1)
            w = w * (xs[i] / m);
          else if (further[i] >= 2)
            w = w * std::pow(xs[i] / m, further[i]) / factrl(further[i]);
        }
        sum.weight_sum += w;
        sum.weight_square_sum += w * w;
      }
      const bool usable = sum.accepted && sum.weight_sum >= smallest_normal;
      if (usable) sum.variance = sum.weight_square_sum / (sum.weight_sum * sum.weight_sum) - 1.0 / iteration;
      if (iteration >= 1000 && usable && std::sqrt(sum.variance) <= tol) {
        converged = j;
        finished = true;
      } else if (iteration == limit && j == schemes.count - 1) {
        finished = true;
      }
    }
  }
  rewind_to_used(queue, run, seed);
  SamplingOutcome out;
  out.count = schemes.count;
  for (int j = 0; j < schemes.count; ++j) out.sums[j] = sums[j];
  out.converged = converged;
  out.iterations = iteration;
  return out;
}

// The variance a scheme that ran to the iteration limit is judged by: without an
// accepted sample it counts as 1000 percent of error, with weights that summed below
// the smallest normal double as 2000 percent.
double variance_at_limit(const SchemeSums& sums) {
  if (!sums.accepted) return 100.0;
  if (sums.weight_sum < smallest_normal) return 400.0;
  return sums.variance;
}

// The scheme that converged; when none did, the one of smallest variance at the
// limit, the first of equal ones.
int choose_scheme(SamplingOutcome& outcome) {
  if (outcome.converged >= 0) return outcome.converged;
  for (int j = 0; j < outcome.count; ++j) outcome.sums[j].variance = variance_at_limit(outcome.sums[j]);
  int chosen = 0;
  for (int j = 1; j < outcome.count; ++j)
    if (outcome.sums[j].variance < outcome.sums[chosen].variance) chosen = j;
  return chosen;
}

// The estimate of the chosen scheme: its mean weight corrected by its shifts and
// constant, with its relative error in percent.
SampledIntegral chosen_result(SamplingSchemes& schemes, SamplingOutcome outcome) {
  const int chosen = choose_scheme(outcome);
  SamplingScheme& s = schemes.scheme[chosen];
  const SchemeSums& sums = outcome.sums[chosen];
  SampledIntegral result;
  result.relative_error = 100.0 * std::sqrt(sums.variance);
  result.method = s.method;
  result.log_value =
      std::log(sums.weight_sum / outcome.iterations) + s.shift_positive + s.shift_negative - s.constant;
  result.centre = std::move(s.centre);
  result.slope = std::move(s.slope);
  return result;
}

}  // namespace

SampledIntegral sample_integral(EngineRun& run, const FactoredBlock& block) {
  SamplingSchemes schemes = set_up_schemes(block, run.mean_prior);
  const SamplingOutcome outcome = run_sampling(run, block, schemes);
  return chosen_result(schemes, outcome);
}

SampledIntegral multi_reflection_integral(EngineRun& run, int n, const DMatrix& C, const DVector& b, const IVector& k,
                                          const DMatrix& P) {
  DMatrix factor = leading_copy(C, n);
  DVector diagonal = dvector(n);
  choldc(factor, n, diagonal);
  for (int i = 1; i <= n; ++i) factor[i][i] = diagonal[i];
  return sample_integral(run, FactoredBlock{n, factor, b, k, P});
}
