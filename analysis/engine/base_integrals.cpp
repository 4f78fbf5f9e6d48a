#include "engine/base_integrals.h"

#include <cmath>

#include "driver/reduce_matrix.h"
#include "engine/integral_cache.h"
#include "engine/multi_reflection.h"
#include "engine/single_reflection.h"
#include "numeric/linear_algebra.h"
#include "symbols/reflection_conditions.h"

double mean_prior_value(const BlockRecords& records, const LaueClassTable& table) {
  const char* most_absences = table.row(table.count).code;
  int32_t count = 0;
  double sum = 0.0;
  for (int32_t r = 1; r <= records.nbase(); ++r) {
    const BaseIntegral& base = records.base[r];
    if (base.n == 1 && base.member_count[1] == 0 &&
        reflection_allowed(base.h[1], base.k[1], base.l[1], most_absences)) {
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

double log_evidence(EngineRun& run, int count, DMatrix C, DVector b, IVector k, DMatrix P, double logdet,
                    double& relative_error, DVector scratch1, DVector scratch2, char* method, IVector key,
                    IntegralCacheEntry* cache) {
  const double pi = std::acos(-1.0);
  const double norm = count * (0.5 * std::log(2.0 * pi) - std::log(run.mean_prior)) + 0.5 * logdet;
  if (count == 0) return norm;
  if (count == 1) return norm + single_reflection_integral(C[1][1], b[1], k[1], run.mean_prior);
  if (cache == nullptr)
    return norm + multi_reflection_integral(run, count, C, b, k, P, relative_error, scratch1, scratch2, method);
  double value = lookup_integral(*cache, key);
  if (value != 0.0) return norm + value;
  value = multi_reflection_integral(run, count, C, b, k, P, relative_error, scratch1, scratch2, method);
  store_integral(*cache, key, value);
  return norm + value;
}

void evaluate_base_integral(EngineRun& run, BlockRecords& records, int32_t r) {
  BaseIntegral& base = records.base[r];
  base.log_evidence = log_evidence(run, base.n, base.covariance, base.intensity, base.member_count,
                                   base.inverse_covariance, base.log_det_covariance, base.relative_error,
                                   base.scratch1, base.scratch2, base.method, IVector{}, nullptr);
  if (base.n == 1) base.relative_error = 0.0;
}

void evaluate_symbol_integral(EngineRun& run, BlockRecords& records, int32_t r, const char* code) {
  const BaseIntegral& base = records.base[r];
  SymbolIntegral& symbol = records.symbol[r];
  classify_base_integral(code, base, symbol);
  if (symbol.any_absent != 1 || !within_tolerance(base.relative_error, run.tol)) return;

  if (symbol.n_present == base.n) {
    // No group absent as a whole: only the priors of partly absent overlap groups
    // change, through their further allowed counts.
    symbol.log_evidence = log_evidence(run, base.n, base.covariance, base.intensity, symbol.further_allowed,
                                       base.inverse_covariance, base.log_det_covariance, symbol.relative_error,
                                       symbol.scratch1, symbol.scratch2, symbol.method, symbol.allowed_count,
                                       &records.cache[r]);
    for (int32_t i = 1; i <= base.n; ++i) {
      symbol.intensity[i] = base.intensity[i];
      for (int32_t j = 1; j <= base.n; ++j) symbol.covariance[i][j] = base.covariance[i][j];
    }
    return;
  }
  evaluate_reduced_integral(run, records, r);
}

void evaluate_reduced_integral(EngineRun& run, BlockRecords& records, int32_t r) {
  const BaseIntegral& base = records.base[r];
  SymbolIntegral& symbol = records.symbol[r];
  const int n = base.n;
  const int present = symbol.n_present;
  const IVector allowed = symbol.allowed_count;
  DMatrix P = base.inverse_covariance;
  DVector b = base.intensity;

  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) symbol.inverse_covariance[i][j] = P[i][j];
    symbol.intensity[i] = b[i];
  }

  // u = P_AB·b_B: how the absent groups pull on the present ones.
  DVector u = dvector(1, n);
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
    DMatrix p_present = symbol.inverse_covariance;
    DMatrix work = dmatrix(1, present, 1, present);
    for (int i = 1; i <= present; ++i)
      for (int j = 1; j <= present; ++j) work[i][j] = p_present[i][j];
    invert_with_log_det(work, symbol.covariance, symbol.log_det, present);
    symbol.log_det = -symbol.log_det;  // ln det of the conditional covariance P_AA⁻¹
    free_dmatrix(work, 1, present, 1, present);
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
  free_dvector(u, 1, n);

  symbol.log_evidence = -0.5 * s + log_evidence(run, present, symbol.covariance, symbol.intensity,
                                                symbol.further_allowed, symbol.inverse_covariance, symbol.log_det,
                                                symbol.relative_error, symbol.scratch1, symbol.scratch2,
                                                symbol.method, allowed, &records.cache[r]);
}
