#pragma once
// Small fixtures for the intensity-extraction tests: a fresh working directory per
// test, programs run as processes, files read back, and histograms and reflection
// tables built by hand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "extract/extraction_containers.h"
#include "extract/peak_profiles.h"
#include "one_based_values.h"
#include "process_runner.h"
#include "scratch_directory.h"
#include "common/program_stop.h"
#include "test_files.h"

// A run as these tests read it: the console is the program's standard output.
struct RunResult {
  int status = -1;      // -1 unless the program exited
  std::string console;  // standard output
  std::string errors;   // standard error
};

// Runs the program in the current directory with the given standard input. An
// environment entry replaces the variable of that name.
inline RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, const std::map<std::string, std::string>& environment = {}) {
  const ProcessResult run = run_process(
      {.program = program, .arguments = arguments, .standard_input = input, .environment = environment});
  return {run.exit_status, run.out, run.err};
}

// What a child printed: the dialogue and the console lines on standard output, why it
// stopped on standard error.
struct ChildStreams {
  std::string out;
  std::string err;
};

// Runs a step in a death-test child whose standard input is the given text, expects
// it to end with the given status, and returns what the child printed on either
// stream (death tests themselves see only standard error, and match nothing here). A
// step that returns ends the child with status 0, a step that stops with the status of
// its stop.
template <class Step>
ChildStreams streams_of_child(const std::string& input, int expected_status, Step step) {
  // Named after this process: tests run in parallel, each in a process of its own.
  const std::string stem = testing::TempDir() + "/extract_child_" + std::to_string(::getpid());
  const std::string out_path = stem + "_console.txt";
  const std::string err_path = stem + "_errors.txt";
  const std::string in_path = stem + "_input.txt";
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  {
    std::ofstream in(in_path, std::ios::binary);
    in << input;
  }
  EXPECT_EXIT(
      {
        std::freopen(in_path.c_str(), "r", stdin);
        std::freopen(err_path.c_str(), "w", stderr);
        StdoutCapture console;
        const int status = exit_status_of(step);
        write_file(out_path, console.text());
        std::fflush(stderr);
        std::_Exit(status);
      },
      testing::ExitedWithCode(expected_status), "");
  ChildStreams streams{read_file(out_path), read_file(err_path)};
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  std::remove(in_path.c_str());
  return streams;
}

// The streams of a step that must stop the program with status 1.
template <class Step>
ChildStreams streams_of_stop(Step step) {
  return streams_of_child("", 1, step);
}

// The points of a histogram dump: abscissa, intensity and, when given, the standard
// deviation listed beside each intensity.
inline HistogramPoints dump_points(const std::vector<float>& x, const std::vector<float>& y,
                                   const std::vector<float>& sigma = {}) {
  HistogramPoints points;
  points.point_count = static_cast<int32_t>(x.size());
  points.point_x = one_based<OneBased>(x);
  points.point_y = one_based<OneBased>(y);
  points.sigma_listed = !sigma.empty();
  points.point_sigma = sigma.empty() ? OneBased<float>(points.point_count) : one_based<OneBased>(sigma);
  points.name = "histogram 1 of TEST";
  return points;
}

// A data container as make_data_container leaves it, without the console line.
inline DataContainer histogram(const std::vector<float>& x, const std::vector<float>& variance) {
  DataContainer data;
  data.point_count = static_cast<int32_t>(x.size());
  data.x = one_based<OneBased>(x);
  data.intensity = one_based<OneBased>(variance);
  data.variance = one_based<OneBased>(variance);
  return data;
}

// An evenly spaced histogram of constant variance.
inline DataContainer even_histogram(float x0, float step, int32_t n, float variance) {
  std::vector<float> x, v;
  for (int32_t p = 0; p < n; ++p) {
    x.push_back(x0 + step * static_cast<float>(p));
    v.push_back(variance);
  }
  return histogram(x, v);
}

struct PeakSpec {
  float position, fwhm, intensity = 1.0f, lorentz = 1.0f;
  int32_t h = 1, k = 0, l = 0;
  float position2 = 0.0f, ratio2 = 0.0f;  // a second line, as Kα2 gives one
};

// A reflection table as the GSAS interface would deliver it.
inline ReflectionTable reflection_table(const std::vector<PeakSpec>& peaks) {
  ReflectionTable t;
  std::vector<int32_t> h, k, l;
  std::vector<float> intensity, position, fwhm, lorentz, position2, ratio2;
  for (const PeakSpec& p : peaks) {
    h.push_back(p.h);
    k.push_back(p.k);
    l.push_back(p.l);
    intensity.push_back(p.intensity);
    position.push_back(p.position);
    fwhm.push_back(p.fwhm);
    lorentz.push_back(p.lorentz);
    position2.push_back(p.position2);
    ratio2.push_back(p.ratio2);
  }
  t.reflection_count = static_cast<int32_t>(peaks.size());
  t.refl_h = one_based<OneBased>(h);
  t.refl_k = one_based<OneBased>(k);
  t.refl_l = one_based<OneBased>(l);
  t.refl_intensity = one_based<OneBased>(intensity);
  t.refl_position = one_based<OneBased>(position);
  t.refl_fwhm = one_based<OneBased>(fwhm);
  t.refl_lorentz = one_based<OneBased>(lorentz);
  t.refl_position2 = one_based<OneBased>(position2);
  t.refl_ratio2 = one_based<OneBased>(ratio2);
  return t;
}

// Every peak kept, in the given order, with a band reaching max_neighbours ahead.
inline ReflectionContainer kept_reflections(const std::vector<PeakSpec>& peaks, int32_t max_neighbours) {
  return make_reflection_container(reflection_table(peaks), -1e30f, 1e30f, max_profile_points, max_neighbours);
}

// The weight-matrix element Σ_p P_a(x_p) · P_b(x_p) / v_p of two unit-area Gaussian
// peaks, summed over every point of the histogram rather than over their windows (the
// peaks are below e^-44 of their height there).
inline double reference_weight(const DataContainer& data, float position_a, float fwhm_a, float position_b,
                               float fwhm_b) {
  double sum = 0.0;
  for (int32_t p = 1; p <= data.point_count; ++p)
    sum += static_cast<double>(gaussian_profile(position_a - data.x[p], fwhm_a)) *
           gaussian_profile(position_b - data.x[p], fwhm_b) / static_cast<double>(data.variance[p]);
  return sum;
}

// A histogram of steps of 0.1 from 0 to 40 whose variance rises along it, so that the
// weights depend on where the points lie.
inline DataContainer rising_variance_histogram() {
  std::vector<float> x, v;
  for (int32_t p = 0; p <= 400; ++p) {
    x.push_back(0.1f * static_cast<float>(p));
    v.push_back(1.0f + 0.02f * static_cast<float>(p));
  }
  return histogram(x, v);
}
