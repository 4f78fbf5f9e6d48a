// The front end as a process: the stand-in GSAS programs, vantrel_gsas answering on
// standard input, and the analysis it starts, with every file of a run checked.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extract_test_support.h"
#include "gsas_fixture.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FrontEndRun : public ScratchDirectory {
 protected:
  // The whole dialogue: experiment, histogram, then the Laue-class answers.
  RunResult run_front_end(const GsasFixture& fixture, const std::string& laue_answers,
                          const std::string& front_end = VANTREL_GSAS_PROGRAM,
                          const std::map<std::string, std::string>& environment = {}) {
    write_gsas_fixture(fixture);
    const std::string answers = fixture.experiment + "\n" + std::to_string(fixture.histogram) + "\n" + laue_answers;
    return run_program(front_end, {GSAS_STANDIN_DIR}, answers, environment);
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
  EXPECT_EQ(split_fields(pattern[0]), std::vector<std::string>{"2001"});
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

TEST_F(FrontEndRun, FailingAnalysisStillEndsWithTheDumps) {
  // x is offered by the menu but has no table in the analysis, which stops.
  GsasFixture f;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "x\n");
  EXPECT_EQ(run.status, 0) << run.console;
  EXPECT_TRUE(contains(run.console, "laue_class_symbol not valid")) << run.console;
  EXPECT_EQ(read_lines("parameter_input.asc")[8], "x");
  EXPECT_FALSE(fs::exists("table.asc"));
  EXPECT_TRUE(fs::exists("testout.hkl"));
  EXPECT_TRUE(fs::exists("testout.bragg"));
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
  const std::string front_end = lone_front_end(directory_ / "programs");
  install_fake_analysis(directory_ / "programs");
  const RunResult run = run_front_end(small_fixture(), "t\n", front_end, {{"PATH", "/nonexistent"}});
  EXPECT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(read_file("analysis_call.txt"),
            "arguments 0\n" + fs::canonical(directory_).string() + "\ninputs-present\nfinished\n");
  EXPECT_TRUE(fs::exists("testout.hkl"));
  EXPECT_GE(fs::last_write_time("testout.hkl"), fs::last_write_time("analysis_call.txt"));
}

TEST_F(FrontEndRun, AnalysisIsTakenFromThePathWhenNotBesideTheFrontEnd) {
  const std::string front_end = lone_front_end(directory_ / "alone");
  install_fake_analysis(directory_ / "on_path");
  const RunResult run =
      run_front_end(small_fixture(), "t\n", front_end, {{"PATH", (directory_ / "on_path").string()}});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(read_file("analysis_call.txt"), "finished"));
}

TEST_F(FrontEndRun, MissingAnalysisIsReportedAndTheDumpsFollow) {
  const std::string front_end = lone_front_end(directory_ / "alone");
  const RunResult run =
      run_front_end(small_fixture(), "t\n", front_end, {{"PATH", (directory_ / "empty").string()}});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(run.console, " Cannot find the analysis program vantrel\n")) << run.console;
  EXPECT_TRUE(fs::exists("testout.hkl"));
  EXPECT_TRUE(fs::exists("testout.bragg"));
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
  EXPECT_TRUE(contains(run.console, " ERROR in function make_reflection_container\n"
                                    " no reflection lies inside the data range\n"))
      << run.console;
  expect_written_up_to("");
}

TEST_F(FrontEndRun, StopsOnPeaksWithoutAWidth) {
  // Type 1 with the fixture's terms has rise and decay rates of 0.
  GsasFixture f;
  f.peak_shape = 1;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "o\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.console, " The peak of reflection 1 (d = 0.62) is not a finite number:\n"
                                    " check the instrument constants and profile coefficients of histogram 1 in "
                                    "TOFTEST.EXP\n"))
      << run.console;
  expect_written_up_to("");
}

TEST_F(FrontEndRun, StopsOnAZeroCount) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  f.zero_count_at_ms = 7.5f;
  const RunResult run = run_front_end(f, "o\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.console, " ERROR in function make_data_container\n negative or zero variance\n"))
      << run.console;
  expect_written_up_to("");
}

TEST_F(FrontEndRun, EndOfInputBeforeALaueClassLetterStops) {
  GsasFixture f;
  f.reflections = standard_reflections(6);
  const RunResult run = run_front_end(f, "Q\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.console, " Unrecognised codeword - please retype\n"
                                    " End of input before a Laue class letter was given\n"))
      << run.console;
  expect_written_up_to("somename.hkl_weight");
}

}  // namespace
