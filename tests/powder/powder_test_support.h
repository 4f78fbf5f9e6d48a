#pragma once
// What the tests of the powder readers share: a file of given content in a directory
// of its own, the real files of tests/data/gsas-examples, and the message of the
// InputError a read throws.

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
