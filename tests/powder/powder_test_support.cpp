/*
 * Makes the scratch files and data paths the tests read, and computes reference peak shapes: the
 * time-of-flight one reduces its polynomials in d to two widths, then goes through reference_tch.
 */
#include "powder_test_support.h"

#include <cctype>
#include <cmath>

// directory is declared before path, so it already exists when path is built from it.
FileWith::FileWith(const std::string& name, const std::string& content) : path(directory.file(name)) {
  write_file(path, content);
}

std::string real_file(const std::string& name) { return std::string(VANTREL_TEST_DATA_DIR) + "/gsas-examples/" + name; }

std::string test_name_of(const char* text) {
  std::string name;
  for (const char* c = text; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

ReferenceTch reference_tch(double gaussian_fwhm, double lorentzian_fwhm) {
  const double g = gaussian_fwhm, l = lorentzian_fwhm;
  const double s = std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                   4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5);
  const double fwhm = std::pow(s, 0.2);
  const double q = l / fwhm;
  // A pure Lorentzian (g = 0) has q = 1, and the coefficients sum to 1.
  return {fwhm, 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q};
}

ReferenceTch reference_tof_voigt(double d, double g0, double g1, double g2, double l0, double l1, double l2) {
  double v = g0 + g1 * d * d + g2 * std::pow(d, 4);
  if (v < 0.1) v = 0.1;
  double l = l0 + l1 * d + l2 * d * d;
  if (l < 0) l = 0;
  // √(8 ln 2) ≈ 2.355 turns the Gaussian's standard deviation into its full width.
  return reference_tch(std::sqrt(8.0 * std::log(2.0) * v), l);
}
