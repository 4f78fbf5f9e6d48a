// vantrel: scores every extinction symbol of a Laue class by the Bayesian evidence
// that the reflections it declares absent are indeed absent, and writes the ranked
// table table.asc. Takes no arguments: everything comes from parameter_input.asc,
// advanced.asc and the reflection-intensity file they name.

#include "driver/analysis_run.h"
#include "numeric/program_stop.h"

int main() { return exit_status_of(run_analysis); }
