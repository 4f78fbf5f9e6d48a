#pragma once
// Reading parameter_input.asc and advanced.asc from the working directory.

#include "input/analysis_records.h"

// Fills the run parameters or stops the program with the message of the value that
// could not be read.
RunParameters read_run_parameters();
