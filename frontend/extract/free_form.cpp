#include "extract/free_form.h"

#include <cstdio>

std::string free_form(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, " %d", value);
  return text;
}

// '#' keeps the decimal point; 9 and 17 significant digits give back a float and a
// double exactly.
std::string free_form(float value) {
  char text[32];
  std::snprintf(text, sizeof text, " %#.9g", static_cast<double>(value));
  return text;
}

std::string free_form(double value) {
  char text[40];
  std::snprintf(text, sizeof text, " %#.17g", value);
  return text;
}
