#pragma once
// Starting the analysis program vantrel: it sits beside the running front end, or else
// is found on the search path. It runs with no arguments in the working directory,
// without a shell, and the front end waits for it.

#include <string>

// Path of vantrel in own_directory when it is an executable file there, otherwise the
// first executable "vantrel" in the colon-separated search_path (an empty entry is the
// working directory); empty when there is none.
std::string find_analysis_program(const std::string& own_directory, const char* search_path);

// Runs vantrel and waits for it. True when it ended with exit status 0, that is when
// it wrote table.asc. The front end carries on either way; the analysis reports its own
// failures, and an analysis program that cannot be found or that does not run to its
// end is reported here.
bool run_analysis();
