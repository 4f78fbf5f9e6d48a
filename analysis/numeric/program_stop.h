#pragma once
// The one way the analysis ends early. The place that detects a failure prints its
// message, on the stream and in the words its report calls for, and then calls
// stop_program, which throws a ProgramStop. Nothing below main ends the process: the
// stop unwinds to main, every array and file on the way is released, and main returns
// the status through exit_status_of.

#include <new>
#include <utility>

// Thrown by stop_program; carries the exit status of the program (always 1: every
// failure of the analysis ends it with status 1).
struct ProgramStop {
  int status = 1;
};

// Flushes standard output, so that what the run printed stands before anything that
// follows on standard error, and throws ProgramStop.
[[noreturn]] void stop_program();

// The numerical library's fatal report: "Numerical Recipes run-time error...", the
// text and "...now exiting to system..." on standard error, then stop_program.
[[noreturn]] void fatal_error(const char* text);

// Storage that could not be obtained outside the allocators of numeric/arrays.h (a
// growing string or list of the readers): reported as the allocators report theirs.
int report_allocation_failure();

// Runs f and gives the exit status it ends with: 0 when it returns, the status of the
// stop when it stops. main is `return exit_status_of(run_analysis);`, and a death test
// of a stop runs its statement as `std::exit(exit_status_of([&] { ... }))`.
template <class F>
int exit_status_of(F&& f) {
  try {
    std::forward<F>(f)();
    return 0;
  } catch (const ProgramStop& stop) {
    return stop.status;
  } catch (const std::bad_alloc&) {
    return report_allocation_failure();
  }
}

// A warning of a special function that hands back a value and lets the run go on:
// the text, as a format with its arguments, on standard output.
void numerical_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
