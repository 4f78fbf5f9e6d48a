#pragma once
// What every replayed input must give: the listed exit status and message on the
// listed stream, no signal, no sanitizer report, no hang, and no output of an earlier
// run overwritten when the run stops.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_cases.h"
#include "process_runner.h"
#include "test_files.h"

// Long enough for the small valid inputs under the sanitizers; an input that makes a
// program loop without end is cut off here.
constexpr std::chrono::seconds replay_time_limit{60};

// In a sanitizer build a report ends the program with status 1 by default, the same
// status as a clean stop: in these runs it ends it with this one.
constexpr int sanitizer_exit_status = 86;

// A replay of the program with the arguments and standard input in the working
// directory: the time limit, the sanitizers' own status, the two streams kept apart
// (each message of the programs belongs to one of them).
ProcessResult replay_run(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& work, const std::string& input);

// One run in a fresh temporary folder: work/ is the program's working directory.
struct ReplayFolder {
  TemporaryDirectory root;
  std::filesystem::path work;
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
void expect_outcome(const ProcessResult& run, const Expected& expected, const std::filesystem::path& work,
                    const FileContents& must_stay);

// The file of tests/corpus/base/.
std::string base_file(const std::string& name);
