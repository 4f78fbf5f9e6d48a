#pragma once
// The analysis from its input files to table.asc and the diagnosis, in one pass.

// Runs the whole analysis in the working directory; returns the exit status 0 of a
// complete run (every failure ends the program on the spot with status 1).
int run_analysis();
