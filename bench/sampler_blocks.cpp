#include "sampler_blocks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/analysis_records.h"
#include "input/reflection_data.h"
#include "engine/base_integrals.h"
#include "engine/multi_reflection.h"
#include "numeric/linear_algebra.h"
#include "symbols/laue_classes.h"

namespace {

constexpr int32_t iteration_limit = 500000;

RunParameters dataset_parameters(const std::string& path, double cutoff) {
  RunParameters params;
  params.data_file_name = path;
  params.data_file_kind = DataFileKind::weight_form;
  params.laue_class = 'o';
  params.sigma_multiply = 1.0;
  params.correlation_cutoff = cutoff;
  params.max_monte_iteration = iteration_limit;
  params.tol = 0.02;
  return params;
}

// The record of the first block of exactly n groups, else of the first larger one; 0
// when every block is smaller.
int32_t block_of_size(const BlockRecords& records, int n) {
  for (int32_t r = 1; r <= records.nbase(); ++r)
    if (records.base[r].n == n) return r;
  for (int32_t r = 1; r <= records.nbase(); ++r)
    if (records.base[r].n > n) return r;
  return 0;
}

bool same_state(const NormalGenerator& a, const NormalGenerator& b) {
  return a.uniform.ix1 == b.uniform.ix1 && a.uniform.ix2 == b.uniform.ix2 && a.uniform.ix3 == b.uniform.ix3 &&
         a.has_spare == b.has_spare && (!a.has_spare || a.spare == b.spare);
}

struct Outcome {
  double value, relative_error;
  const char* method;
};

Outcome outcome_with_limit(const SamplerBlock& block, int32_t limit) {
  EngineRun run = sampler_run(block);
  run.max_monte_iteration = limit;
  const SampledIntegral s = sample_integral(run, sampler_view(block));
  return {s.log_value, s.relative_error, s.method};
}

bool same_outcome(const Outcome& a, const Outcome& b) {
  return std::memcmp(&a.value, &b.value, sizeof a.value) == 0 &&
         std::memcmp(&a.relative_error, &b.relative_error, sizeof a.relative_error) == 0 &&
         std::strcmp(a.method, b.method) == 0;
}

}  // namespace

SamplerBlock block_from_dataset(const std::string& path, int n) {
  // Blocks of 20 groups are rare at the usual cutoff of 40 percent; a lower cutoff
  // joins neighbouring blocks into larger ones.
  for (double cutoff = 40.0; cutoff >= 5.0; cutoff -= 5.0) {
    BlockRecords records;
    get_data(dataset_parameters(path, cutoff), records);
    const int32_t r = block_of_size(records, n);
    if (r == 0) continue;
    const BaseIntegral& base = records.base[r];
    SamplerBlock block;
    block.n = n;
    block.mean_prior = mean_prior_value(records, select_laue_class('o'));
    block.factor = dmatrix(n, n);
    block.inverse_covariance = dmatrix(n, n);
    block.intensity = dvector(n);
    block.further = ivector(n);
    for (int i = 1; i <= n; ++i) {
      block.intensity[i] = base.intensity[i];
      block.further[i] = base.member_count[i];
      for (int j = 1; j <= n; ++j) {
        block.factor[i][j] = base.covariance[i][j];
        block.inverse_covariance[i][j] = base.inverse_covariance[i][j];
      }
    }
    // A block cut short keeps the marginal covariance of its first n groups, whose
    // inverse is not the cut inverse.
    if (base.n != n) {
      DMatrix copy = leading_copy(block.factor, n);
      double log_det = 0.0;
      invert_with_log_det(copy, block.inverse_covariance, log_det, n);
    }
    DVector diagonal = dvector(n);
    choldc(block.factor, n, diagonal);
    for (int i = 1; i <= n; ++i) block.factor[i][i] = diagonal[i];
    return block;
  }
  std::fprintf(stderr, "no block of %d groups in %s\n", n, path.c_str());
  std::exit(1);
}

EngineRun sampler_run(const SamplerBlock& block) {
  EngineRun run;
  run.mean_prior = block.mean_prior;
  run.tol = 0.02;
  run.max_monte_iteration = iteration_limit;
  return run;
}

FactoredBlock sampler_view(const SamplerBlock& block) {
  return FactoredBlock{block.n, block.factor, block.intensity, block.further, block.inverse_covariance};
}

double sample_block(EngineRun& run, const SamplerBlock& block) {
  run.random = NormalGenerator{};
  return sample_integral(run, sampler_view(block)).log_value;
}

SamplerWork sampler_work(const SamplerBlock& block) {
  SamplerWork work;
  // The deviates: a fresh stream drawn until it stands where the sampler left it.
  EngineRun run = sampler_run(block);
  sample_block(run, block);
  NormalGenerator replay;
  int32_t seed = -1000;
  while (!same_state(replay, run.random)) {
    normal_deviate(replay, seed);
    ++work.deviates;
  }
  // The iterations: the smallest limit that leaves the outcome unchanged, for the run
  // stops at the same iteration under any limit from there on.
  const Outcome full = outcome_with_limit(block, iteration_limit);
  int32_t lo = 1, hi = iteration_limit;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (same_outcome(outcome_with_limit(block, mid), full))
      hi = mid;
    else
      lo = mid + 1;
  }
  work.iterations = lo;
  return work;
}
