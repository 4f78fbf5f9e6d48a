#pragma once
// What the tests of the powder library share: a file of given content in a directory
// of its own, the real files of tests/data/gsas-examples, the message of the
// InputError a read throws, and the reference pseudo-Voigt of the peaks.

#include <gtest/gtest.h>

#include <string>

#include "powder/input_error.h"
#include "test_files.h"

// A file of the given content, named as given, in a fresh temporary directory that
// goes with it.
struct FileWith {
  FileWith(const std::string& name, const std::string& content);
  TemporaryDirectory directory;
  std::string path;
};

// The path of a real file of the project's test data.
std::string real_file(const std::string& name);

// The pseudo-Voigt that stands for the Voigt of the given Gaussian and Lorentzian full
// widths at half maximum, written out in double precision as a reference for the
// programs' own: by Thompson, Cox & Hastings (J. Appl. Cryst. 20 (1987) 79-83), the
// width (Γg⁵ + 2.69269·Γg⁴Γl + 2.42843·Γg³Γl² + 4.47163·Γg²Γl³ + 0.07842·ΓgΓl⁴ + Γl⁵)^⅕
// and the Lorentzian fraction η = 1.36603·q − 0.47719·q² + 0.11116·q³ of q = Γl/width.
struct ReferenceTch {
  double fwhm, eta;
};
ReferenceTch reference_tch(double gaussian_fwhm, double lorentzian_fwhm);

// The pseudo-Voigt of a time-of-flight peak of GSAS type 2 at d: the Gaussian variance
// g0 + g1·d² + g2·d⁴ (at least 0.1) and the Lorentzian width l0 + l1·d + l2·d² (at
// least 0) through reference_tch.
ReferenceTch reference_tof_voigt(double d, double g0, double g1, double g2, double l0, double l1, double l2);

// A test name made of the text: letters and digits kept, everything else '_'.
std::string test_name_of(const char* text);

// The message of the InputError that the call throws; a test failure and "" when it
// throws none (any other exception fails the test as it escapes).
template <class Read>
std::string input_error_of(Read&& read) {
  try {
    read();
  } catch (const powder::InputError& e) {
    return e.what();
  }
  ADD_FAILURE() << "no InputError";
  return "";
}
