// The cost of the Pawley extraction, vantrel_pawley, on simulated synchrotron patterns
// of a P 21/c crystal (0.41353 Å, pseudo-Voigt peaks with axial divergence):
//   pawley/points         three sizes of pattern and reflections together: about 6,000
//                         points and 450 reflections (target: under 2 s), 15,000 and
//                         950, 30,000 and 1,700 (target: under 10 s);
//   pawley_points/points  about 450 reflections at 6,000, 12,000 and 24,000 points: the
//                         cost of the points alone.
// Each run is the program as a process, on one core (it has one thread), beside a
// stand-in for the analysis that ends at once, so that the extraction is timed alone:
// reading the files, the fit with its covariance, and writing pawley.hkl,
// pawley_fit.txt and pawley_pattern.txt. The time is the process's CPU time; wall_s,
// the points and reflections of the pattern and peak_MiB, its peak resident memory,
// stand beside it. After the table the summary gives each run's time per point and per
// reflection.
//
// Usage: pawley_bench [--vantrel_pawley=PATH] [Google Benchmark options]
// --vantrel_pawley=PATH times another build of the program.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "program_runs.h"
#include "test_files.h"

namespace {

struct Inputs {
  std::string root = make_scratch_directory("vantrel-pawley-bench");
  std::string program = VANTREL_PAWLEY_PROGRAM;
};

Inputs& inputs() {
  static Inputs in;
  return in;
}

// The program copied beside a stand-in named vantrel, which it starts when it is done.
const std::string& pawley_program() {
  static std::string program;
  if (!program.empty()) return program;
  const std::string bin = inputs().root + "/bin";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(inputs().program, bin + "/vantrel_pawley");
  std::filesystem::copy_file(ANALYSIS_STAND_IN, bin + "/vantrel");
  return program = bin + "/vantrel_pawley";
}

// A simulated pattern: d from d_min to 3 Å at points_per_fwhm points across a width.
struct PatternCase {
  int points;  // about
  const char* d_min;
  const char* points_per_fwhm;
};

// The pattern's folder with its files and the cell from its truth file.
struct Pattern {
  std::string folder;
  std::vector<std::string> cell;
  int points = 0, reflections = 0;
};

bool simulate(const PatternCase& c, Pattern& pattern) {
  pattern.folder = inputs().root + "/pattern_" + c.d_min + "_" + c.points_per_fwhm;
  std::filesystem::create_directory(pattern.folder);
  const ProcessResult made = run_process(
      {.program = SIMULATOR_PROGRAM,
       .arguments = {"--raw", "--group", "P 21/c", "--seed", "5", "--radiation", "synchrotron", "--dmin", c.d_min,
                     "--dmax", "3.0", "--points-per-fwhm", c.points_per_fwhm, "--out", ".", "--experiment", "S"},
       .working_directory = pattern.folder});
  if (made.exit_status != 0) return false;
  // "P 21/c: R reflections, P points, ..."
  if (std::sscanf(made.out.c_str() + made.out.find(':') + 1, "%d reflections, %d points", &pattern.reflections,
                  &pattern.points) != 2)
    return false;
  // "# P 21/c (Laue class b), cell A B C ALPHA BETA GAMMA, seed N"
  const std::string truth = read_file(pattern.folder + "/S_truth.txt");
  const size_t at = truth.find("cell ");
  if (at == std::string::npos) return false;
  char words[6][32];
  if (std::sscanf(truth.c_str() + at + 5, "%31s %31s %31s %31s %31s %31[^,]", words[0], words[1], words[2], words[3],
                  words[4], words[5]) != 6)
    return false;
  for (const char* w : words) pattern.cell.emplace_back(w);
  return true;
}

void time_pawley(benchmark::State& state, const PatternCase& c) {
  Pattern pattern;
  if (!simulate(c, pattern)) {
    state.SkipWithError("the simulator failed");
    return;
  }
  std::vector<std::string> arguments = {pattern.folder + "/S.gsa", pattern.folder + "/S.prm", "--cell"};
  arguments.insert(arguments.end(), pattern.cell.begin(), pattern.cell.end());
  arguments.insert(arguments.end(), {"--laue", "b"});
  for (auto _ : state) {
    const std::string work = make_scratch_directory("vantrel-pawley-run");
    const ProcessResult run = run_process({.program = pawley_program(), .arguments = arguments, .working_directory = work});
    const bool written = std::filesystem::exists(work + "/pawley.hkl");
    std::filesystem::remove_all(work);
    if (run.exit_status != 0 || !written) {
      state.SkipWithError(("vantrel_pawley failed: " + run.err).c_str());
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    state.counters["wall_s"] = run.wall_seconds;
    record_memory(state, run);
  }
  state.counters["points"] = pattern.points;
  state.counters["reflections"] = pattern.reflections;
}

constexpr PatternCase sizes[] = {{6000, "1.08", "4.5"}, {15000, "0.85", "8"}, {30000, "0.7", "12.7"}};
constexpr PatternCase points_alone[] = {{6000, "1.08", "4.5"}, {12000, "1.08", "9"}, {24000, "1.08", "18"}};

const PatternCase& case_of(const PatternCase (&cases)[3], int64_t points) {
  for (const PatternCase& c : cases)
    if (c.points == points) return c;
  return cases[0];
}

void BM_pawley(benchmark::State& state) { time_pawley(state, case_of(sizes, state.range(0))); }
BENCHMARK(BM_pawley)->Name("pawley")->ArgName("points")->Arg(6000)->Arg(15000)->Arg(30000)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

void BM_pawley_points(benchmark::State& state) { time_pawley(state, case_of(points_alone, state.range(0))); }
BENCHMARK(BM_pawley_points)->Name("pawley_points")->ArgName("points")->Arg(6000)->Arg(12000)->Arg(24000)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--vantrel_pawley=", 17) == 0)
      inputs().program = argv[i] + 17;
    else
      rest.push_back(argv[i]);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  CollectingReporter reporter(CollectingReporter::Keep::every_run);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-28s %8s %12s %10s %12s %16s %10s\n", "run", "points", "reflections", "seconds", "us/point",
              "ms/reflection", "peak_MiB");
  for (const auto& r : reporter.runs) {
    const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    const double points = counter(r, "points"), reflections = counter(r, "reflections");
    std::printf("%-28s %8.0f %12.0f %10.3f %12.2f %16.3f %10.1f\n", r.benchmark_name().c_str(), points, reflections,
                seconds, points > 0 ? 1e6 * seconds / points : 0.0, reflections > 0 ? 1e3 * seconds / reflections : 0.0,
                counter(r, "peak_MiB"));
  }
  std::filesystem::remove_all(inputs().root);
  benchmark::Shutdown();
  return 0;
}
