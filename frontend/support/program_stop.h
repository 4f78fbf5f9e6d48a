#pragma once
// The one way the front end stops early. The place that finds the failure prints its
// message lines and calls stop_program, which throws ProgramStop; main turns the stop
// into the program's exit status through exit_status_of. Nothing below main ends the
// process, so every array and file is released on the way up.

#include <type_traits>

// Thrown by stop_program, caught by exit_status_of. It is not a std::exception, so
// that no handler of ordinary errors can take a stop for one and carry on.
struct ProgramStop {
  int status;
};

// Flushes standard output, so that the message stands where it was printed, and
// throws ProgramStop with the status.
[[noreturn]] void stop_program(int status);

// Runs the work and gives the exit status of the program: when the work returns, the
// status it returns (0 for work that returns nothing); the status of the stop when it
// stops. main returns it; death tests exit with it.
template <class Work>
int exit_status_of(Work&& work) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
    } else {
      return work();
    }
  } catch (const ProgramStop& stop) {
    return stop.status;
  }
  return 0;
}
