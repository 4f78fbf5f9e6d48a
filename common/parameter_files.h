#pragma once
// The two parameter files through which a front end hands its work to the analysis,
// and the lines on which their values stand: the front ends write them there, the
// analysis reads them from there. The other lines are headings and explanations for
// the person who edits the files; their layout is kept as the files have always had it.
//
// The analysis finds each value by skipping to its line; the values of advanced.asc
// after correlation_cutoff follow on the next lines.

inline constexpr const char* parameter_input_file = "parameter_input.asc";
inline constexpr const char* advanced_file = "advanced.asc";

// parameter_input.asc: the reflection-intensity file, and the letter of the Laue class.
inline constexpr int data_file_line = 6;
inline constexpr int laue_class_line = 9;

// advanced.asc: sigma_multiply, the factor on every standard deviation of the data
// file; correlation_cutoff (percent); max_monte_iteration; TOL (percent).
inline constexpr int sigma_multiply_line = 8;
inline constexpr int correlation_cutoff_line = 13;
inline constexpr int max_monte_iteration_line = 14;
inline constexpr int tol_line = 15;

static_assert(data_file_line < laue_class_line && sigma_multiply_line < correlation_cutoff_line &&
                  max_monte_iteration_line == correlation_cutoff_line + 1 && tol_line == max_monte_iteration_line + 1,
              "the analysis reads the values in this order, the last three on consecutive lines");
