// The cost of the analysis, in one run:
//   deviate_bound/n      drawing as many normal deviates as the sampler draws for a
//                        block of n groups, and nothing else: the bound of the method;
//   sample_integral/n    the sampler on that block (realistic covariances and
//                        intensities from a generated dataset of 2000 reflections);
//   whole_run/R          vantrel on a generated orthorhombic dataset of R reflections;
//   whole_run_unsampled/R   the same with one sampling iteration per integral, which
//                        leaves the reading, the blocks, the symbols and the cache;
//   front_end/points     vantrel_gsas on a simulated refinement (with the GSAS
//                        stand-ins), when the simulator and the stand-ins are built.
// A summary after the table sets the sampler against its bound and the whole runs
// against their number of blocks.
//
// Usage: vantrel_bench [--vantrel=PATH] [Google Benchmark options], e.g.
//   --benchmark_filter=sample --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_dataset.h"
#include "program_runs.h"
#include "sampler_blocks.h"

namespace {

// Generated inputs, made on first use in one scratch folder.
struct Inputs {
  std::string root;
  std::map<int, std::string> datasets;  // reflections -> folder with bench.hkl_weight
  std::map<int, SamplerBlock> blocks;   // groups -> block
  std::map<int, SamplerWork> work;      // groups -> cost of one sampling run
};

Inputs& inputs() {
  static Inputs in;
  if (in.root.empty()) in.root = make_scratch_directory("vantrel-bench");
  return in;
}

std::string& analysis_program() {
  static std::string program;
  return program;
}

const std::string& dataset(int reflections) {
  Inputs& in = inputs();
  auto found = in.datasets.find(reflections);
  if (found != in.datasets.end()) return found->second;
  const std::string folder = in.root + "/r" + std::to_string(reflections);
  std::filesystem::create_directory(folder);
  write_orthorhombic_dataset(folder + "/bench.hkl_weight", reflections, 2006u);
  return in.datasets[reflections] = folder;
}

const SamplerBlock& block(int groups) {
  Inputs& in = inputs();
  auto found = in.blocks.find(groups);
  if (found != in.blocks.end()) return found->second;
  SamplerBlock& made = in.blocks[groups] = block_from_dataset(dataset(2000) + "/bench.hkl_weight", groups);
  in.work[groups] = sampler_work(made);
  return made;
}

void BM_deviate_bound(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  block(groups);
  const int64_t deviates = inputs().work[groups].deviates;
  for (auto _ : state) {
    NormalGenerator generator;
    int32_t seed = -1000;
    for (int64_t i = 0; i < deviates; ++i) benchmark::DoNotOptimize(normal_deviate(generator, seed));
  }
  state.counters["deviates"] = static_cast<double>(deviates);
  state.counters["per_deviate"] =
      benchmark::Counter(static_cast<double>(deviates), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_deviate_bound)->Name("deviate_bound")->ArgName("n")->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_sample_integral(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  const SamplerBlock& b = block(groups);
  const SamplerWork work = inputs().work[groups];
  EngineRun run = sampler_run(b);
  for (auto _ : state) benchmark::DoNotOptimize(sample_block(run, b));
  state.counters["iterations"] = work.iterations;
  state.counters["deviates"] = static_cast<double>(work.deviates);
  const auto per = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["per_iteration"] = benchmark::Counter(work.iterations, per);
  state.counters["per_deviate"] = benchmark::Counter(static_cast<double>(work.deviates), per);
}
BENCHMARK(BM_sample_integral)->Name("sample_integral")->ArgName("n")->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The number after "base integrals calculated was = " in the diagnosis.
long base_integral_count(const std::string& out) {
  const std::string marker = "base integrals calculated was = ";
  const size_t at = out.find(marker);
  return at == std::string::npos ? -1 : std::strtol(out.c_str() + at + marker.size(), nullptr, 10);
}

void run_analysis_case(benchmark::State& state, const std::string& folder) {
  for (auto _ : state) {
    const TimedRun run = run_timed(analysis_program(), {}, folder);
    if (run.exit_status != 0) {
      state.SkipWithError("vantrel failed");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    state.counters["wall_s"] = run.wall_seconds;
    state.counters["nbase"] = static_cast<double>(base_integral_count(run.out));
  }
  state.counters["reflections"] = static_cast<double>(state.range(0));
}

void BM_whole_run(benchmark::State& state) {
  const std::string& folder = dataset(static_cast<int>(state.range(0)));
  write_run_parameters(folder, "bench.hkl_weight", 500000, 2.0);
  run_analysis_case(state, folder);
}
BENCHMARK(BM_whole_run)->Name("whole_run")->ArgName("reflections")->Arg(500)->Arg(2000)->Arg(8000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_whole_run_unsampled(benchmark::State& state) {
  const std::string& data = dataset(static_cast<int>(state.range(0)));
  const std::string folder = data + "-unsampled";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(data + "/bench.hkl_weight", folder + "/bench.hkl_weight",
                             std::filesystem::copy_options::overwrite_existing);
  // One iteration per integral and a tolerance no error exceeds: every symbol
  // integral is still classified, looked up in the cache and stored.
  write_run_parameters(folder, "bench.hkl_weight", 1, 1e9);
  run_analysis_case(state, folder);
}
BENCHMARK(BM_whole_run_unsampled)->Name("whole_run_unsampled")->ArgName("reflections")->Arg(2000)->Arg(8000)
    ->Arg(32000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Keeps every plain run for the summary, and shows the usual table.
struct CollectingReporter : benchmark::ConsoleReporter {
  CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, Run> runs;
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        auto found = runs.find(r.benchmark_name());
        // With repetitions the fastest counts: the others were disturbed.
        if (found == runs.end() || r.real_accumulated_time / static_cast<double>(r.iterations) <
                                       found->second.real_accumulated_time /
                                           static_cast<double>(found->second.iterations))
          runs[r.benchmark_name()] = r;
      }
    ConsoleReporter::ReportRuns(reports);
  }
  const Run* find(const std::string& name) const {
    auto found = runs.find(name);
    return found == runs.end() ? nullptr : &found->second;
  }
};

double seconds_per_iteration(const benchmark::BenchmarkReporter::Run& r) {
  return r.real_accumulated_time / static_cast<double>(r.iterations);
}

void print_summary(const CollectingReporter& reporter) {
  std::printf("\nSampler against the deviate bound (block from the 2000-reflection dataset)\n");
  std::printf("%6s %10s %12s %14s %14s %14s %8s\n", "groups", "iterations", "deviates", "bound ns/dev",
              "sampler ns/dev", "ns/iteration", "ratio");
  for (int n : {2, 5, 10, 20}) {
    const auto* bound = reporter.find("deviate_bound/n:" + std::to_string(n));
    const auto* sampler = reporter.find("sample_integral/n:" + std::to_string(n));
    if (bound == nullptr || sampler == nullptr) continue;
    const SamplerWork work = inputs().work[n];
    const double d = static_cast<double>(work.deviates);
    std::printf("%6d %10d %12lld %14.2f %14.2f %14.1f %8.3f\n", n, work.iterations,
                static_cast<long long>(work.deviates), 1e9 * seconds_per_iteration(*bound) / d,
                1e9 * seconds_per_iteration(*sampler) / d, 1e9 * seconds_per_iteration(*sampler) / work.iterations,
                seconds_per_iteration(*sampler) / seconds_per_iteration(*bound));
  }
  for (const char* family : {"whole_run", "whole_run_unsampled", "front_end"}) {
    bool heading = false;
    for (const auto& [name, r] : reporter.runs) {
      if (name.rfind(std::string(family) + "/", 0) != 0) continue;
      if (!heading) {
        std::printf("\n%s (cpu seconds of the process)\n%12s %8s %10s %10s %16s\n", family, "case", "nbase", "cpu s",
                    "wall s", "cpu ms per base");
        heading = true;
      }
      const auto nbase = r.counters.find("nbase");
      const auto wall = r.counters.find("wall_s");
      const double blocks = nbase == r.counters.end() ? 0.0 : nbase->second.value;
      std::printf("%12s %8.0f %10.3f %10.3f %16.4f\n", name.substr(name.find('/') + 1).c_str(), blocks,
                  seconds_per_iteration(r), wall == r.counters.end() ? 0.0 : wall->second.value,
                  blocks > 0 ? 1e3 * seconds_per_iteration(r) / blocks : 0.0);
    }
  }
}

// --vantrel=PATH runs another build of the analysis, e.g. a copy kept from before a
// change, for the whole runs.
std::string take_program_option(int& argc, char** argv) {
  std::string program = VANTREL_PROGRAM;
  const std::string option = "--vantrel=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind(option, 0) == 0)
      program = argv[i] + option.size();
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return program;
}

}  // namespace

int main(int argc, char** argv) {
  analysis_program() = take_program_option(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_summary(reporter);
  for (auto& [groups, b] : inputs().blocks) release_sampler_block(b);
  std::error_code ignored;
  std::filesystem::remove_all(inputs().root, ignored);
  benchmark::Shutdown();
  return 0;
}
