#pragma once
// The records of one run of the analysis: its parameters, the blocks of correlated
// reflection groups (base integrals) with their per-symbol working records, and the
// integral cache. The driver owns all of them until the program ends.

#include <cstdint>
#include <string>

#include "driver/numbered.h"
#include "numeric/arrays.h"

enum class DataFileKind {
  covariance_form,  // ".hkl": field 5 is the standard deviation, correlations of the covariance
  weight_form,      // ".hkl_weight": field 5 is √W(r,r), correlations of the weight matrix
};

struct RunParameters {
  std::string data_file_name;
  DataFileKind data_file_kind = DataFileKind::covariance_form;
  char laue_class = '\0';
  double sigma_multiply = 0.0;
  double correlation_cutoff = 0.0;  // percent
  int32_t max_monte_iteration = 0;
  double tol = 0.0;  // a fraction: the percentage of advanced.asc times 0.01
};

// Size of the method-text fields in which the sampler names its technique.
constexpr int method_text_size = 80;

// One block of n mutually correlated reflection groups. A group holds the reflections
// that overlap exactly and share one intensity: its first reflection and its further
// members.
struct BaseIntegral {
  IVector h, k, l;                     // first reflection of each group, [1..n]
  IVector member_count;                // number of further members of each group, [1..n]
  IMatrix member_h, member_k, member_l;  // further members, [1..n][1..member_columns]
  int32_t member_columns = 0;          // column count the member matrices were made with
  DVector intensity;                   // observed intensities b, [1..n]
  DMatrix inverse_covariance;          // P = C⁻¹, [1..n][1..n]
  DMatrix covariance;                  // C, [1..n][1..n]
  int32_t n = 0;
  double log_evidence = 0.0;           // all reflections present
  double log_det_covariance = 0.0;     // ln det C
  double relative_error = 0.0;         // percent, of log_evidence
  DVector scratch1, scratch2;          // the sampler's centre and linear coefficients, [1..n]
  char method[method_text_size] = {};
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
  DVector scratch1, scratch2;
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

// Everything get_data builds, numbered together from 1 to nbase.
struct BlockRecords {
  Numbered<BaseIntegral> base;
  Numbered<SymbolIntegral> symbol;
  Numbered<IntegralCacheEntry> cache;
  int32_t nbase() const { return base.count(); }
};
