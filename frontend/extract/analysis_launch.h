#pragma once
// Starting the analysis program vantrel: it sits beside the running front end, or else
// is found on the search path. It runs with no arguments in the working directory,
// without a shell, and the front end waits for it.

#include <string>

// Path of vantrel in own_directory when it is an executable file there, otherwise the
// first executable "vantrel" in the colon-separated search_path (an empty entry is the
// working directory); empty when there is none.
std::string find_analysis_program(const std::string& own_directory, const char* search_path);

// Runs vantrel and waits for it. Its exit status is not examined: the front end carries
// on either way, and only an analysis program that cannot be found is reported.
void run_analysis();
