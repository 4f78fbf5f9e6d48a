#pragma once
// Reading parameter_input.asc and advanced.asc from the working directory.

#include "input/analysis_records.h"
#include "symbols/laue_classes.h"

// Fills the run parameters or stops the program with the message of the value that
// could not be read.
RunParameters read_run_parameters();

// The table of the Laue class that line 9 of parameter_input.asc names. A letter of no
// class stops the program with "laue_class_symbol not valid" on standard output and
// a line on standard error that names the file, the line and the letter found.
const LaueClassTable& chosen_laue_class(const RunParameters& params);
