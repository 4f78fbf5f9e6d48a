#pragma once
// result.json, the result of a complete run for scripts: the run's parameters, its
// diagnosis and every extinction symbol in the ranked order of table.asc with what
// symbols.asc shows of it (report/ranked_symbols.h). Written together with table.asc and symbols.asc, all or
// none (report/output_files.h).
//
// Format 1, one object:
//   format               1; a reader that meets another number must not guess
//   program, version     "vantrel" and the version --version prints
//   laue_class           {letter, name}: line 9 of parameter_input.asc and its class
//   parameters           {data_file, data_form ("covariance" or "weight"),
//                         sigma_multiply, correlation_cutoff (percent),
//                         max_monte_iteration, tol_percent, integration ("orthant"
//                         or "sampling", as --integration chose)}
//   mean_prior           the mean true intensity of the prior (null if not a number)
//   diagnosis            {base_integrals, ignored_integrals}: the blocks integrated,
//                         and the integrals, as the console's diagnosis counts them,
//                         that missed the accuracy of the method and were left out
//   symbols              one object per symbol, best first:
//     rank               1 for the best
//     symbol             the extinction symbol, its parts separated by one blank
//     score              the log-evidence ratio of table.asc, as the double it is
//                        (every digit that tells it apart); null for -inf or +inf
//     absent_count       the reflections of the scored blocks it declares absent
//     strongest_absent   up to three of them, strongest first: {h, k, l, intensity,
//                        sigma, i_over_sigma, shares_intensity}
//     space_groups       [{name, number}]: the space-group types of the symbol
//
// Numbers are written with the shortest digits that read back as the same double, so
// a score checks against the rounded one of table.asc exactly.

#include <string>
#include <vector>

#include "engine/engine_run.h"
#include "input/analysis_records.h"
#include "report/ranked_symbols.h"
#include "symbols/laue_classes.h"

inline constexpr int result_file_format = 1;

std::string result_file_text(const RunParameters& params, const EngineRun& run, const BlockRecords& records,
                             const LaueClassTable& table, const std::vector<RankedSymbol>& ranked);
