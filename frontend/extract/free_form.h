#pragma once
// Free-form numbers for the side files and the console: each value is preceded by one
// blank; reals always carry a decimal point, and enough digits to give back the stored
// value exactly.

#include <cstdint>
#include <string>

std::string free_form(int32_t value);
std::string free_form(float value);
std::string free_form(double value);
