#pragma once
// The console dialogue of the GSAS interface: where GSAS lives, which experiment and
// which histogram to use.

#include <cstdint>
#include <string>

// The GSAS program directory: the argument without trailing blanks, followed by "/";
// for an empty or blank argument "/usr/local/gsas/exe/".
std::string gsas_directory(const std::string& argument);

// Asks for the experiment name and returns the reply line as typed.
std::string ask_experiment_name();

// Asks for the histogram number, read free-format: blank lines are passed over, a
// reply without a value ("," or "/") keeps 2, anything but an integer stops the program.
int32_t ask_histogram_number();
