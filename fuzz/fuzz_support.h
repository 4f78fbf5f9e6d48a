#pragma once
// What every fuzz target shares. The readers open their files by name in the working
// directory, so each target works in a private temporary directory of its own (made at
// the first input, removed at exit) and writes the fuzzer's bytes into the file the
// reader expects before it calls the real reading code.
//
// A clean fatal stop of a program is an expected outcome on bad input: both programs
// stop by throwing ProgramStop, which the targets turn into a status as main does
// (exit_status_of). Everything else (a signal, a sanitizer report, a leak, an escaping
// exception, a hang) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

// While it lives, the working directory is the target's private one (made on first
// use); afterwards it is the fuzzer's again, whose corpus and artifact paths may be
// relative.
struct InScratchDirectory {
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;
  int previous = -1;
};

// Writes the bytes as the whole content of the file in the working directory.
void write_input_file(const char* name, const uint8_t* data, size_t size);
void write_input_file(const char* name, const std::string& text);

// A valid input file of the corpus (tests/corpus/base/), read once, for the files of
// a run that a target does not fuzz.
const std::string& base_input(const std::string& name);
