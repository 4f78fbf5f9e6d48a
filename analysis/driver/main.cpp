// vantrel: scores every extinction symbol of a Laue class by the Bayesian evidence
// that the reflections it declares absent are indeed absent, and writes the ranked
// table table.asc. A run takes no arguments: everything comes from
// parameter_input.asc, advanced.asc and the reflection-intensity file they name. The
// command line asks for the usage or the version, or chooses how the blocks of
// correlated groups are integrated.

#include "driver/analysis_run.h"
#include "driver/command_line.h"
#include "numeric/program_stop.h"
#include "common/progress_line.h"

int main(int argc, char** argv) {
  const CommandLine command = read_command_line(argc, argv);
  if (command.request != CommandRequest::run) return answer_command_line(command);

  const int status = exit_status_of([&] { run_analysis(command.integration); }, report_allocation_failure);
  // A stop in the middle of a loop leaves no progress line behind on the terminal.
  end_progress();
  return status;
}
