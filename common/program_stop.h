#pragma once
// The one way either program ends early. The place that finds a failure prints its
// message, on the stream and in the words its report calls for, and calls
// stop_program, which throws a ProgramStop. Nothing below main ends the process: the
// stop unwinds to main, every array and file on the way is released, and main returns
// the status that exit_status_of gives.

#include <cstdio>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

// Thrown by stop_program, caught by exit_status_of. It is not a std::exception, so that
// no handler of ordinary errors can take a stop for one and carry on.
struct ProgramStop {
  int status = 1;
};

// Flushes standard output, so that what the run printed stands before anything that
// follows on standard error, and throws ProgramStop with the status.
[[noreturn]] void stop_program(int status = 1);

// How a program reports storage it could not obtain; returns the exit status.
using AllocationReport = int (*)();

// The plain report: "Not enough memory to go on" on standard error, status 1.
int report_not_enough_memory();

// Runs the work and gives the exit status of the program: when the work returns, the
// status it returns (0 for work that returns nothing); the status of the stop when it
// stops; the status of the allocation report when storage could not be had. Any other
// standard exception is a failure the program did not foresee: its text on standard
// error and status 1, never a crash. main returns the status; death tests exit with it.
template <class Work>
int exit_status_of(Work&& work, AllocationReport report_allocation = report_not_enough_memory) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
    } else {
      return work();
    }
  } catch (const ProgramStop& stop) {
    return stop.status;
  } catch (const std::bad_alloc&) {
    return report_allocation();
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "Stopped by an unexpected failure: %s\n", failure.what());
    return 1;
  }
  return 0;
}
