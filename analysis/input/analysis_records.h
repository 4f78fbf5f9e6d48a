#pragma once
// The records of one run of the analysis: its parameters, and the blocks of correlated
// reflection groups (base integrals) with their per-symbol working records and their
// integral caches, which are the engine's records. The driver owns all of them until
// the run ends.

#include <cstdint>
#include <string>

#include "engine/block_records.h"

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
