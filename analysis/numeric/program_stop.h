#pragma once
// The analysis's stops: the one way of common/program_stop.h, and the reports that are
// the analysis's own. The place that detects a failure prints its message, on the
// stream and in the words its report calls for, and then calls stop_program. main runs the
// analysis as `exit_status_of([&] { run_analysis(...); }, report_allocation_failure)`, and a death test
// of a stop runs its statement as `std::exit(exit_status_of([&] { ... }))`. Every
// failure of the analysis ends it with status 1.

#include "common/program_stop.h"

// The numerical library's fatal report: "Numerical Recipes run-time error...", the
// text and "...now exiting to system..." on standard error, then stop_program.
[[noreturn]] void fatal_error(const char* text);

// Storage that could not be obtained outside the allocators of numeric/arrays.h (a
// growing string or list of the readers): reported as the allocators report theirs,
// for exit_status_of. Returns the exit status, 1.
int report_allocation_failure();

// A warning of a special function that hands back a value and lets the run go on:
// the text, as a format with its arguments, on standard output.
void numerical_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
