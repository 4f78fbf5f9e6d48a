#pragma once
// The files of a Pawley extraction, written into the working directory.
//
// pawley.hkl, the analysis's covariance form: one line per reflection,
//   h k l I sigma group c1 ... cm
// I and sigma of the reflection's exact-overlap group (on every line of the group), the
// group's number (1, 2, ... by position), and cj the correlation in percent with the
// group j places further down; m the same on every line, that of the group with the
// farthest correlation of at least 1 % in size; correlations below 1 % are written as 0.
//
// pawley_fit.txt: "Rwp = X %", "Rp = X %", "chi2 = X" (reduced), the counts of points,
// reflections and groups, the stages of the fit, then every shape parameter refined with
// its standard uncertainty (and the fixed ones that matter, marked so), then every
// reflection: h k l, its group, d, position, width, intensity and sigma.
//
// pawley_pattern.txt: a heading, then per fitted point x, observed, calculated (with
// the background), background and difference (observed − calculated).
//
// Each file is written in full or the run stops with a message naming it.

#include <string>

#include "pawley/pawley_extraction.h"

inline constexpr const char* pawley_hkl_file = "pawley.hkl";
inline constexpr const char* pawley_fit_file = "pawley_fit.txt";
inline constexpr const char* pawley_pattern_file = "pawley_pattern.txt";

void write_pawley_hkl(const PawleyExtraction& extraction);
void write_pawley_fit(const PawleyExtraction& extraction, const PawleyRequest& request);
void write_pawley_pattern(const PawleyExtraction& extraction);
