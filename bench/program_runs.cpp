/*
 * Supplies benchmark programs with scratch folders, memory counters and a reporter that remembers
 * what it prints. Google Benchmark passes finished runs to ReportRuns, which stores the plain
 * successful ones in runs; summaries then read them through find, seconds and counter.
 */
#include "program_runs.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::string make_scratch_directory(const std::string& stem) {
  // mkdtemp overwrites the six X's in place, so this string becomes the created path.
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

void copy_files(const std::string& from, const std::string& to) {
  // Subdirectories are skipped, and the target directory must already exist.
  for (const auto& entry : std::filesystem::directory_iterator(from))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

void record_memory(benchmark::State& state, const ProcessResult& run) {
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  state.counters["peak_MiB"] = run.peak_resident_mib;
  // Linux gives ru_maxrss in KiB: 2048 becomes 2 MiB.
  state.counters["bench_MiB"] = static_cast<double>(own.ru_maxrss) / 1024.0;
}

CollectingReporter::CollectingReporter(Keep keep)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), keep(keep) {}

void CollectingReporter::ReportRuns(const std::vector<Run>& reports) {
  for (const Run& r : reports) {
    if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
    // Under every_run this stays null, so repetitions are appended; otherwise times 3, 2, 4 s
    // leave 2 s in the first one's place.
    Run* same = keep == Keep::fastest_of_each ? find(r.run_name.function_name, r.run_name.args) : nullptr;
    if (same == nullptr)
      runs.push_back(r);
    else if (seconds(r) < seconds(*same))
      *same = r;
  }
  ConsoleReporter::ReportRuns(reports);
}

CollectingReporter::Run* CollectingReporter::find(const std::string& family, const std::string& args) {
  // The pointer holds only until runs next grows.
  for (Run& r : runs)
    if (r.run_name.function_name == family && r.run_name.args == args) return &r;
  return nullptr;
}

// The accumulated time covers all iterations: 6 s over 3 gives 2 s.
double CollectingReporter::seconds(const Run& r) { return r.real_accumulated_time / static_cast<double>(r.iterations); }

double counter(const benchmark::BenchmarkReporter::Run& r, const char* name) {
  const auto found = r.counters.find(name);
  return found == r.counters.end() ? 0.0 : found->second.value;
}
