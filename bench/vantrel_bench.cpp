// The cost of the analysis and of the front end, in one run:
//   deviate_bound/n        drawing as many normal deviates as the sampler draws for a
//                          block of n groups, and nothing else: the bound of the method;
//   sample_integral/n      the sampler on that block (realistic covariances and
//                          intensities from a generated dataset of 2000 reflections);
//   whole_run_orthant/R, whole_run_sampling/R
//                          vantrel on a generated orthorhombic dataset of R reflections,
//                          its blocks integrated by the orthant method (the default) or
//                          by importance sampling (--integration=sampling);
//   real_sized_orthant/R, real_sized_sampling/R
//                          the same on a pattern of R reflections with peaks 2.2 times
//                          wider, whose blocks reach 52 groups, as on real measured data;
//   whole_run_unsampled/C  vantrel --integration=sampling on C copies of the
//                          2000-reflection dataset with ten sampling iterations per
//                          integral: what is left is reading, block formation, symbols
//                          and cache, which must grow as C;
//   front_end/P            vantrel_gsas on a simulated refinement of about P points
//                          (with the GSAS stand-ins, and a stand-in analysis so that
//                          the front end is timed alone), when those are built;
//   front_end_large/P      the same on generated listings of P points and 0.4·P
//                          reflections, ten points across a peak and four reflections
//                          within one width, as synchrotron patterns have them.
// A summary after the table sets the sampler against its bound and every whole run
// against its size, with the number of integrals the diagnosis reports ignored and the
// peak resident memory of the program (peak_MiB). Linux
// counts the benchmark's own resident set in that figure (bench_MiB, shown beside it):
// it is the program's peak where it is the larger.
//
// Usage: vantrel_bench [--vantrel=PATH] [--vantrel_gsas=PATH] [Google Benchmark
// options], e.g. --benchmark_filter=sample --benchmark_repetitions=5
// --vantrel=PATH times another build of the analysis in the whole runs, and
// --vantrel_gsas=PATH another build of the front end, e.g. a copy kept from before a
// change.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_dataset.h"
#if defined(VANTREL_GSAS_PROGRAM)
#include "gsas_fixture.h"
#endif
#include "process_runner.h"
#include "program_runs.h"
#include "sampler_blocks.h"

namespace {

// Generated inputs, made on first use in one scratch folder.
struct Inputs {
  std::string root;
  std::string analysis = VANTREL_PROGRAM;
#if defined(VANTREL_GSAS_PROGRAM)
  std::string front_end = VANTREL_GSAS_PROGRAM;
#endif
  std::map<std::string, std::string> folders;  // name -> folder with bench.hkl_weight
  std::map<int, SamplerBlock> blocks;          // groups -> block
  std::map<int, SamplerWork> work;             // groups -> cost of one sampling run
};

Inputs& inputs() {
  static Inputs in;
  if (in.root.empty()) in.root = make_scratch_directory("vantrel-bench");
  return in;
}

// The folder of a generated dataset of about `reflections` reflections, written
// `copies` times over, with peaks width_factor times as wide as in the
// 300-reflection pattern.
const std::string& dataset(int reflections, int copies = 1, double width_factor = 1.0) {
  Inputs& in = inputs();
  const std::string name = std::to_string(reflections) + "_reflections_" + std::to_string(copies) + "_copies_" +
                           std::to_string(width_factor) + "_width";
  auto found = in.folders.find(name);
  if (found != in.folders.end()) return found->second;
  const std::string folder = in.root + "/" + name;
  std::filesystem::create_directory(folder);
  write_orthorhombic_dataset(folder + "/bench.hkl_weight", reflections, 2006u, copies, width_factor);
  return in.folders[name] = folder;
}

// The peaks of the real-sized block set: 1700 reflections in blocks of up to 52 groups.
constexpr double real_sized_width = 2.2;

const SamplerBlock& block(int groups) {
  Inputs& in = inputs();
  auto found = in.blocks.find(groups);
  if (found != in.blocks.end()) return found->second;
  SamplerBlock& made = in.blocks[groups] = block_from_dataset(dataset(2000) + "/bench.hkl_weight", groups);
  in.work[groups] = sampler_work(made);
  return made;
}

const auto per_item = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;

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
  state.counters["per_deviate"] = benchmark::Counter(static_cast<double>(deviates), per_item);
}
BENCHMARK(BM_deviate_bound)->Name("deviate_bound")->ArgName("n")->Arg(2)->Arg(5)->Arg(10)->Arg(20)
    ->Unit(benchmark::kMillisecond);

void BM_sample_integral(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  const SamplerBlock& b = block(groups);
  const SamplerWork work = inputs().work[groups];
  EngineRun run = sampler_run(b);
  for (auto _ : state) benchmark::DoNotOptimize(sample_block(run, b));
  state.counters["iterations"] = work.iterations;
  state.counters["deviates"] = static_cast<double>(work.deviates);
  state.counters["per_iteration"] = benchmark::Counter(work.iterations, per_item);
  state.counters["per_deviate"] = benchmark::Counter(static_cast<double>(work.deviates), per_item);
}
BENCHMARK(BM_sample_integral)->Name("sample_integral")->ArgName("n")->Arg(2)->Arg(5)->Arg(10)->Arg(20)
    ->Unit(benchmark::kMillisecond);

// The number after a marker of the diagnosis: "base integrals calculated was = " for
// the base integrals, "where " for the integrals ignored.
long diagnosis_count(const std::string& out, const std::string& marker) {
  const size_t at = out.find(marker);
  return at == std::string::npos ? -1 : std::strtol(out.c_str() + at + marker.size(), nullptr, 10);
}

// Runs vantrel in folder once per iteration with the given arguments; the time is that
// of the process.
void time_analysis(benchmark::State& state, const std::string& folder, const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    const ProcessResult run =
        run_process({.program = inputs().analysis, .arguments = arguments, .working_directory = folder});
    if (run.exit_status != 0) {
      state.SkipWithError("vantrel failed");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    state.counters["wall_s"] = run.wall_seconds;
    state.counters["nbase"] = static_cast<double>(diagnosis_count(run.out, "base integrals calculated was = "));
    state.counters["ignored"] = static_cast<double>(diagnosis_count(run.out, "\nwhere "));
    record_memory(state, run);
  }
}

const std::vector<std::string> orthant = {}, sampling = {"--integration=sampling"};

// The whole run on a dataset of state.range(0) reflections with peaks width_factor
// times as wide, at the front end's settings.
void time_whole_run(benchmark::State& state, double width_factor, const std::vector<std::string>& method) {
  const std::string& folder = dataset(static_cast<int>(state.range(0)), 1, width_factor);
  write_run_parameters(folder, "bench.hkl_weight", 500000, 2.0);
  time_analysis(state, folder, method);
}

void BM_whole_run_orthant(benchmark::State& state) { time_whole_run(state, 1.0, orthant); }
BENCHMARK(BM_whole_run_orthant)->Name("whole_run_orthant")->ArgName("reflections")->Arg(500)->Arg(2000)->Arg(8000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_whole_run_sampling(benchmark::State& state) { time_whole_run(state, 1.0, sampling); }
BENCHMARK(BM_whole_run_sampling)->Name("whole_run_sampling")->ArgName("reflections")->Arg(500)->Arg(2000)->Arg(8000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_real_sized_orthant(benchmark::State& state) { time_whole_run(state, real_sized_width, orthant); }
BENCHMARK(BM_real_sized_orthant)->Name("real_sized_orthant")->ArgName("reflections")->Arg(1700)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_real_sized_sampling(benchmark::State& state) { time_whole_run(state, real_sized_width, sampling); }
BENCHMARK(BM_real_sized_sampling)->Name("real_sized_sampling")->ArgName("reflections")->Arg(1700)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_whole_run_unsampled(benchmark::State& state) {
  const std::string& folder = dataset(2000, static_cast<int>(state.range(0)));
  // Ten iterations per integral and a tolerance of 999 percent, which every integral
  // with an accepted sample meets (its error is at most 100·√(1 − 1/10) percent) and
  // one without (1000 percent) does not: nearly every symbol integral is still
  // classified, reduced, looked up in the cache and stored, and no score is made of
  // integrals that are not numbers.
  write_run_parameters(folder, "bench.hkl_weight", 10, 999.0);
  time_analysis(state, folder, sampling);
}
BENCHMARK(BM_whole_run_unsampled)->Name("whole_run_unsampled")->ArgName("copies")->Arg(1)->Arg(4)->Arg(16)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

#if defined(VANTREL_GSAS_PROGRAM)
// Simulated P b c a refinements: minimum d and points per width for about 5000,
// 10000 and 15000 points (about 1000, 2000 and 3000 reflections).
struct FrontEndCase {
  int points;
  const char* d_min;
  const char* points_per_fwhm;
};
constexpr FrontEndCase front_end_cases[] = {{5000, "0.735", "6.7"}, {10000, "0.583", "11.3"}, {15000, "0.509", "15"}};

// The front end starts "vantrel" from its own folder when it is done: a copy of it
// beside a stand-in that ends at once times the front end alone.
const std::string& front_end_program() {
  static std::string program;
  if (!program.empty()) return program;
  const std::string bin = inputs().root + "/front_end_bin";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(inputs().front_end, bin + "/vantrel_gsas");
  std::filesystem::copy_file(ANALYSIS_STAND_IN, bin + "/vantrel");
  return program = bin + "/vantrel_gsas";
}

// Runs the front end once per iteration on a copy of the refinement in folder.
void time_front_end(benchmark::State& state, const std::string& folder, const std::string& experiment) {
  for (auto _ : state) {
    const std::string work = make_scratch_directory("vantrel-bench-front-end");
    copy_files(folder, work);
    const ProcessResult run = run_process({.program = front_end_program(),
                                           .arguments = {GSAS_STAND_IN_DIR},
                                           .working_directory = work,
                                           .standard_input = experiment + "\n1\no\n"});
    const bool written = std::filesystem::exists(work + "/somename.hkl_weight");
    std::filesystem::remove_all(work);
    if (run.exit_status != 0 || !written) {
      state.SkipWithError("vantrel_gsas failed");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    state.counters["wall_s"] = run.wall_seconds;
    record_memory(state, run);
  }
}

void BM_front_end(benchmark::State& state) {
  const FrontEndCase* c = nullptr;
  for (const FrontEndCase& f : front_end_cases)
    if (f.points == state.range(0)) c = &f;
  const std::string simulated = inputs().root + "/refinement" + std::to_string(c->points);
  std::filesystem::create_directory(simulated);
  const ProcessResult made = run_process(
      {.program = SIMULATOR_PROGRAM,
       .arguments = {"--group", "P b c a", "--seed", "7", "--dmin", c->d_min, "--dmax", "2.4", "--points-per-fwhm",
                     c->points_per_fwhm, "--out", ".", "--experiment", "PBCA"},
       .working_directory = simulated});
  if (made.exit_status != 0) {
    state.SkipWithError("the simulator failed");
    return;
  }
  // "P b c a: R reflections, P points, PBCA written to ."
  int reflections = 0, points = 0;
  if (std::sscanf(made.out.c_str() + made.out.find(':') + 1, "%d reflections, %d points", &reflections, &points) != 2) {
    state.SkipWithError("no counts from the simulator");
    return;
  }
  state.counters["reflections"] = reflections;
  state.counters["points"] = points;
  time_front_end(state, simulated, "PBCA");
}
BENCHMARK(BM_front_end)->Name("front_end")->ArgName("points")->Arg(5000)->Arg(10000)->Arg(15000)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A time-of-flight refinement of the given size written as the GSAS stand-ins serve
// it: points every 1/3 µs from 5 ms, peaks 3.3 µs wide at every d (ten points across),
// and 0.4 reflections per point spread evenly over the histogram (four within a width).
std::string large_refinement(int points) {
  const std::string folder = inputs().root + "/large" + std::to_string(points);
  std::filesystem::create_directory(folder);
  GsasFixture f;
  f.experiment = "LARGE";
  f.point_count = points;
  f.last_ms = f.first_ms + (points - 1) / 3000.0;
  f.gaussian_variance = 2.0;
  f.gaussian_variance_per_d2 = 0.0;
  f.descending_reflections = true;
  const int reflections = points * 2 / 5;
  const double d_low = f.first_ms / 10.0, d_high = f.last_ms / 10.0;  // DIFC: 10 ms per Å
  for (int i = 0; i < reflections; ++i) {
    const float d = static_cast<float>(d_low + (d_high - d_low) * (i + 0.5) / reflections);
    f.reflections.push_back({i % 40, (i / 40) % 40, i / 1600 % 40, d, 2.0f, 100.0f + static_cast<float>((i * 37) % 200)});
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  write_gsas_fixture(f);
  std::filesystem::current_path(previous);
  return folder;
}

void BM_front_end_large(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const std::string folder = large_refinement(points);
  state.counters["points"] = points;
  state.counters["reflections"] = points * 2 / 5;
  time_front_end(state, folder, "LARGE");
}
BENCHMARK(BM_front_end_large)->Name("front_end_large")->ArgName("points")->Arg(30000)->Arg(130000)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

void print_sampler_summary(CollectingReporter& reporter) {
  bool heading = false;
  for (int n : {2, 5, 10, 20}) {
    const std::string args = "n:" + std::to_string(n);
    const auto* bound = reporter.find("deviate_bound", args);
    const auto* sampler = reporter.find("sample_integral", args);
    if (bound == nullptr || sampler == nullptr) continue;
    if (!heading) {
      std::printf("\nSampler against the deviate bound (blocks from the 2000-reflection dataset)\n");
      std::printf("%6s %10s %12s %14s %14s %14s %8s\n", "groups", "iterations", "deviates", "bound ns/dev",
                  "sampler ns/dev", "ns/iteration", "ratio");
      heading = true;
    }
    const SamplerWork work = inputs().work[n];
    const double d = static_cast<double>(work.deviates);
    const double bound_s = CollectingReporter::seconds(*bound), sampler_s = CollectingReporter::seconds(*sampler);
    std::printf("%6d %10d %12lld %14.2f %14.2f %14.1f %8.3f\n", n, work.iterations,
                static_cast<long long>(work.deviates), 1e9 * bound_s / d, 1e9 * sampler_s / d,
                1e9 * sampler_s / work.iterations, sampler_s / bound_s);
  }
}

// One line per case of a family of process runs, with the cost per unit of size
// (base integrals, or points for the front end) and its growth from the case before.
void print_process_summary(CollectingReporter& reporter, const char* family, const char* unit) {
  bool heading = false;
  double previous = 0.0;
  for (const auto& r : reporter.runs) {
    if (r.run_name.function_name != family) continue;
    const std::string size = r.run_name.args.substr(r.run_name.args.find(':') + 1);
    const double units = counter(r, unit);
    const double cost = units > 0 ? CollectingReporter::seconds(r) / units : 0.0;
    if (!heading) {
      std::printf("\n%s: cpu time and peak memory of the process\n%14s %8s %8s %10s %10s %16s %12s %10s %10s\n",
                  family, r.run_name.args.substr(0, r.run_name.args.find(':')).c_str(), unit, "ignored", "cpu s",
                  "wall s", "cpu us per unit", "vs before", "peak MiB", "bench MiB");
      heading = true;
    }
    const std::string ignored =
        r.counters.count("ignored") ? std::to_string(static_cast<long>(counter(r, "ignored"))) : "-";
    std::printf("%14s %8.0f %8s %10.3f %10.3f %16.2f", size.c_str(), units, ignored.c_str(),
                CollectingReporter::seconds(r), counter(r, "wall_s"), 1e6 * cost);
    if (previous > 0.0)
      std::printf(" %12.3f", cost / previous);
    else
      std::printf(" %12s", "");
    std::printf(" %10.1f %10.1f\n", counter(r, "peak_MiB"), counter(r, "bench_MiB"));
    previous = cost;
  }
}

// Takes --vantrel=PATH and --vantrel_gsas=PATH out of the arguments.
void take_program_options(int& argc, char** argv) {
  const auto value_of = [](const std::string& argument, const std::string& option, std::string& value) {
    if (argument.rfind(option, 0) != 0) return false;
    value = argument.substr(option.size());
    return true;
  };
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (value_of(argv[i], "--vantrel=", inputs().analysis)) continue;
#if defined(VANTREL_GSAS_PROGRAM)
    if (value_of(argv[i], "--vantrel_gsas=", inputs().front_end)) continue;
#endif
    argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  take_program_options(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter(CollectingReporter::Keep::fastest_of_each);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_sampler_summary(reporter);
  print_process_summary(reporter, "whole_run_orthant", "nbase");
  print_process_summary(reporter, "whole_run_sampling", "nbase");
  print_process_summary(reporter, "real_sized_orthant", "nbase");
  print_process_summary(reporter, "real_sized_sampling", "nbase");
  print_process_summary(reporter, "whole_run_unsampled", "nbase");
  print_process_summary(reporter, "front_end", "points");
  print_process_summary(reporter, "front_end_large", "points");
  std::error_code ignored;
  std::filesystem::remove_all(inputs().root, ignored);
  benchmark::Shutdown();
  return 0;
}
