// Whole runs of the analysis program on small hand-made inputs: every Laue class,
// the runs without usable blocks, the stops after the data file has been read, and the
// promise that the same input gives the same bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis_inputs.h"
#include "process_runner.h"
#include "symbols/laue_classes.h"
#include "symbols/reflection_conditions.h"
#include "test_files.h"

namespace {

const std::string vantrel = VANTREL_PROGRAM;

// Reflections that no symbol of any class makes absent as a whole class (general
// ones), a correlated pair, and one strong reflection that the symbol with most
// absences forbids.
std::vector<Line> dataset_for(char letter) {
  std::vector<Line> lines = {
      {1, 2, 3, 120.0, 4.0, {50.0}}, {2, 1, 3, 95.0, 4.0, {}},  {1, 2, 4, 80.0, 3.5, {}},  {2, 3, 1, 140.0, 5.0, {}},
      {3, 1, 2, 60.0, 3.0, {}},      {1, 3, 5, 110.0, 4.5, {}}, {3, 2, 4, 75.0, 3.0, {}},  {2, 2, 1, 3.0, 2.5, {}},
      {1, 1, 2, 130.0, 5.0, {}},     {2, 4, 3, 90.0, 4.0, {}},  {4, 1, 3, 100.0, 4.0, {}}, {3, 4, 5, 70.0, 3.0, {}},
  };
  if (letter == 'h')
    lines.push_back({0, 0, 1, 600.0, 6.0, {}});
  else
    lines.push_back({1, 0, 0, 600.0, 6.0, {}});
  return lines;
}

class EveryLaueClass : public testing::TestWithParam<char> {};

TEST_P(EveryLaueClass, ScoresEverySymbolAndRanksThem) {
  const char letter = GetParam();
  TemporaryDirectory dir;
  const std::vector<Line> lines = dataset_for(letter);
  write_file(dir.path / "data.hkl", hkl_text(lines, 2));
  write_parameter_files(dir.path, "data.hkl", letter);
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");

  // 13 reflections, the first two in one block: 12 base integrals.
  const std::string label = "calculated to = ";
  const size_t start = run.out.find(label);
  ASSERT_NE(start, std::string::npos) << run.out;
  const std::string mean_prior = run.out.substr(start + label.size(), run.out.find('\n', start) - start - label.size());
  EXPECT_GT(std::stod(mean_prior), 0.0);
  EXPECT_EQ(run.out, expected_stdout(mean_prior, 12, 0));

  const LaueClassTable& table = select_laue_class(letter);
  const std::vector<TableRow> rows = parse_table(read_file(dir.path / "table.asc"));
  ASSERT_EQ(static_cast<int>(rows.size()), table.count);
  const Line& strong = lines.back();
  for (int i = 1; i <= table.count; ++i) {
    const TableRow& row = rows[i - 1];
    EXPECT_EQ(row.listed_text, table.row(i).text);
    // A symbol that forbids a reflection measured at a hundred standard deviations is
    // overwhelmingly refuted.
    if (!reflection_allowed(strong.h, strong.k, strong.l, table.row(i).code)) {
      EXPECT_LT(row.listed_score, -1000.0) << row.listed_text;
    }
    if (i > 1) {
      EXPECT_GE(rows[i - 2].ranked_score, row.ranked_score) << "ranked highest first";
    }
  }
  EXPECT_EQ(rows[0].listed_score, 0.0) << "the symbol without conditions is the reference";
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryLaueClass, testing::Values('a', 'b', 'c', 'd', 'h', 'o', 'r', 't', 'x'));

TEST(AnalysisRun, NoUsableBlockScoresEverySymbolZeroInTableOrder) {
  // Three groups linked by correlations of ±99 percent: their matrix is not positive
  // definite, the block is dropped in silence, and nothing is left to integrate.
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl", hkl_text({{1, 2, 3, 50, 1, {99, -99}}, {2, 1, 3, 40, 1, {99, 0}},
                                              {1, 1, 2, 30, 1, {0, 0}}}, 2));
  write_parameter_files(dir.path, "data.hkl", 'r');
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, expected_stdout("0.000000", 0, 0));
  const std::vector<TableRow> rows = parse_table(read_file(dir.path / "table.asc"));
  const LaueClassTable& table = select_laue_class('r');
  ASSERT_EQ(static_cast<int>(rows.size()), table.count);
  for (int i = 1; i <= table.count; ++i) {
    EXPECT_EQ(rows[i - 1].listed_score, 0.0);
    EXPECT_EQ(rows[i - 1].ranked_text, table.row(i).text) << "ties keep the handbook order";
  }
}

// A complete run whose diagnosis has these lines, in which no block took part: every
// symbol scores 0.
void expect_nothing_scored(const ProcessResult& run, const std::filesystem::path& dir, const std::string& diagnosis) {
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(diagnosis), std::string::npos) << run.out;
  for (const TableRow& row : parse_table(read_file(dir / "table.asc"))) EXPECT_EQ(row.listed_score, 0.0);
}

TEST(AnalysisRun, BlocksBeyondToleranceAreIgnoredAndScoreNothing) {
  // Only blocks of two, and a tolerance no sampler reaches in ten iterations.
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl", hkl_text({{1, 0, 0, 50, 20, {60}}, {2, 1, 3, 40, 20, {0}},
                                              {3, 0, 0, 70, 20, {70}}, {1, 1, 2, 30, 20, {0}}}, 1));
  Settings s;
  s.max_iterations = 10;
  write_parameter_files(dir.path, "data.hkl", 'o', s);
  const ProcessResult run =
      run_process({.program = vantrel, .arguments = {"--integration=sampling"}, .working_directory = dir.path});
  expect_nothing_scored(run, dir.path,
                        "calculated was = 2,\nwhere 2 of these have a relative error bigger than 2 percent\n"
                        "and these 2 integrals are ignored.\n");
}

TEST(AnalysisRun, AnIntegralUnderASymbolThatMissesItsAccuracyTakesItsBlockOutOfEveryScore) {
  // Three groups far above zero: their orthant integral is exact (every weight the
  // same). Under the symbols that make 1 0 0 absent, the other two are conditioned on
  // its intensity being 0, which puts them some 40 standard deviations below zero, and
  // with a TOL of 1e-10 percent and 1000 points that integral misses its accuracy. It is
  // counted on the line of ignored integrals and its block scores for no symbol.
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl",
             hkl_text({{1, 2, 3, 50, 5, {60}}, {1, 0, 0, 400, 5, {60}}, {2, 3, 1, 60, 5, {0}}}, 1));
  Settings s;
  s.max_iterations = 1000;
  s.tol_percent = 1e-10;
  write_parameter_files(dir.path, "data.hkl", 'o', s);
  expect_nothing_scored(run_process({.program = vantrel, .working_directory = dir.path}), dir.path,
                        "calculated was = 1,\nwhere 1 of these have a relative error bigger than 1e-10 percent\n"
                        "and these 1 integrals are ignored.\n");

  // At the usual TOL the block takes part, and the strong 1 0 0 refutes P 21 - -.
  write_parameter_files(dir.path, "data.hkl", 'o');
  const ProcessResult usual = run_process({.program = vantrel, .working_directory = dir.path});
  ASSERT_EQ(usual.exit_status, 0) << usual.out << usual.err;
  EXPECT_NE(usual.out.find("where 0 of these"), std::string::npos) << usual.out;
  bool refuted = false;
  for (const TableRow& row : parse_table(read_file(dir.path / "table.asc")))
    if (row.listed_text == "P 21 -  -  ") refuted = row.listed_score < -1000.0;
  EXPECT_TRUE(refuted);
}

TEST(AnalysisRun, InvalidLaueClassStopsAfterReadingTheDataAndKeepsTheOldTable) {
  for (char letter : {'A', 'X', '\n'}) {
    TemporaryDirectory dir;
    write_file(dir.path / "data.hkl", hkl_text(dataset_for('o'), 0));
    write_parameter_files(dir.path, "data.hkl", letter);
    write_file(dir.path / "table.asc", "an earlier table\n");
    const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "laue_class_symbol not valid\n");
    EXPECT_EQ(read_file(dir.path / "table.asc"), "an earlier table\n");

    // The data file is read first: a broken one is reported instead.
    write_file(dir.path / "data.hkl", "1 2 3 x\n");
    const ProcessResult broken = run_process({.program = vantrel, .working_directory = dir.path});
    EXPECT_EQ(broken.exit_status, 1);
    EXPECT_EQ(broken.out.find("laue_class_symbol not valid"), std::string::npos);
  }
}

TEST(AnalysisRun, NonPositiveMeanIntensityStopsBeforeAnyIntegral) {
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl", hkl_text({{1, 2, 3, -50, 5, {60}}, {2, 1, 3, -40, 5, {0}},
                                              {1, 1, 2, -10, 5, {0}}}, 1));
  write_parameter_files(dir.path, "data.hkl", 'o');
  write_file(dir.path / "table.asc", "an earlier table\n");
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.out.find("ERROR IN INPUT FILE:\n  The mean prior value calculated from the intensities is "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Vantrel Version"), std::string::npos) << "stops before the banner";
  EXPECT_EQ(read_file(dir.path / "table.asc"), "an earlier table\n");
}

TEST(AnalysisRun, ScoresThatAreNotNumbersStopBeforeTheTable) {
  // Intensities far beyond or far below the range in which exp and log of the
  // evidences can be formed make the scores NaN: no table is better than such a table.
  const std::vector<std::pair<double, double>> scales = {{1e100, 1e-60}, {1e-300, 1.0}};
  for (const auto& [intensity_scale, sigma_scale] : scales) {
    TemporaryDirectory dir;
    std::vector<Line> lines = dataset_for('o');
    for (Line& line : lines) {
      line.intensity *= intensity_scale;
      line.sigma *= sigma_scale;
    }
    std::string text;
    for (const Line& line : lines) {
      char row[256];
      std::snprintf(row, sizeof row, "%d %d %d %.17g %.17g %d %g\n", line.h, line.k, line.l, line.intensity,
                    line.sigma, static_cast<int>(&line - &lines[0]) + 1,
                    line.correlations.empty() ? 0.0 : line.correlations[0]);
      text += row;
    }
    write_file(dir.path / "data.hkl", text);
    write_parameter_files(dir.path, "data.hkl", 'o');
    write_file(dir.path / "table.asc", "an earlier table\n");
    const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
    EXPECT_EQ(run.exit_status, 1) << intensity_scale;
    EXPECT_NE(run.out.find("ERROR IN INPUT FILE:\n  The score of the extinction symbol \""), std::string::npos)
        << run.out;
    EXPECT_EQ(read_file(dir.path / "table.asc"), "an earlier table\n");
  }
}

TEST(AnalysisRun, SameInputGivesTheSameBytes) {
  TemporaryDirectory first, second;
  std::vector<Line> lines = dataset_for('o');
  lines[2].correlations = {45, 42};
  lines[3].correlations = {-48};
  for (const TemporaryDirectory* d : {&first, &second}) {
    write_file(d->path / "data.hkl", hkl_text(lines, 2));
    write_parameter_files(d->path, "data.hkl", 'o');
  }
  const ProcessResult a = run_process({.program = vantrel, .working_directory = first.path});
  const ProcessResult b = run_process({.program = vantrel, .working_directory = second.path});
  ASSERT_EQ(a.exit_status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(read_file(first.path / "table.asc"), read_file(second.path / "table.asc"));
}

}  // namespace
