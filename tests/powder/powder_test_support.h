#pragma once
// What the tests of the powder library share: a file of given content in a directory
// of its own, the real files of tests/data/gsas-examples, the message of the
// InputError a read throws, and a reference width of the time-of-flight peaks.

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

// The pseudo-Voigt width of a time-of-flight peak of GSAS type 2 worked out in double
// precision, as a reference for the single-precision one.
double reference_fwhm(double d, double g0, double g1, double g2, double l0, double l1, double l2);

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
