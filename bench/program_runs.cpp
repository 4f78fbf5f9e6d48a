#include "program_runs.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::string make_scratch_directory(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

void copy_files(const std::string& from, const std::string& to) {
  for (const auto& entry : std::filesystem::directory_iterator(from))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

void record_memory(benchmark::State& state, const ProcessResult& run) {
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  state.counters["peak_MiB"] = run.peak_resident_mib;
  state.counters["bench_MiB"] = static_cast<double>(own.ru_maxrss) / 1024.0;
}
