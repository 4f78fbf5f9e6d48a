// The front end as a process: the stand-in GSAS programs, vantrel_gsas answering on
// standard input, and the analysis it starts, with every file of a run checked.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "front_end_test_support.h"
#include "gsas_fixture.h"
#include "terminal_runner.h"
#include "vantrel_version.h"

namespace {

namespace fs = std::filesystem;

class FrontEndRun : public ScratchDirectory {
 protected:
  // The whole dialogue: experiment, histogram, then the Laue-class answers.
  RunResult run_front_end(const GsasFixture& fixture, const std::string& laue_answers,
                          const std::string& front_end = VANTREL_GSAS_PROGRAM,
                          const std::map<std::string, std::string>& environment = {},
                          const std::vector<std::string>& options = {}) {
    write_gsas_fixture(fixture);
    const std::string answers = fixture.experiment + "\n" + std::to_string(fixture.histogram) + "\n" + laue_answers;
    std::vector<std::string> arguments = options;
    arguments.push_back(GSAS_STANDIN_DIR);
    return run_program(front_end, arguments, answers, environment);
  }

  // The files of the extraction, in the order the front end writes them.
  static std::vector<std::string> extraction_files() {
    return {"calculated_pattern.txt", "somename.hkl_weight", "parameter_input.asc", "advanced.asc",
            "testout.hkl", "testout.bragg"};
  }
};

// A fixture with reflections below and above the data range of 5000 to 15000 µs.
GsasFixture fixture_with_outsiders() {
  GsasFixture f;
  f.reflections = standard_reflections(20);
  f.reflections.insert(f.reflections.begin(), {1, 1, 1, 0.45f, 8.0f, 300.0f});  // 4500 µs
  f.reflections.push_back({0, 0, 2, 1.60f, 2.0f, 300.0f});                       // 16000 µs
  return f;
}

TEST_F(FrontEndRun, FromTheStandInRefinementToTheProbabilityTable) {
  const GsasFixture fixture = fixture_with_outsiders();
  const RunResult run = run_front_end(fixture, "O\no\n");
  ASSERT_EQ(run.status, 0) << run.console << run.errors;

  // The GSAS programs in their order; the histogram file did not exist yet.
  EXPECT_EQ(read_file("standin_calls.log"), "powpref TOFTEST\ngenles TOFTEST\nhstdmp TOFTEST\nreflist TOFTEST\n");

  // Console: the scale line, the menu once, one retry, then the analysis.
  EXPECT_TRUE(contains(run.console, "\n scale = ")) << run.console;
  EXPECT_EQ(run.console.find(" Please enter the code letters"), run.console.rfind(" Please enter the code letters"));
  const size_t retry = run.console.find(" Unrecognised codeword - please retype\n");
  ASSERT_NE(retry, std::string::npos);
  EXPECT_EQ(run.console.find(" Unrecognised codeword", retry + 1), std::string::npos);
  const size_t banner = run.console.find("Vantrel Version 2006");
  ASSERT_NE(banner, std::string::npos) << run.console;
  EXPECT_GT(banner, retry);
  EXPECT_TRUE(contains(run.console, "** Probability table is saved in table.asc **"));

  for (const std::string& name : extraction_files()) EXPECT_TRUE(fs::exists(name)) << name;
  ASSERT_TRUE(fs::exists("table.asc"));
  EXPECT_GT(fs::file_size("table.asc"), 0u);

  // parameter_input.asc names the data file and the letter; advanced.asc carries 5.0.
  const std::vector<std::string> parameters = read_lines("parameter_input.asc");
  ASSERT_EQ(parameters.size(), 23u);
  EXPECT_EQ(parameters[5], "somename.hkl_weight");
  EXPECT_EQ(parameters[8], "o");
  const std::vector<std::string> advanced = read_lines("advanced.asc");
  ASSERT_EQ(advanced.size(), 35u);
  EXPECT_EQ(advanced[7], "  5.0000        (rescale errors, for explanation see +)");

  // The 20 reflections inside the data range, ascending, numbered 1..20, with 14
  // correlations each; the close pairs are correlated, the pairs among each other not.
  const std::vector<std::string> data = read_lines("somename.hkl_weight");
  ASSERT_EQ(data.size(), 20u);
  double previous_intensity = -1.0;
  for (size_t i = 0; i < data.size(); ++i) {
    const std::vector<std::string> f = split_fields(data[i]);
    ASSERT_EQ(f.size(), 20u) << data[i];
    EXPECT_EQ(std::atoi(f[5].c_str()), static_cast<int>(i + 1));
    const FixtureReflection& r = fixture.reflections[i + 1];
    EXPECT_EQ(std::atoi(f[0].c_str()), r.h);
    EXPECT_EQ(std::atoi(f[1].c_str()), r.k);
    EXPECT_EQ(std::atoi(f[2].c_str()), r.l);
    EXPECT_GT(std::strtod(f[4].c_str(), nullptr), 0.0);
    const double c1 = std::strtod(f[6].c_str(), nullptr);
    if (i % 2 == 0) {
      EXPECT_GT(c1, 40.0) << data[i];
    } else {
      EXPECT_EQ(c1, 0.0) << data[i];
    }
    if (i + 1 == data.size()) {
      for (size_t m = 6; m < 20; ++m) EXPECT_EQ(f[m], "0.0");
    }
    previous_intensity = std::strtod(f[3].c_str(), nullptr);
    EXPECT_GT(previous_intensity, 0.0);
  }

  // testout.hkl: every reflection of the table, the counter running down.
  const std::vector<std::string> reflections = read_lines("testout.hkl");
  ASSERT_EQ(reflections.size(), 23u);
  EXPECT_EQ(reflections[0], " 22");
  EXPECT_EQ(reflections[1].substr(0, 5), "   22");
  EXPECT_EQ(reflections[22].substr(0, 5), "    1");
  EXPECT_EQ(split_fields(reflections[1]).size(), 8u);

  // testout.bragg: the histogram as listed; calculated_pattern.txt: 2001 points.
  const std::vector<std::string> bragg = read_lines("testout.bragg");
  ASSERT_EQ(bragg.size(), 2002u);
  EXPECT_EQ(split_fields(bragg[0]), std::vector<std::string>{"2001"});
  EXPECT_EQ(std::strtof(split_fields(bragg[1])[0].c_str(), nullptr), 5000.0f);
  const std::vector<std::string> pattern = read_lines("calculated_pattern.txt");
  ASSERT_EQ(pattern.size(), 2002u);
  EXPECT_EQ(split_fields(pattern[0]), (std::vector<std::string>{"2001", "microseconds"}));
  EXPECT_EQ(std::strtof(split_fields(pattern[2001])[0].c_str(), nullptr), 15000.0f);
}

TEST_F(FrontEndRun, DescendingListingsGiveTheSameIntensityFile) {
  GsasFixture ascending = fixture_with_outsiders();
  ASSERT_EQ(run_front_end(ascending, "o\n").status, 0);
  const std::string ascending_data = read_file("somename.hkl_weight");
  const std::string ascending_pattern = read_file("calculated_pattern.txt");

  GsasFixture descending = ascending;
  descending.descending_points = true;
  descending.descending_reflections = true;
  const RunResult run = run_front_end(descending, "o\n");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(read_file("somename.hkl_weight"), ascending_data);
  EXPECT_EQ(read_file("calculated_pattern.txt"), ascending_pattern);
  // The dump keeps the order GSAS listed.
  EXPECT_EQ(std::strtof(split_fields(read_lines("testout.bragg")[1])[0].c_str(), nullptr), 15000.0f);
}

TEST_F(FrontEndRun, BandReachesFourteenAheadOrEveryOtherReflection) {
  struct Case {
    int reflections;
    size_t fields;
  };
  for (const Case c : {Case{15, 6 + 14}, Case{14, 6 + 13}, Case{1, 6}}) {
    GsasFixture f;
    f.reflections = standard_reflections(c.reflections);
    ASSERT_EQ(run_front_end(f, "o\n").status, 0);
    const std::vector<std::string> data = read_lines("somename.hkl_weight");
    ASSERT_EQ(data.size(), static_cast<size_t>(c.reflections));
    for (const std::string& line : data) EXPECT_EQ(split_fields(line).size(), c.fields) << line;
  }
}

TEST_F(FrontEndRun, FailingAnalysisStillEndsWithTheDumpsAndStatusOne) {
  // A folder in the place of table.asc: the analysis cannot write its table and stops.
  GsasFixture f;
  f.reflections = standard_reflections(6);
  fs::create_directory("table.asc");
  const RunResult run = run_front_end(f, "o\n");
  EXPECT_EQ(run.status, 1) << run.console;
  EXPECT_TRUE(contains(run.console + run.errors, "Couldn't replace file \"table.asc\" by \"table.asc.part\".")) << run.console;
  EXPECT_TRUE(fs::is_directory("table.asc"));
  EXPECT_TRUE(fs::exists("testout.hkl"));
  EXPECT_TRUE(fs::exists("testout.bragg"));
}

TEST_F(FrontEndRun, TrigonalAndHexagonalTogetherEndWithTheTableOfBoth) {
  // The menu's x: the analysis ranks the six trigonal symbols and the four hexagonal
  // ones that are not trigonal as well.
  GsasFixture f;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "x\n");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(read_lines("parameter_input.asc")[8], "x");
  EXPECT_TRUE(contains(run.console, "** Probability table is saved in table.asc **")) << run.console;
  const std::vector<std::string> table = read_lines("table.asc");
  ASSERT_EQ(table.size(), 3u + 10u);
  const char* const listed[] = {"P -  -  -  ", "P 31  - -  ", "P -  -  c  ", "P -  c  -  ", "R -  -  -  ",
                                "R -  -  c  ", "P 63 -  -  ", "P 62 -  -  ", "P 61 -  -  ", "P -  c  c  "};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(table[3 + i].substr(0, 11), listed[i]) << table[3 + i];
}

// Once the analysis has ended, the console names its best symbol with the space groups
// and the lead of result.json, after the analysis's own lines.
TEST_F(FrontEndRun, TheConsoleEndsWithTheBestSymbolItsSpaceGroupsAndItsLead) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "o\n");
  ASSERT_EQ(run.status, 0) << run.console;
  const std::vector<std::string> table = read_lines("table.asc");
  const std::string first = table[3].substr(table[3].find('|') + 1), second = table[4].substr(table[4].find('|') + 1);
  const auto symbol = [](const std::string& column) {
    std::istringstream in(column);
    std::string word, joined, last;
    std::vector<std::string> words;
    while (in >> word) words.push_back(word);
    for (size_t i = 0; i + 1 < words.size(); ++i) joined += (i ? " " : "") + words[i];
    return std::make_pair(joined, std::stod(words.back()));
  };
  const auto [best, best_score] = symbol(first);
  const auto [next, next_score] = symbol(second);
  char lead[32];
  std::snprintf(lead, sizeof lead, "%.3g", best_score - next_score);
  const size_t saved = run.console.find("** Probability table is saved in table.asc **");
  const size_t line = run.console.find(" Best-supported symbol: " + best + " (");
  ASSERT_NE(line, std::string::npos) << run.console;
  EXPECT_GT(line, saved);
  const std::string shown = run.console.substr(line, run.console.find('\n', line) - line);
  EXPECT_TRUE(contains(shown, "), " + std::string(lead) + " ahead of " + next)) << shown;
  EXPECT_TRUE(contains(shown, "(space groups ") || contains(shown, "(no space-group type)")) << shown;
  EXPECT_EQ(run.errors, "");
}

// A copy of the front end alone in a folder; returns its path.
std::string lone_front_end(const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(VANTREL_GSAS_PROGRAM, folder / "vantrel_gsas");
  return (folder / "vantrel_gsas").string();
}

// A stand-in analysis: it records its arguments, its working directory and whether
// its inputs are there, takes its time and fails.
void install_fake_analysis(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream(folder / "vantrel") << "#!/bin/sh\n"
                                       "echo \"arguments $#\" > analysis_call.txt\n"
                                       "pwd >> analysis_call.txt\n"
                                       "test -f somename.hkl_weight && test -f parameter_input.asc && "
                                       "test -f advanced.asc && echo inputs-present >> analysis_call.txt\n"
                                       "/bin/sleep 1\n"
                                       "echo finished >> analysis_call.txt\n"
                                       "exit 7\n";
  ::chmod((folder / "vantrel").c_str(), 0755);
}

GsasFixture small_fixture() {
  GsasFixture f;
  f.reflections = standard_reflections(4);
  return f;
}

TEST_F(FrontEndRun, AnalysisRunsBesideTheFrontEndWithoutArgumentsAndIsAwaited) {
  const std::string front_end = lone_front_end(directory / "programs");
  install_fake_analysis(directory / "programs");
  const RunResult run = run_front_end(small_fixture(), "t\n", front_end, {{"PATH", "/nonexistent"}});
  EXPECT_EQ(run.status, 1) << "the analysis failed: " << run.console;
  EXPECT_EQ(read_file("analysis_call.txt"),
            "arguments 0\n" + fs::canonical(directory).string() + "\ninputs-present\nfinished\n");
  EXPECT_TRUE(fs::exists("testout.hkl"));
  EXPECT_GE(fs::last_write_time("testout.hkl"), fs::last_write_time("analysis_call.txt"));
}

TEST_F(FrontEndRun, AnalysisIsTakenFromThePathWhenNotBesideTheFrontEnd) {
  const std::string front_end = lone_front_end(directory / "alone");
  install_fake_analysis(directory / "on_path");
  const RunResult run =
      run_front_end(small_fixture(), "t\n", front_end, {{"PATH", (directory / "on_path").string()}});
  EXPECT_EQ(run.status, 1) << "the analysis failed";
  EXPECT_TRUE(contains(read_file("analysis_call.txt"), "finished"));
}

TEST_F(FrontEndRun, MissingAnalysisIsReportedAndTheDumpsFollow) {
  const std::string front_end = lone_front_end(directory / "alone");
  const RunResult run =
      run_front_end(small_fixture(), "t\n", front_end, {{"PATH", (directory / "empty").string()}});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.errors, " Cannot find the analysis program vantrel\n")) << run.errors;
  EXPECT_TRUE(fs::exists("testout.hkl"));
  EXPECT_TRUE(fs::exists("testout.bragg"));
  EXPECT_FALSE(fs::exists("table.asc"));
}

// The exit status of the front end is that of a result: 0 only when the analysis ended
// with 0. An analysis that ends by a signal says nothing itself, so the front end does.
TEST_F(FrontEndRun, ExitStatusFollowsTheAnalysis) {
  struct Case {
    const char* analysis_body;
    int status;
    const char* console_note;
  };
  const Case cases[] = {
      {"echo table > table.asc\nexit 0\n", 0, ""},
      {"exit 3\n", 1, ""},
      {"kill -KILL $$\n", 1, " did not run to its end\n"},
  };
  for (const Case& c : cases) {
    const fs::path programs = directory / "programs";
    fs::remove_all(programs);
    const std::string front_end = lone_front_end(programs);
    std::ofstream(programs / "vantrel") << "#!/bin/sh\n" << c.analysis_body;
    ::chmod((programs / "vantrel").c_str(), 0755);
    const RunResult run = run_front_end(small_fixture(), "t\n", front_end, {{"PATH", "/nonexistent"}});
    EXPECT_EQ(run.status, c.status) << c.analysis_body << run.console;
    EXPECT_TRUE(contains(run.errors, c.console_note)) << run.errors;
    EXPECT_TRUE(fs::exists("testout.bragg")) << c.analysis_body << "the dumps follow the analysis";
    fs::remove("testout.bragg");
  }
}

TEST_F(FrontEndRun, ThirtyThousandPointsAndTwelveThousandReflectionsAreReadWhole) {
  // A synchrotron-like density: about ten points across a peak, four reflections
  // within one width. Twelve thousand reflections listed from the largest d down,
  // the first two and the last two outside the data range of 5 to 15 ms.
  GsasFixture f;
  f.point_count = 30000;
  f.gaussian_variance_per_d2 = 2.0;
  f.descending_reflections = true;
  const int listed = 12000;
  for (int i = 0; i < listed; ++i) {
    const float d = 0.5f + (static_cast<float>(i) - 1.5f) / static_cast<float>(listed - 4);
    f.reflections.push_back({i % 40, (i / 40) % 40, i / 1600, d, 2.0f, 100.0f + static_cast<float>((i * 37) % 200)});
  }
  // Only the analysis is left out: with no program of that name beside the front end
  // or on the path, the front end says so and ends with its dumps.
  const std::string front_end = lone_front_end(directory / "alone");
  const RunResult run = run_front_end(f, "o\n", front_end, {{"PATH", (directory / "empty").string()}});
  // The missing analysis makes the status 1, after every file of the front end is written.
  ASSERT_EQ(run.status, 1) << run.console.substr(0, 3000);
  EXPECT_TRUE(contains(run.console, " Number of points in Bragg profile 30000\n")) << run.console.substr(0, 3000);
  EXPECT_TRUE(contains(run.console, " Number of reflections is 12000\n"));
  EXPECT_EQ(read_lines("testout.bragg").size(), 30001u);
  EXPECT_EQ(read_lines("testout.hkl").size(), 12001u);
  EXPECT_EQ(read_lines("calculated_pattern.txt").size(), 30001u);

  // Every kept reflection, in ascending position, numbered on, with a weight.
  std::vector<FixtureReflection> kept;
  for (const FixtureReflection& r : f.reflections)
    if (fixture_position(r.d) > 5000.0 && fixture_position(r.d) < 15000.0) kept.push_back(r);
  ASSERT_EQ(kept.size(), 11996u);
  const std::vector<std::string> data = read_lines("somename.hkl_weight");
  ASSERT_EQ(data.size(), kept.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const std::vector<std::string> fields = split_fields(data[i]);
    ASSERT_EQ(fields.size(), 20u) << data[i];
    EXPECT_EQ(std::atoi(fields[0].c_str()), kept[i].h) << data[i];
    EXPECT_EQ(std::atoi(fields[1].c_str()), kept[i].k) << data[i];
    EXPECT_EQ(std::atoi(fields[2].c_str()), kept[i].l) << data[i];
    EXPECT_GT(std::strtod(fields[4].c_str(), nullptr), 0.0) << data[i];
    EXPECT_EQ(std::atoi(fields[5].c_str()), static_cast<int>(i + 1));
  }
}

// A stop leaves the files of the earlier steps and none of the later ones.
void expect_written_up_to(const std::string& last_written) {
  bool written = !last_written.empty();
  for (const std::string name : {"calculated_pattern.txt", "somename.hkl_weight", "parameter_input.asc",
                                  "advanced.asc", "testout.hkl", "testout.bragg", "table.asc"}) {
    EXPECT_EQ(fs::exists(name), written) << name;
    if (name == last_written) written = false;
  }
}

TEST_F(FrontEndRun, StopsWithoutReflectionsInsideTheDataRange) {
  // Every peak beyond the end of the histogram (15 ms): d of 1.6 Å and more.
  GsasFixture f;
  f.reflections = standard_reflections(6);
  for (FixtureReflection& r : f.reflections) r.d += 1.0f;
  const RunResult run = run_front_end(f, "o\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.errors, " ERROR in function make_reflection_container\n"
                                    " no reflection lies inside the data range\n"))
      << run.errors;
  expect_written_up_to("");
}

TEST_F(FrontEndRun, StopsOnPeaksWithoutAWidth) {
  // Type 1 with the fixture's terms has rise and decay rates of 0.
  GsasFixture f;
  f.peak_shape = 1;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "o\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.errors, " The peak of reflection 1 (d = 0.62) is not a finite number:\n"
                                    " check the instrument constants and profile coefficients of histogram 1 in "
                                    "TOFTEST.EXP\n"))
      << run.errors;
  expect_written_up_to("");
}

// Column 5 of every line of the intensity file: the square-root weights.
std::vector<std::string> weight_columns(const std::vector<std::string>& lines) {
  std::vector<std::string> weights;
  for (const std::string& line : lines) weights.push_back(split_fields(line).at(4));
  return weights;
}

// Three peaks on twelve points, with the standard deviations of measured counts: the
// weight matrix worked out from its definition, W(i,j) = Σ_p P_i(x_p) P_j(x_p) / (s σ_p)²
// with s = 100 / (largest count) and P the unit-area Gaussians of the peaks over their
// windows of 4 widths either side (the profiles of --profile=gaussian, which are quickly
// written down here; the variances are the same for every profile), gives the
// square-root weights √W(i,i)·L_i and the correlations 100·W(i,j)/√(W(i,i) W(j,j)) of
// the intensity file.
GsasFixture three_peaks_on_twelve_points() {
  GsasFixture f;
  f.point_count = 12;
  f.first_ms = 15.0;
  f.last_ms = 15.11;                  // 10 µs steps
  f.gaussian_variance_per_d2 = 11.5;  // widths of about 12 µs: windows of 96 µs in the range of 110
  f.list_sigma = true;
  f.reflections = {{1, 0, 0, 1.5025f, 4.0f, 9.0e4f}, {0, 1, 0, 1.5050f, 4.0f, 5.0e4f}, {0, 0, 1, 1.5085f, 2.0f, 2.0e5f}};
  return f;
}

TEST_F(FrontEndRun, WeightsAndCorrelationsFollowTheListedStandardDeviations) {
  const GsasFixture f = three_peaks_on_twelve_points();
  const std::vector<std::string> gaussian = {"--profile=gaussian"};
  const RunResult run = run_front_end(f, "o\n", VANTREL_GSAS_PROGRAM, {}, gaussian);
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_FALSE(contains(run.console, "carry no weight")) << run.console;
  const std::vector<std::string> raw = read_lines("somename.hkl_weight");
  ASSERT_EQ(raw.size(), 3u);

  // The counts and standard deviations as the fixture lists them.
  std::vector<double> x, sigma;
  double largest = 0.0;
  for (const std::string& line : read_lines(f.experiment + "_hstdmp_1.lst")) {
    const std::vector<std::string> fields = split_fields(line);
    if (fields.size() != 4 || !std::isdigit(static_cast<unsigned char>(fields[0][0]))) continue;
    x.push_back(1000.0 * std::stod(fields[1]));
    largest = std::max(largest, std::stod(fields[2]));
    sigma.push_back(std::stod(fields[3]));
  }
  ASSERT_EQ(x.size(), 12u);
  const double s = 100.0 / largest;
  const auto profile = [&](size_t i, size_t p) {
    const double d = f.reflections[i].d, position = 10000.0 * d, w = fixture_fwhm(f, d);
    if (!(x[p] > position - 4.0 * w) || x[p] > position + 4.0 * w) return 0.0;
    const double c = 4.0 * std::log(2.0) / (w * w);
    return std::exp(-c * (x[p] - position) * (x[p] - position)) * std::sqrt(c / M_PI);
  };
  double w[3][3] = {};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      for (size_t p = 0; p < x.size(); ++p) w[i][j] += profile(i, p) * profile(j, p) / (s * sigma[p] * s * sigma[p]);
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<std::string> fields = split_fields(raw[i]);
    const double d = f.reflections[i].d;
    const double lorentz = d * d * d * d * std::sin(M_PI / 4.0);
    EXPECT_NEAR(std::stod(fields.at(4)), std::sqrt(w[i][i]) * lorentz, 2e-4 * std::sqrt(w[i][i]) * lorentz) << i;
    for (size_t m = 1; i + m < 3; ++m)
      EXPECT_NEAR(std::stod(fields.at(5 + m)), 100.0 * w[i][i + m] / std::sqrt(w[i][i] * w[i + m][i + m]), 0.051)
          << i << " with " << i + m;
  }

  // The same measurement normalised by its monitor (counts and standard deviations
  // divided by 1000) is the same information: the same file.
  GsasFixture normalised = f;
  normalised.intensity_divisor = 1000.0;
  ASSERT_EQ(run_front_end(normalised, "o\n", VANTREL_GSAS_PROGRAM, {}, gaussian).status, 0);
  EXPECT_EQ(read_lines("somename.hkl_weight"), raw);
}

// A point whose listed standard deviation is zero, negative or not a number carries no
// weight: the weights are those of a point known a thousand billion times less well.
TEST_F(FrontEndRun, PointsWithoutAStandardDeviationAreLeftOutOfTheWeights) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  f.list_sigma = true;
  f.sigma_text_at_ms = 6.205f;  // under the second pair of peaks
  f.sigma_text = "1.0e15";
  ASSERT_EQ(run_front_end(f, "o\n").status, 0);
  const std::vector<std::string> nearly_without = weight_columns(read_lines("somename.hkl_weight"));
  f.sigma_text = "17.0";
  ASSERT_EQ(run_front_end(f, "o\n").status, 0);
  ASSERT_NE(weight_columns(read_lines("somename.hkl_weight")), nearly_without) << "the point must matter";
  for (const char* text : {"0.0", "-4.5", "NaN"}) {
    f.sigma_text = text;
    const RunResult run = run_front_end(f, "o\n");
    ASSERT_EQ(run.status, 0) << text << run.console;
    EXPECT_TRUE(contains(run.console, " 1 point carries no weight (standard deviation zero, negative or not a number)\n"))
        << run.console;
    EXPECT_EQ(weight_columns(read_lines("somename.hkl_weight")), nearly_without) << text;
  }
}

// Without standard deviations in the dump the scaled counts weigh the points, and say
// so; then an empty bin carries no weight and a negative count stops the run.
TEST_F(FrontEndRun, ADumpWithoutStandardDeviationsIsWeighedByItsCounts) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  f.zero_count_at_ms = 7.5f;
  f.set_count = 0.0f;
  const RunResult run = run_front_end(f, "o\n");
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_TRUE(contains(run.console, " The histogram dump lists no standard deviations: each point is weighed by its "
                                    "scaled count\n 1 point carries no weight (empty bins)\n"))
      << run.console;
  EXPECT_TRUE(fs::exists("table.asc"));

  GsasFixture negative = f;
  negative.set_count = -1.0f;
  fs::remove("somename.hkl_weight");
  const RunResult stopped = run_front_end(negative, "o\n");
  EXPECT_EQ(stopped.status, 1);
  EXPECT_TRUE(contains(stopped.errors, " ERROR in function make_data_container\n negative or zero variance\n"))
      << stopped.errors;
  EXPECT_FALSE(fs::exists("somename.hkl_weight"));

  // With standard deviations a negative observation (background subtracted) is weighed
  // like any other.
  negative.list_sigma = true;
  EXPECT_EQ(run_front_end(negative, "o\n").status, 0);
}

TEST_F(FrontEndRun, HistogramInTwoSwappedHalvesIsRefused) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  f.halves_swapped = true;  // 10 to 15 ms, then 5 to 9.995 ms
  const RunResult run = run_front_end(f, "o\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.errors, " The histogram points in get_bragg_tempy.hst are not in order of their abscissa:\n"
                                    " it rises from point 1 (x = 10000.0) to point 1001 (x = 15000.0), then falls at "
                                    "point 1002 (x = 5000.0)\n"))
      << run.errors;
  expect_written_up_to("");
}

// The standard reflections listed as two runs, each rising in d: the even ones, then
// the odd ones, as two phases or a second table would give them.
GsasFixture two_runs(const GsasFixture& sorted) {
  GsasFixture f = sorted;
  f.reflections.clear();
  for (int run = 0; run < 2; ++run)
    for (size_t i = static_cast<size_t>(run); i < sorted.reflections.size(); i += 2)
      f.reflections.push_back(sorted.reflections[i]);
  return f;
}

TEST_F(FrontEndRun, ReflectionsListedInTwoRunsGiveTheFileOfTheSortedListing) {
  GsasFixture sorted = fixture_with_outsiders();
  ASSERT_EQ(run_front_end(sorted, "o\n").status, 0);
  const std::string sorted_data = read_file("somename.hkl_weight");
  const std::string sorted_pattern = read_file("calculated_pattern.txt");

  for (const bool descending : {false, true}) {
    GsasFixture runs = two_runs(sorted);
    runs.descending_reflections = descending;  // each run from its largest d down
    const RunResult run = run_front_end(runs, "o\n");
    ASSERT_EQ(run.status, 0) << run.console;
    // Every weight as in the sorted listing (none 0), in position order.
    EXPECT_EQ(read_file("somename.hkl_weight"), sorted_data) << "descending " << descending;
    EXPECT_EQ(read_file("calculated_pattern.txt"), sorted_pattern);
    // The dump keeps the listing as read.
    const std::vector<std::string> dump = read_lines("testout.hkl");
    const size_t n = runs.reflections.size();
    ASSERT_EQ(dump.size(), n + 1);
    for (size_t i = 0; i < n; ++i) {
      const FixtureReflection& listed = runs.reflections[descending ? n - 1 - i : i];
      const std::vector<std::string> f = split_fields(dump[i + 1]);
      EXPECT_EQ(std::atoi(f.at(1).c_str()), listed.h) << dump[i + 1];
      EXPECT_EQ(std::atoi(f.at(2).c_str()), listed.k) << dump[i + 1];
      EXPECT_EQ(std::atoi(f.at(3).c_str()), listed.l) << dump[i + 1];
      EXPECT_NEAR(std::strtod(f.at(5).c_str(), nullptr), fixture_position(listed.d), 0.1) << dump[i + 1];
    }
  }
  for (const std::string& weight : weight_columns(read_lines("somename.hkl_weight")))
    EXPECT_GT(std::strtod(weight.c_str(), nullptr), 0.0);
}

TEST_F(FrontEndRun, EndOfInputBeforeALaueClassLetterStops) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "Q\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.console, " Unrecognised codeword - please retype\n"));
  EXPECT_EQ(run.errors, " End of input before a Laue class letter was given\n");
  expect_written_up_to("somename.hkl_weight");
}

// The names of the files in the working directory.
std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FrontEndRun, HelpAndVersionAnswerWithoutARun) {
  // Everything a run needs is there, answers included: a run would write files.
  write_gsas_fixture(small_fixture());
  const std::vector<std::string> before = files_here();
  const std::string answers = "TOFTEST\n1\no\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {GSAS_STANDIN_DIR, "--help"}}) {
    const RunResult run = run_program(VANTREL_GSAS_PROGRAM, arguments, answers);
    EXPECT_EQ(run.status, 0) << arguments[0];
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.console.rfind("Usage: vantrel_gsas [--variance=MODEL] [--profile=real|gaussian] [GSAS_DIRECTORY]\n", 0),
              0u)
        << run.console;
    // What it reads and writes, the Laue letters of the menu, where to read more.
    for (const char* part : {"NAME.EXP", "hstdmp", "reflist", "/usr/local/gsas/exe/", "somename.hkl_weight",
                             "--variance=listed-sigma", "--variance=scaled-count", "--profile=real",
                             "--profile=gaussian",
                             "parameter_input.asc", "table.asc", "testout.hkl", "  o - orthorhombic\n",
                             "  x - trigonal and hexagonal together\n", "  d - cubic\n", "Exit status: 0",
                             "README.md"})
      EXPECT_TRUE(contains(run.console, part)) << part;
    EXPECT_FALSE(contains(run.console, "The gsas directory is")) << "no dialogue, no read of the answers";
  }
  const RunResult version = run_program(VANTREL_GSAS_PROGRAM, {"--version"}, answers);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.console, std::string("vantrel_gsas ") + VANTREL_VERSION + "\n");
  EXPECT_EQ(version.errors, "");
  EXPECT_EQ(files_here(), before) << "no GSAS program ran and no file was written";
}

TEST_F(FrontEndRun, CommandLineMistakesGiveTheUsageOnStandardErrorAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "vantrel_gsas: unknown option --frobnicate\n"},
      {{"-x", GSAS_STANDIN_DIR}, "vantrel_gsas: unknown option -x\n"},
      {{"-"}, "vantrel_gsas: unknown option -\n"},
      {{GSAS_STANDIN_DIR, "extra"}, "vantrel_gsas: one GSAS_DIRECTORY only, not also 'extra'"},
      {{"--variance=counts"}, "vantrel_gsas: --variance takes listed-sigma or scaled-count, not '--variance=counts'\n"},
      {{"--variance", "scaled-count"}, "vantrel_gsas: --variance takes listed-sigma or scaled-count, not '--variance'\n"},
      {{"--profile=voigt"}, "vantrel_gsas: --profile takes real or gaussian, not '--profile=voigt'\n"},
      {{"--profile", "gaussian"}, "vantrel_gsas: --profile takes real or gaussian, not '--profile'\n"},
      {{"--profile="}, "vantrel_gsas: --profile takes real or gaussian, not '--profile='\n"},
      {{"--profiles=real"}, "vantrel_gsas: --profile takes real or gaussian, not '--profiles=real'\n"},
      {{"--profile=Real"}, "vantrel_gsas: --profile takes real or gaussian, not '--profile=Real'\n"},
  };
  write_gsas_fixture(small_fixture());
  const std::vector<std::string> before = files_here();
  for (const Case& c : cases) {
    const RunResult run = run_program(VANTREL_GSAS_PROGRAM, c.arguments, "TOFTEST\n1\no\n");
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.console, "") << c.message;
    EXPECT_EQ(run.errors.rfind(c.message, 0), 0u) << run.errors;
    EXPECT_TRUE(contains(run.errors, "\nUsage: vantrel_gsas [--variance=MODEL] [--profile=real|gaussian] [GSAS_DIRECTORY]\n"))
        << run.errors;
  }
  EXPECT_EQ(files_here(), before) << "no run was started";
}

TEST_F(FrontEndRun, AGsasDirectoryMayFollowTheEndOfTheOptions) {
  write_gsas_fixture(small_fixture());
  const RunResult run = run_program(VANTREL_GSAS_PROGRAM, {"--", GSAS_STANDIN_DIR}, "TOFTEST\n1\no\n");
  EXPECT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(run.console.rfind(std::string(" The gsas directory is ") + GSAS_STANDIN_DIR + "/\n", 0), 0u)
      << run.console;
  EXPECT_TRUE(fs::exists("table.asc"));
}

TEST_F(FrontEndRun, MissingExperimentFileStopsBeforeAnyGsasProgram) {
  // No file of the name, or a folder of the name: either way no experiment to read.
  for (const bool as_folder : {false, true}) {
    write_gsas_fixture(small_fixture());
    fs::remove("TOFTEST.EXP");
    if (as_folder) fs::create_directory("TOFTEST.EXP");
    const RunResult run = run_program(VANTREL_GSAS_PROGRAM, {GSAS_STANDIN_DIR}, "TOFTEST\n1\no\n");
    EXPECT_EQ(run.status, 1) << as_folder;
    EXPECT_TRUE(contains(run.console, " Please enter the histogram required\n")) << run.console;
    EXPECT_EQ(run.errors, " no experiment file TOFTEST.EXP in this folder\n"
                          " run vantrel_gsas in the folder of the GSAS experiment and give its name without .EXP\n");
    EXPECT_FALSE(fs::exists("standin_calls.log")) << "a GSAS program was started";
    EXPECT_FALSE(fs::exists("get_bragg_tempy.temp"));
    expect_written_up_to("");
    fs::remove_all("TOFTEST.EXP");
  }
}

// On a terminal a run whose profile step is quick shows no progress line of its own,
// and whatever the analysis it starts draws there is erased: the screen ends as the
// console output of a run through pipes.
TEST_F(FrontEndRun, OnATerminalTheScreenEndsAsTheConsoleOutput) {
  const GsasFixture fixture = fixture_with_outsiders();
  const RunResult piped = run_front_end(fixture, "o\n");
  ASSERT_EQ(piped.status, 0) << piped.console;
  EXPECT_EQ(piped.errors, "");
  const std::string table = read_file("table.asc");

  const TerminalResult at_console = run_on_terminal({.program = VANTREL_GSAS_PROGRAM,
                                                     .arguments = {GSAS_STANDIN_DIR},
                                                     .standard_input = "TOFTEST\n1\no\n",
                                                     .output_on_terminal = true});
  ASSERT_TRUE(at_console.started) << at_console.problem;
  EXPECT_EQ(at_console.exit_status, 0) << at_console.terminal;
  EXPECT_FALSE(contains(at_console.terminal, "peak profiles")) << "the step took less than a second";
  EXPECT_EQ(screen_lines(at_console.terminal), screen_lines(piped.console));
  EXPECT_EQ(read_file("table.asc"), table);
}

}  // namespace
