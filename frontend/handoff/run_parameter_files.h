#pragma once
// The two run-parameter files of the analysis: parameter_input.asc names the data file
// and the Laue class, advanced.asc holds the settings of the integration.

#include <string>

// Writes both files, replacing any old ones.
// correlation_cutoff is in percent; 40 is what the analysis has always been given.
void write_run_parameter_files(const std::string& data_file_name, char laue_class, double sigma_multiply,
                               int correlation_cutoff = 40);
