#include "engine/multi_reflection.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "driver/analysis_records.h"
#include "driver/reduce_matrix.h"
#include "numeric/linear_algebra.h"
#include "numeric/program_exit.h"
#include "numeric/analytic_functions.h"

namespace {

// The smallest normal double: a weight sum below it has lost its precision.
constexpr double smallest_normal = 2.2250738585072014e-308;

// One importance-sampling scheme: samples x ~ N(centre, C), each accepted sample
// weighted by exp(constant − slope·x)·Π (x_i/m)^k_i/k_i!; the two log-corrections
// carry the shifts of the centre, so every scheme estimates the same integral.
struct SamplingScheme {
  DVector centre;
  DVector slope;
  double constant = 0.0;
  double shift_positive = 0.0;  // from this scheme's own shift of positive intensities
  double shift_negative = 0.0;  // from the shift of negative intensities
  const char* method = "";
};

// What the samples of one scheme add up to. Kept apart from the scheme, in locals of
// the sampling loop, where no store through a pointer can touch them and they stay
// in registers.
struct SchemeSums {
  double weight_sum = 0.0;
  double weight_square_sum = 0.0;
  double variance = 0.0;
  bool accepted = false;
};

double dot(int n, DVector a, DVector b) {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += a[i] * b[i];
  return sum;
}

SamplingScheme new_scheme(int n, const char* method) {
  SamplingScheme s;
  s.centre = dvector(1, n);
  s.slope = dvector(1, n);
  s.method = method;
  return s;
}

void copy_vector(int n, DVector from, DVector to) {
  for (int i = 1; i <= n; ++i) to[i] = from[i];
}

[[noreturn]] void rescaling_failed() {
  std::printf("Error in re-scaling\n\n");
  std::printf("  Please contact author of program (Torvik - see manual),\n");
  std::printf("  since I would be interested in knowing what caused this error\n");
  std::printf("  to be displayed. Thank you in advance and I apologize for the\n");
  std::printf("  inconvenience.\n\n");
  end_program(1);
}

// Scheme "move pos intensities", built on scheme `base`: the centre of the positive
// intensities moves down by e, as far as the slopes stay non-negative.
SamplingScheme move_positive(int n, int npos, IVector positive, DMatrix P, const SamplingScheme& base) {
  SamplingScheme s = new_scheme(n, "move pos intensities");
  copy_vector(n, base.centre, s.centre);
  copy_vector(n, base.slope, s.slope);
  s.shift_negative = base.shift_negative;
  DVector g = s.slope;
  DVector mu = s.centre;

  DVector e = dvector(1, n);
  DVector v = dvector(1, n);
  calculate_extra_vector(n, npos, positive, P, g, e);
  for (int i = 1; i <= n; ++i)
    if (positive[i] && e[i] > mu[i]) e[i] = mu[i];
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int l = 1; l <= n; ++l) sum += P[i][l] * e[l];
    v[i] = sum;
  }
  bool limited = false;
  double r = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (g[i] < v[i]) {
      const double ratio = g[i] / v[i];
      if (!limited || ratio < r) r = ratio;
      limited = true;
    }
  }
  if (limited) {
    for (int i = 1; i <= n; ++i) {
      e[i] *= r;
      v[i] *= r;
    }
    for (int i = 1; i <= n; ++i)
      if (g[i] + 1e-10 < v[i]) rescaling_failed();
  }
  for (int i = 1; i <= n; ++i) g[i] -= v[i];
  for (int i = 1; i <= n; ++i)
    if (positive[i]) mu[i] -= e[i];
  double a = 0.0;
  for (int i = 1; i <= n; ++i) a -= (0.5 * e[i] + mu[i]) * v[i];
  s.shift_positive = a;
  s.constant = dot(n, g, mu);
  free_dvector(v, 1, n);
  free_dvector(e, 1, n);
  return s;
}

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
  q.values = dvector(1, q.capacity);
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

void release_deviate_queue(DeviateQueue& q, EngineRun& run, int32_t& seed) {
  const int64_t used = q.drawn - (q.end - q.next + 1);
  const StreamMark& mark = q.marks[q.latest].drawn <= used ? q.marks[q.latest] : q.marks[1 - q.latest];
  run.random = mark.stream;
  seed = mark.seed;
  for (int64_t i = mark.drawn; i < used; ++i) normal_deviate(run.random, seed);
  free_dvector(q.values, 1, q.capacity);
}

// k_i! for the groups with further members, looked up once; 0 where k_i is 0 or
// beyond the table of factrl, which is then asked (and stops the program) as it
// would be without this table.
DVector overlap_factorials(int n, IVector k) {
  DVector f = dvector(1, n);
  for (int i = 1; i <= n; ++i) f[i] = k[i] >= 1 && k[i] <= largest_factorial_argument ? factrl(k[i]) : 0.0;
  return f;
}

// The rows of the lower triangle of L one after the other, row i (i entries) from
// position i(i-1)/2: the product L·ε then reads memory in order.
DVector packed_lower_triangle(int n, DMatrix L) {
  DVector packed = dvector(0, n * (n + 1) / 2 - 1);
  int at = 0;
  for (int i = 1; i <= n; ++i)
    for (int l = 1; l <= i; ++l) packed[at++] = L[i][l];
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

// The convergence test √V <= TOL holds for exactly the V from 0 to the largest double
// whose square root, correctly rounded and so monotonic, is still within TOL: one
// comparison in place of a square root per sample. A V below 0 has no square root
// and never passes; NaN when no V passes.
double largest_converged_variance(double tol) {
  if (!(tol >= 0.0)) return std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  double v = tol * tol;
  while (!(std::sqrt(v) <= tol)) v = std::nextafter(v, 0.0);
  while (v < infinity && std::sqrt(std::nextafter(v, infinity)) <= tol) v = std::nextafter(v, infinity);
  return v;
}

}  // namespace

void calculate_extra_vector(int n, int npos, IVector flagged, DMatrix P, DVector g, DVector e) {
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (flagged[i]) ++count;
  if (count != npos) {
    std::printf("Error in calculate_extra_vector() in sample\n\n");
    end_program(1);
  }
  DMatrix p_flagged = dmatrix(1, n, 1, n);
  DVector g_flagged = dvector(1, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) p_flagged[i][j] = P[i][j];
    g_flagged[i] = g[i];
  }
  reduce_matrix_to_vector(n, npos, p_flagged, g_flagged, flagged);
  int position = 0;
  for (int i = 1; i <= n; ++i) {
    if (!flagged[i]) {
      e[i] = 0.0;
      continue;
    }
    ++position;
    double sum = 0.0;
    for (int l = 1; l <= npos; ++l) sum += p_flagged[l][position] * g_flagged[l];
    e[i] = sum;
  }
  free_dvector(g_flagged, 1, n);
  free_dmatrix(p_flagged, 1, n, 1, n);
}

double sample_integral(EngineRun& run, int n, DMatrix L, DVector b, IVector k, DMatrix P, double& relative_error,
                       DVector scratch1, DVector scratch2, char* method) {
  const double m = run.mean_prior;

  IVector negative = ivector(1, n);
  IVector positive = ivector(1, n);
  int npos = 0;
  bool any_negative = false;
  for (int i = 1; i <= n; ++i) {
    negative[i] = b[i] < 0.0;
    positive[i] = b[i] > 0.0;
    npos += positive[i];
    if (negative[i]) any_negative = true;
  }

  SamplingScheme schemes[3];
  int nschemes = 0;

  // Plain: centred on the observed intensities.
  SamplingScheme& plain = schemes[nschemes++] = new_scheme(n, "plain");
  for (int i = 1; i <= n; ++i) {
    plain.centre[i] = b[i];
    plain.slope[i] = 1.0 / m;
  }
  plain.constant = dot(n, plain.slope, plain.centre);

  // Negative observed intensities: the true ones are at least 0, so centre them at 0.
  if (any_negative) {
    SamplingScheme& s = schemes[nschemes++] = new_scheme(n, "move neg intensities");
    DVector u = dvector(1, n);
    for (int i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int l = 1; l <= n; ++l)
        if (negative[l]) sum += P[l][i] * b[l];
      u[i] = sum;
    }
    double shift = 0.0;
    for (int i = 1; i <= n; ++i) shift -= (1.0 - 0.5 * negative[i]) * b[i] * u[i];
    s.shift_negative = shift;
    for (int i = 1; i <= n; ++i) {
      s.slope[i] = 1.0 / m - u[i];
      s.centre[i] = negative[i] ? 0.0 : b[i];
    }
    s.constant = dot(n, s.slope, s.centre);
    free_dvector(u, 1, n);
  }

  if (npos > 0) {
    const SamplingScheme& last = schemes[nschemes - 1];
    bool slopes_non_negative = true;
    for (int i = 1; i <= n; ++i)
      if (last.slope[i] < 0.0) slopes_non_negative = false;
    if (slopes_non_negative) {
      schemes[nschemes] = move_positive(n, npos, positive, P, last);
      ++nschemes;
    }
  }

  // Sampling. Every scheme draws from the one stream, in scheme order, restarted at
  // the same seed for every block so that a run is reproducible.
  int32_t seed = -1000;
  DeviateQueue queue = new_deviate_queue(run, seed, n);
  DVector lower = packed_lower_triangle(n, L);
  DVector x = dvector(1, n);
  DVector factorial = overlap_factorials(n, k);
  const double variance_limit = largest_converged_variance(run.tol);
  const int32_t limit = run.max_monte_iteration;
  // The loop reads every vector from 0.
  double* const xs = &x[1];
  const int* const further = &k[1];
  const double* const factorials = &factorial[1];
  SchemeSums sums[3];
  int chosen = 0;
  int32_t iteration = 0;
  for (bool finished = false; !finished;) {
    ++iteration;
    const double inverse_iteration = 1.0 / iteration;
    for (int j = 0; j < nschemes && !finished; ++j) {
      const SamplingScheme& s = schemes[j];
      SchemeSums& sum = sums[j];
      if (queue.end - queue.next + 1 < n) refill_deviate_queue(queue, run, seed);
      double exponent = 0.0;
      const int rejected_at =
          draw_sample(n, &s.centre[1], &s.slope[1], &lower[0], &queue.values[queue.next], xs, exponent);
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
            w = w * std::pow(xs[i] / m, further[i]) / (factorials[i] > 0.0 ? factorials[i] : factrl(further[i]));
        }
        sum.weight_sum += w;
        sum.weight_square_sum += w * w;
      }
      const bool usable = sum.accepted && sum.weight_sum >= smallest_normal;
      if (usable) sum.variance = sum.weight_square_sum / (sum.weight_sum * sum.weight_sum) - inverse_iteration;
      if (iteration >= 1000 && usable && sum.variance >= 0.0 && sum.variance <= variance_limit) {
        chosen = j;
        finished = true;
      } else if (iteration == limit) {
        if (!sum.accepted)
          sum.variance = 100.0;
        else if (sum.weight_sum < smallest_normal)
          sum.variance = 400.0;
        if (j == nschemes - 1) {
          chosen = 0;
          for (int t = 1; t < nschemes; ++t)
            if (sums[t].variance < sums[chosen].variance) chosen = t;
          finished = true;
        }
      }
    }
  }
  release_deviate_queue(queue, run, seed);

  const SamplingScheme& s = schemes[chosen];
  relative_error = 100.0 * std::sqrt(sums[chosen].variance);
  std::snprintf(method, method_text_size, "%s", s.method);
  copy_vector(n, s.centre, scratch1);
  copy_vector(n, s.slope, scratch2);
  const double result = std::log(sums[chosen].weight_sum / iteration) + s.shift_positive + s.shift_negative - s.constant;
  free_dvector(factorial, 1, n);
  free_dvector(x, 1, n);
  free_dvector(lower, 0, n * (n + 1) / 2 - 1);
  for (int j = 0; j < nschemes; ++j) {
    free_dvector(schemes[j].slope, 1, n);
    free_dvector(schemes[j].centre, 1, n);
  }
  free_ivector(positive, 1, n);
  free_ivector(negative, 1, n);
  return result;
}

double multi_reflection_integral(EngineRun& run, int n, DMatrix C, DVector b, IVector k, DMatrix P,
                                 double& relative_error, DVector scratch1, DVector scratch2, char* method) {
  DMatrix factor = dmatrix(1, n, 1, n);
  DVector diagonal = dvector(1, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) factor[i][j] = C[i][j];
  choldc(factor, n, diagonal);
  for (int i = 1; i <= n; ++i) factor[i][i] = diagonal[i];
  const double value = sample_integral(run, n, factor, b, k, P, relative_error, scratch1, scratch2, method);
  free_dvector(diagonal, 1, n);
  free_dmatrix(factor, 1, n, 1, n);
  return value;
}
