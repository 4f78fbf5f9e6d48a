#pragma once
// The last step of the front end: the Laue-class dialogue, the two run-parameter files
// of the analysis (parameter_input.asc and advanced.asc), and the run of the analysis.

#include <string>

// Asks for the Laue class, writes both files naming the data file, runs the analysis
// and returns when it has ended, whatever its outcome.
void write_run_parameter_files(const std::string& data_file_name, double error_rescale_factor);

// Prints the menu once and reads answers until one starts with an accepted letter.
// Ends the program when the console input ends first.
char read_laue_class_letter();

// The 23 lines of parameter_input.asc.
void write_parameter_input(const std::string& data_file_name, char laue_class);

// The 35 lines of advanced.asc; sigma_multiply is the error rescale factor.
void write_advanced(double error_rescale_factor);
