#include "engine/base_integrals.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "engine/block_classification.h"
#include "engine/integral_cache.h"
#include "engine/multi_reflection.h"
#include "engine/orthant_integral.h"
#include "engine/single_reflection.h"
#include "numeric/linear_algebra.h"
#include "numeric/reduce_matrix.h"
#include "symbols/reflection_conditions.h"

namespace {

bool allowed_under_all(const BaseIntegral& base, std::span<const char* const> codes) {
  for (const char* code : codes)
    if (!reflection_allowed(base.h[1], base.k[1], base.l[1], code)) return false;
  return true;
}

}  // namespace

double mean_prior_value(const BlockRecords& records, const LaueClassTable& table) {
  int32_t count = 0;
  double sum = 0.0;
  for (int32_t r = 1; r <= records.nbase(); ++r) {
    const BaseIntegral& base = records.base[r];
    if (base.n == 1 && base.member_count[1] == 0 && allowed_under_all(base, table.most_absences)) {
      count += 1;
      sum += base.intensity[1];
    }
  }
  if (count >= 5) return sum / count;

  int64_t total = 0;
  sum = 0.0;
  for (int32_t r = 1; r <= records.nbase(); ++r) {
    const BaseIntegral& base = records.base[r];
    for (int32_t i = 1; i <= base.n; ++i) sum += base.intensity[i];
    total += base.n;
  }
  if (total == 0) return 0.0;
  return sum / static_cast<double>(total);
}

namespace {

// A block of count groups of a record: its covariance C, observed intensities b,
// further present members k and inverse covariance P, and ln det C. The arrays may
// be larger than count (a reduced block keeps the arrays of the whole).
struct BlockView {
  int count;
  const DMatrix& covariance;
  const DVector& intensity;
  const IVector& further;
  const DMatrix& inverse_covariance;
  double log_det;
};

// Where a cached integral is kept: the key (the symbol's allowed-member counts) and
// the block's cache entry, with the count of the block's integrals under symbols that
// missed the accuracy.
struct CacheSlot {
  const IVector& key;
  IntegralCacheEntry& entry;
  int32_t& inaccurate;
};

// The sampler's report goes into the record that asked for the integral: its relative
// error, the name of the scheme, and the scheme's centre and slope over the groups of
// the block sampled.
template <class Record>
double keep_report(const SampledIntegral& sampled, int count, Record& record) {
  record.relative_error = sampled.relative_error;
  std::snprintf(record.method, method_text_size, "%s", sampled.method);
  for (int i = 1; i <= count; ++i) {
    record.sampler_centre[i] = sampled.centre[i];
    record.sampler_slope[i] = sampled.slope[i];
  }
  return sampled.log_value;
}

// The stored log-evidence of the block: its normalisation plus the closed-form (one
// group) or integrated (several groups, by the run's method) integral part. With a
// cache slot, an integrated value is looked up first and stored after computing; only
// a value that is computed reports into the record, and with the orthant method one
// that misses the accuracy is counted in the slot.
template <class Record>
double log_evidence(EngineRun& run, const BlockView& block, Record& record, const CacheSlot* cache) {
  const int count = block.count;
  const double pi = std::acos(-1.0);
  const double norm = count * (0.5 * std::log(2.0 * pi) - std::log(run.mean_prior)) + 0.5 * block.log_det;
  if (count == 0) return norm;
  if (count == 1)
    return norm + single_reflection_integral(block.covariance[1][1], block.intensity[1], block.further[1],
                                             run.mean_prior);
  auto sampled_value = [&] {
    if (run.integration == IntegrationMethod::orthant)
      return keep_report(orthant_integral(run, count, block.covariance, block.intensity, block.further), count,
                         record);
    return keep_report(multi_reflection_integral(run, count, block.covariance, block.intensity, block.further,
                                                 block.inverse_covariance),
                       count, record);
  };
  if (cache == nullptr) return norm + sampled_value();
  double value = lookup_integral(cache->entry, cache->key);
  if (value != 0.0) return norm + value;
  value = sampled_value();
  store_integral(cache->entry, cache->key, value);
  if (run.integration == IntegrationMethod::orthant && !within_tolerance(record.relative_error, orthant_goal(run)))
    cache->inaccurate += 1;
  return norm + value;
}

}  // namespace

bool block_takes_part(const BaseIntegral& base, double accuracy) {
  return within_tolerance(base.relative_error, accuracy) && base.inaccurate_symbol_integrals == 0;
}

long count_ignored_integrals(const EngineRun& run, const BlockRecords& records) {
  long ignored = 0;
  for (int32_t r = 1; r <= records.nbase(); ++r) {
    const BaseIntegral& base = records.base[r];
    if (!within_tolerance(base.relative_error, required_accuracy(run))) ++ignored;
    ignored += base.inaccurate_symbol_integrals;
  }
  return ignored;
}

void evaluate_base_integral(EngineRun& run, BlockRecords& records, int32_t r) {
  BaseIntegral& base = records.base[r];
  const BlockView block{base.n,           base.covariance,         base.intensity,
                        base.member_count, base.inverse_covariance, base.log_det_covariance};
  base.log_evidence = log_evidence(run, block, base, nullptr);
  if (base.n == 1) base.relative_error = 0.0;
}

void evaluate_symbol_integral(EngineRun& run, BlockRecords& records, int32_t r, const char* code) {
  BaseIntegral& base = records.base[r];
  SymbolIntegral& symbol = records.symbol[r];
  classify_base_integral(code, base, symbol);
  if (symbol.any_absent != 1 || !within_tolerance(base.relative_error, required_accuracy(run))) return;

  if (symbol.n_present == base.n) {
    // No group absent as a whole: only the priors of partly absent overlap groups
    // change, through their further allowed counts.
    const BlockView block{base.n,                 base.covariance,         base.intensity,
                          symbol.further_allowed, base.inverse_covariance, base.log_det_covariance};
    const CacheSlot cache{symbol.allowed_count, records.cache[r], base.inaccurate_symbol_integrals};
    symbol.log_evidence = log_evidence(run, block, symbol, &cache);
    for (int32_t i = 1; i <= base.n; ++i) {
      symbol.intensity[i] = base.intensity[i];
      for (int32_t j = 1; j <= base.n; ++j) symbol.covariance[i][j] = base.covariance[i][j];
    }
    return;
  }
  evaluate_reduced_integral(run, records, r);
}

void evaluate_reduced_integral(EngineRun& run, BlockRecords& records, int32_t r) {
  BaseIntegral& base = records.base[r];
  SymbolIntegral& symbol = records.symbol[r];
  const int n = base.n;
  const int present = symbol.n_present;
  const IVector& allowed = symbol.allowed_count;
  const DMatrix& P = base.inverse_covariance;
  const DVector& b = base.intensity;

  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) symbol.inverse_covariance[i][j] = P[i][j];
    symbol.intensity[i] = b[i];
  }

  // u = P_AB·b_B: how the absent groups pull on the present ones.
  DVector u = dvector(n);
  if (present >= 1) {
    int slot = 0;
    for (int kk = 1; kk <= n; ++kk) {
      if (allowed[kk] == 0) continue;
      double sum = 0.0;
      for (int l = 1; l <= n; ++l)
        if (allowed[l] == 0) sum += P[l][kk] * b[l];
      u[++slot] = sum;
    }
  }

  reduce_matrix_to_vector(n, present, symbol.inverse_covariance, symbol.intensity, allowed);

  double s = 0.0;
  if (present < 1) {
    symbol.log_det = 0.0;
  } else {
    const DMatrix& p_present = symbol.inverse_covariance;
    DMatrix work = leading_copy(p_present, present);
    invert_with_log_det(work, symbol.covariance, symbol.log_det, present);
    symbol.log_det = -symbol.log_det;  // ln det of the conditional covariance P_AA⁻¹
    // Mean of the present intensities given that the absent ones are 0.
    for (int kk = 1; kk <= present; ++kk) {
      double shifted = symbol.intensity[kk];
      for (int l = 1; l <= present; ++l) shifted += symbol.covariance[kk][l] * u[l];
      symbol.intensity[kk] = shifted;
    }
    for (int kk = 1; kk <= present; ++kk) {
      double sum = 0.0;
      for (int l = 1; l <= present; ++l) sum += p_present[kk][l] * symbol.intensity[l];
      s -= symbol.intensity[kk] * sum;
    }
  }
  for (int kk = 1; kk <= n; ++kk) {
    double sum = 0.0;
    for (int l = 1; l <= n; ++l) sum += P[kk][l] * b[l];
    s += b[kk] * sum;
  }

  const BlockView block{present,                symbol.covariance,         symbol.intensity,
                        symbol.further_allowed, symbol.inverse_covariance, symbol.log_det};
  const CacheSlot cache{allowed, records.cache[r], base.inaccurate_symbol_integrals};
  symbol.log_evidence = -0.5 * s + log_evidence(run, block, symbol, &cache);
}
