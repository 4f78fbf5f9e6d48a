#pragma once
// Log-evidences of the blocks of correlated reflection groups: with every reflection
// present (the base integrals) and under an extinction symbol.
//
// For a block with observed intensities b, covariance C and P = C⁻¹ the evidence is
// Z = ∫_{I >= 0} Π p_i(I_i)·N(b; I, C) dI. What is stored is
// ln Z + (n/2)·ln(2π) + ½·ln det C, the evidence against the peak of the likelihood,
// so that the difference of two stored values is the log of the evidence ratio.

#include <cstdint>

#include "engine/block_records.h"
#include "engine/engine_run.h"
#include "symbols/laue_classes.h"

// The mean m of the exponential prior of a true intensity: the mean intensity of the
// isolated single reflections allowed under the symbol with most absences (the last
// row of the table; of each class, when the table joins two) when there are at least
// five, else the mean of every intensity.
// With no base integral at all it is 0 (nothing is integrated then).
double mean_prior_value(const BlockRecords& records, const LaueClassTable& table);

// Whether the block takes part in the scores: its base integral met the accuracy (a
// fraction, required_accuracy of the run) and so did every integral computed for it
// under a symbol. Only the orthant method checks the latter; a sampled block is judged
// by its base integral alone.
bool block_takes_part(const BaseIntegral& base, double accuracy);

// The integrals the diagnosis reports as ignored: every base integral that missed the
// accuracy of the run's method, and every integral under a symbol that did (those are
// counted by the orthant method only).
long count_ignored_integrals(const EngineRun& run, const BlockRecords& records);

// Sets the log evidence of base integral r with all its reflections present.
void evaluate_base_integral(EngineRun& run, BlockRecords& records, int32_t r);

// Fills symbol integral r for the symbol with this condition code. Nothing is computed
// when the symbol makes no reflection of the block absent or when the base integral
// itself missed the accuracy. With the orthant method an integral computed here that
// misses the accuracy is counted in the base integral (inaccurate_symbol_integrals).
void evaluate_symbol_integral(EngineRun& run, BlockRecords& records, int32_t r, const char* code);

// The case of groups absent as a whole: condition on their true intensities being 0
// and integrate over the groups left.
void evaluate_reduced_integral(EngineRun& run, BlockRecords& records, int32_t r);
