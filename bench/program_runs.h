#pragma once
// The folders of the benchmarks of whole runs, their memory and the runs kept for the
// summaries after the table; the runs themselves go through the process runner of the
// tests (run_process), which times them.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "process_runner.h"

// A fresh directory under the system's temporary folder.
std::string make_scratch_directory(const std::string& stem);

// Copies every regular file of one directory into another.
void copy_files(const std::string& from, const std::string& to);

// The counters of a run's memory: peak_MiB, the largest resident set of the program, and
// bench_MiB, the benchmark's own, which Linux counts in the first (it is the program's
// peak where it is the larger).
void record_memory(benchmark::State& state, const ProcessResult& run);

// Shows the usual table (in colour on a terminal) and keeps the plain runs, not the
// aggregates of repetitions nor the failed, for a summary after it, in the order they
// ran: every run, or the fastest of each benchmark (with repetitions, the slower ones
// were disturbed by the rest of the machine).
struct CollectingReporter : benchmark::ConsoleReporter {
  enum class Keep { every_run, fastest_of_each };
  explicit CollectingReporter(Keep keep);
  void ReportRuns(const std::vector<Run>& reports) override;
  // The run kept of a benchmark, family and arguments as Google Benchmark names them
  // ("whole_run_orthant", "reflections:500"), or nullptr.
  Run* find(const std::string& family, const std::string& args);
  // The time of one iteration, in seconds (the manual time where the benchmark sets it).
  static double seconds(const Run& r);

  Keep keep;
  std::vector<Run> runs;
};

// The value of a run's counter, 0 when the run has none of that name.
double counter(const benchmark::BenchmarkReporter::Run& r, const char* name);
