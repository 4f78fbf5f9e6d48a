#pragma once
// What every fuzz target shares. The readers open their files by name in the working
// directory, so each target works in a private temporary directory of its own (made at
// the first input, removed at exit) and writes the fuzzer's bytes into the file the
// reader expects before it calls the real reading code.
//
// A clean fatal stop of a program is an expected outcome on bad input: both programs
// stop by throwing ProgramStop, and storage they cannot obtain (std::bad_alloc) ends in
// their allocation report; the targets let either end the input quietly
// (run_allowing_stops). Everything else (a signal, a sanitizer report, a leak, any
// other exception, a hang) is a finding.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "common/program_stop.h"

// Runs the work as a program's main would, but lets only its deliberate outcomes end
// it quietly: a ProgramStop, and the std::bad_alloc that the program turns into its
// allocation report. Any other exception escapes to libFuzzer, which reports it with the
// input; exit_status_of would turn it into status 1 and hide it.
template <class Work>
void run_allowing_stops(Work&& work) {
  try {
    work();
  } catch (const ProgramStop&) {
  } catch (const std::bad_alloc&) {
  }
}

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
