#pragma once
// The analysis from its input files to table.asc and the diagnosis, in one pass.

#include "engine/engine_run.h"

// Runs the whole analysis in the working directory, integrating the blocks of
// correlated groups by the given method. A failure prints its message and stops the
// run (numeric/program_stop.h); main turns the stop into exit status 1.
void run_analysis(IntegrationMethod integration);
