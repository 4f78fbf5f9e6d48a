#pragma once
// What every replayed input must give: the listed exit status and message on the
// listed stream, no signal, no sanitizer report, no hang, and no output of an earlier
// run overwritten when the run stops.

#include <chrono>
#include <filesystem>
#include <string>

#include "../process_support.h"
#include "corpus_cases.h"
#include "timed_process.h"

// Long enough for the small valid inputs under the sanitizers; an input that makes a
// program loop without end is cut off here.
constexpr std::chrono::seconds replay_time_limit{60};

// One run in a fresh temporary folder: work/ is the program's working directory, the
// captured streams stay outside it.
struct ReplayFolder {
  TemporaryDirectory root;
  std::filesystem::path work, capture;
  ReplayFolder();
  ~ReplayFolder();
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
};

struct Expected {
  Outcome outcome = Outcome::stop;
  bool to_stderr = false;
  std::string text;
};

// Checks the run. When it stops, the files of must_stay are to be as they were.
void expect_outcome(const TimedResult& run, const Expected& expected, const std::filesystem::path& work,
                    const FileContents& must_stay);

// The file of tests/corpus/base/.
std::string base_file(const std::string& name);
