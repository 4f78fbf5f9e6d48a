#pragma once
// The records the probability engine works on: the blocks of correlated reflection
// groups (base integrals), each with its working record under the extinction symbol
// evaluated last and its cache of integrals already computed. They are numbered
// together from 1 to nbase; the driver fills them from the data file and owns them
// until the run ends.

#include <cstdint>

#include "numeric/arrays.h"

// Size of the method-text fields in which the sampler names its technique.
constexpr int method_text_size = 80;

// One block of n mutually correlated reflection groups. A group holds the reflections
// that overlap exactly and share one intensity: its first reflection and its further
// members.
struct BaseIntegral {
  IVector h, k, l;                       // first reflection of each group, [1..n]
  IVector member_count;                  // number of further members of each group, [1..n]
  IMatrix member_h, member_k, member_l;  // further members, [1..n][1..member_columns]
  int32_t member_columns = 0;            // column count the member matrices were made with
  DVector intensity;                     // observed intensities b, [1..n]
  DMatrix inverse_covariance;            // P = C⁻¹, [1..n][1..n]
  DMatrix covariance;                    // C, [1..n][1..n]
  int32_t n = 0;
  double log_evidence = 0.0;             // all reflections present
  double log_det_covariance = 0.0;       // ln det C
  double relative_error = 0.0;           // percent, of log_evidence
  int32_t inaccurate_symbol_integrals = 0;  // integrals under the symbols that missed the accuracy (orthant method)
  DVector sampler_centre;                // centre of the sampling scheme that gave log_evidence, [1..n]
  DVector sampler_slope;                 // and its linear coefficients, [1..n]
  char method[method_text_size] = {};    // and its name
};

// The working record of one base integral under the extinction symbol evaluated last;
// same numbering and same n as its base integral.
struct SymbolIntegral {
  IVector h, k, l;                       // representative of each present group, packed
  IMatrix member_h, member_k, member_l;  // further allowed members, packed, [1..n][1..member_columns]
  int32_t member_columns = 0;
  DVector intensity;                     // working intensities, [1..n]
  DMatrix covariance;                    // working covariance, [1..n][1..n]
  DMatrix inverse_covariance;            // working inverse covariance, [1..n][1..n]
  IVector allowed_count;                 // allowed reflections of each group of the block, [1..n]
  IVector further_allowed;               // allowed reflections − 1 of each present group, packed
  int32_t n_present = 0;
  double log_evidence = 0.0;             // under the symbol
  double log_det = 0.0;
  int32_t any_absent = 0;                // 1 when the symbol makes some reflection absent
  double relative_error = 0.0;           // percent
  DVector sampler_centre, sampler_slope;  // of the last sampled integral, as in BaseIntegral
  char method[method_text_size] = {};
};

// Largest number of extinction symbols of one Laue class: each symbol stores at most
// one value per base integral.
constexpr int32_t cache_capacity = 111;

// Integral parts already computed for one base integral, keyed by the allowed-member
// counts of the symbol that asked for them.
struct IntegralCacheEntry {
  int32_t n = 0;
  int32_t stored = 0;
  IMatrix keys;    // [1..cache_capacity][1..n]
  DVector values;  // [1..cache_capacity]
};

// Every block's records, numbered together from 1 to nbase.
struct BlockRecords {
  OneBased<BaseIntegral> base;
  OneBased<SymbolIntegral> symbol;
  OneBased<IntegralCacheEntry> cache;
  int32_t nbase() const { return static_cast<int32_t>(base.size()); }
};

// The arrays of one block's records, made for n groups whose largest group has
// member_columns further members, every entry at zero.
BaseIntegral allocate_base_integral(int32_t n, int32_t member_columns);
SymbolIntegral allocate_symbol_integral(int32_t n, int32_t member_columns);
IntegralCacheEntry allocate_cache_entry(int32_t n);
