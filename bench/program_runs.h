#pragma once
// The folders of the benchmarks of whole runs; the runs themselves go through the
// process runner of the tests (run_process), which times them.

#include <benchmark/benchmark.h>

#include <string>

#include "process_runner.h"

// A fresh directory under the system's temporary folder.
std::string make_scratch_directory(const std::string& stem);

// Copies every regular file of one directory into another.
void copy_files(const std::string& from, const std::string& to);

// The counters of a run's memory: peak_MiB, the largest resident set of the program, and
// bench_MiB, the benchmark's own, which Linux counts in the first (it is the program's
// peak where it is the larger).
void record_memory(benchmark::State& state, const ProcessResult& run);
