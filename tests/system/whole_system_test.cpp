// The whole system on simulated refinements: the simulator writes the experiment file
// and the listings of a crystal of known space group, the front end runs with the
// stand-in GSAS programs in a fresh working directory, the analysis writes table.asc,
// and the true extinction symbol must rank first while a symbol that declares a class
// of present reflections absent must score far below it. Also the real lead sulphate
// X-ray pattern, from its bundled listings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "process_runner.h"
#include "table_file.h"
#include "test_files.h"

namespace {
struct ValidationCase {
  const char* name;        // test name and experiment name
  const char* group;       // true space group
  unsigned seed;
  double d_min, d_max;     // Å
  int histogram;
  char laue_letter;
  const char* true_symbol;   // 11 characters as in table.asc
  const char* wrong_symbol;  // declares absent reflections that the true group has
  const char* radiation = "tof";  // the simulator's --radiation
  int profile_type = 2;
  double points_per_fwhm = 20.0;
};

void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name << " (" << c.group << ")"; }

// Scores are natural-log evidence ratios against the symbol without conditions; a wrong
// symbol that removes a class of present reflections must lose at least this much.
constexpr double clear_margin = 30.0;

// The wrong symbol of each case declares absent a class of reflections that the true
// group has, strong ones among them: a centring where the Laue class offers one, a
// glide zone otherwise.
const ValidationCase cases[] = {
    {"Pbca", "P b c a", 7, 1.2, 2.4, 1, 'o', "P b  c  a  ", "I b  c  a  "},
    {"Pnma", "P n m a", 3, 1.1, 2.2, 2, 'o', "P n  -  a  ", "A -  -  a  "},
    {"Cmcm", "C m c m", 5, 1.1, 2.2, 1, 'o', "C -  c  -  ", "F -  -  -  "},
    {"P21c", "P 21/c", 5, 1.2, 2.4, 1, 'b', "P 1 21/c 1 ", "C 1  c  1  "},
    {"C2c", "C 2/c", 9, 1.2, 2.4, 1, 'b', "C 1  c  1  ", "I 1  -  1  "},
    {"P4mbm", "P 4/m b m", 1, 1.1, 2.2, 1, 't', "P -  b  -  ", "I -  -  -  "},
    {"P63mmc", "P 63/m m c", 1, 1.0, 2.0, 1, 'h', "P -  -  c  ", "P -  c  -  "},
    {"R3c", "R -3 c", 3, 1.0, 2.0, 1, 'r', "R -  -  c  ", "P -  -  c  "},
    // The same two crystals for a user who cannot yet tell trigonal from hexagonal.
    {"P63mmcX", "P 63/m m c", 1, 1.0, 2.0, 1, 'x', "P -  -  c  ", "P -  c  -  "},
    {"R3cX", "R -3 c", 3, 1.0, 2.0, 1, 'x', "R -  -  c  ", "P -  -  c  "},
    {"Ia3", "I a -3", 8, 1.0, 2.0, 1, 'd', "I a  -  -  ", "F -  -  -  "},
    {"Fd3m", "F d -3 m", 2, 0.9, 1.8, 1, 'd', "F d  -  -  ", "I -  -  -  "},
    {"I41a", "I 41/a", 4, 1.1, 2.2, 1, 't', "I 41/a - - ", "P -  c  -  "},
    // Absences that are a handful of weak axial reflections.
    {"P212121", "P 21 21 21", 7, 1.2, 2.4, 1, 'o', "P 21 21 21 ", "A -  -  -  "},
    {"P63m", "P 63/m", 6, 1.1, 2.2, 1, 'h', "P 63 -  -  ", "P -  c  -  "},
};

// A synchrotron pattern of 30,018 points and 3,468 reflections (d from 0.55 to 3 Å):
// twice the points the front end makes room for at first, and many weak reflections
// that a C centring would declare absent.
const ValidationCase synchrotron_30k = {
    "P21cSynchrotron30k", "P 21/c", 5, 0.55, 3.0, 1, 'b', "P 1 21/c 1 ", "C 1  c  1  ", "synchrotron", 3, 9.5};

// Constant-wavelength refinements: lab X-ray with the Kα doublet, synchrotron X-ray and
// neutron, profile types 2 and 3, one of them histogram 2 behind a decoy histogram.
const ValidationCase cw_cases[] = {
    {"PnmaLabType2", "P n m a", 3, 1.1, 2.2, 2, 'o', "P n  -  a  ", "A -  -  a  ", "lab-xray", 2},
    {"P21cSynchrotronType3", "P 21/c", 5, 1.2, 2.4, 1, 'b', "P 1 21/c 1 ", "C 1  c  1  ", "synchrotron", 3, 8.0},
    {"P63mmcNeutronType2", "P 63/m m c", 1, 1.0, 2.0, 1, 'h', "P -  -  c  ", "P -  c  -  ", "cw-neutron", 2},
    {"Fd3mLabType3", "F d -3 m", 2, 0.9, 1.8, 1, 'd', "F d  -  -  ", "I -  -  -  ", "lab-xray", 3},
    synchrotron_30k,
};

struct Outcome {
  std::vector<RankedSymbol> ranking;
  std::string console;
};

// The front end with the stand-in GSAS programs on the files in the working directory.
Outcome run_front_end(const std::string& experiment, int histogram, char laue_letter, const TemporaryDirectory& work) {
  Outcome outcome;
  std::string answers = experiment + "\n" + std::to_string(histogram) + "\n" + laue_letter + "\n";
  ProcessResult front_end = run_process(
      {.program = VANTREL_GSAS, .arguments = {GSAS_STANDIN_DIR}, .working_directory = work.path, .standard_input = answers});
  EXPECT_EQ(front_end.exit_status, 0) << front_end.out << front_end.err;
  outcome.console = front_end.out + front_end.err;
  outcome.ranking = ranked_symbols(read_file(work.path / "table.asc"));
  return outcome;
}

Outcome run_whole_system(const ValidationCase& c, const TemporaryDirectory& work) {
  std::vector<std::string> arguments = {"--group", c.group, "--seed", std::to_string(c.seed), "--dmin",
                                        std::to_string(c.d_min), "--dmax", std::to_string(c.d_max), "--histogram",
                                        std::to_string(c.histogram), "--out", ".", "--experiment", c.name};
  if (std::string(c.radiation) != "tof")
    arguments.insert(arguments.end(), {"--radiation", c.radiation, "--profile-type", std::to_string(c.profile_type),
                                       "--points-per-fwhm", std::to_string(c.points_per_fwhm)});
  ProcessResult simulated =
      run_process({.program = VANTREL_SIMULATE, .arguments = arguments, .working_directory = work.path});
  EXPECT_EQ(simulated.exit_status, 0) << simulated.err;
  return run_front_end(c.name, c.histogram, c.laue_letter, work);
}

// Every symbol of the table once; trigonal and hexagonal together are the six trigonal
// symbols and the four hexagonal ones that are not trigonal too.
void expect_each_symbol_once(const std::vector<RankedSymbol>& ranking, char laue_letter) {
  std::set<std::string> symbols;
  for (const RankedSymbol& row : ranking) symbols.insert(row.symbol);
  EXPECT_EQ(symbols.size(), ranking.size()) << "a symbol stands twice";
  if (laue_letter != 'x') return;
  EXPECT_EQ(ranking.size(), 10u);
  for (const char* symbol : {"P 31  - -  ", "R -  -  -  ", "P 62 -  -  ", "P 61 -  -  ", "P -  c  c  "})
    EXPECT_GT(rank_of(ranking, symbol), 0) << symbol;
}

void check_case(const ValidationCase& c) {
  TemporaryDirectory work;
  Outcome outcome = run_whole_system(c, work);
  ASSERT_FALSE(outcome.ranking.empty()) << "no table.asc; console:\n" << outcome.console;
  expect_each_symbol_once(outcome.ranking, c.laue_letter);
  const int rank = rank_of(outcome.ranking, c.true_symbol);
  ASSERT_GT(rank, 0) << c.true_symbol << " is not in the table";
  const double true_score = score_of(outcome.ranking, c.true_symbol);
  const double wrong_score = score_of(outcome.ranking, c.wrong_symbol);
  ASSERT_FALSE(std::isnan(wrong_score)) << c.wrong_symbol << " is not in the table";
  const RankedSymbol& best_other = outcome.ranking[rank == 1 ? 1 : 0];
  std::printf("%-8s %-11s true \"%s\" rank %d score %.6g; best other \"%s\" %.6g (gap %.6g); \"%s\" %.6g\n", c.name,
              c.group, c.true_symbol, rank, true_score, best_other.symbol.c_str(), best_other.score,
              true_score - best_other.score, c.wrong_symbol, wrong_score);
  EXPECT_EQ(rank, 1) << "ranked first: \"" << outcome.ranking[0].symbol << "\"";
  EXPECT_LT(wrong_score, true_score - clear_margin);
  // The front end passes no option: every integral by the orthant method, none left out.
  EXPECT_NE(outcome.console.find("where 0 of these have a relative error bigger than"), std::string::npos)
      << outcome.console;
}

struct WholeSystem : testing::TestWithParam<ValidationCase> {};

TEST_P(WholeSystem, TrueSymbolRanksFirstAndAClearlyWrongOneFarBelow) { check_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(SimulatedRefinements, WholeSystem, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ValidationCase>& info) { return info.param.name; });

struct ConstantWavelengthWholeSystem : testing::TestWithParam<ValidationCase> {};

TEST_P(ConstantWavelengthWholeSystem, TrueSymbolRanksFirstAndAClearlyWrongOneFarBelow) { check_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(SimulatedRefinements, ConstantWavelengthWholeSystem, testing::ValuesIn(cw_cases),
                         [](const testing::TestParamInfo<ValidationCase>& info) { return info.param.name; });

// The synchrotron pattern of 30,018 points above goes through the whole system: every
// point read, every reflection in the intensity file, a table with each symbol of the
// class once.
TEST(LargeConstantWavelengthRefinement, IsReadWholeAndEndsWithTheTable) {
  const ValidationCase& c = synchrotron_30k;
  TemporaryDirectory work;
  Outcome outcome = run_whole_system(c, work);
  EXPECT_NE(outcome.console.find(" Number of points in Bragg profile 30018\n"), std::string::npos) << outcome.console;
  EXPECT_NE(outcome.console.find(" 30018 points in the histogram\n"), std::string::npos);
  EXPECT_NE(outcome.console.find(" Number of reflections is 3468\n"), std::string::npos);
  const std::string weights = read_file(work.path / "somename.hkl_weight");
  EXPECT_EQ(std::count(weights.begin(), weights.end(), '\n'), 3468);
  EXPECT_EQ(outcome.ranking.size(), 14u);
  expect_each_symbol_once(outcome.ranking, c.laue_letter);
}

// The bundled refinements: the measured lead sulphate pattern and the simulated
// time-of-flight P b c a refinement, from their listings.
Outcome run_bundled(const char* folder, const std::string& experiment, const TemporaryDirectory& work,
                    const std::vector<std::string>& options = {}) {
  const std::filesystem::path example = std::filesystem::path(VANTREL_SOURCE_DIR) / "examples" / folder;
  for (const char* suffix : {".EXP", "_hstdmp_1.lst", "_reflist_1.lst"})
    std::filesystem::copy_file(example / (experiment + suffix), work.path / (experiment + suffix));
  Outcome outcome;
  std::vector<std::string> arguments = options;
  arguments.push_back(GSAS_STANDIN_DIR);
  ProcessResult front_end = run_process({.program = VANTREL_GSAS,
                                         .arguments = arguments,
                                         .working_directory = work.path,
                                         .standard_input = experiment + "\n1\no\n"});
  EXPECT_EQ(front_end.exit_status, 0) << front_end.out << front_end.err;
  outcome.console = front_end.out + front_end.err;
  outcome.ranking = ranked_symbols(read_file(work.path / "table.asc"));
  return outcome;
}

const char* const lead_sulphate_symbol = "P n  -  a  ";

// The published symbol ranks first, far ahead of the next: every point is weighed by
// its own counting error, so P n c a, which differs only in the weak h 0 l reflections
// of odd l (2 0 1 and 4 0 1), and every symbol of more absences fall well behind.
TEST(MeasuredPattern, LeadSulphateRanksItsPublishedSymbolFirstByAWideMargin) {
  TemporaryDirectory work;
  Outcome outcome = run_bundled("pbso4_xray", "PBSO4X", work);
  ASSERT_FALSE(outcome.ranking.empty()) << "no table.asc; console:\n" << outcome.console;
  const int rank = rank_of(outcome.ranking, lead_sulphate_symbol);
  const RankedSymbol& best_other = outcome.ranking[rank == 1 ? 1 : 0];
  const double score = score_of(outcome.ranking, lead_sulphate_symbol);
  std::printf("PbSO4 X-ray: \"%s\" rank %d score %.6g; best other \"%s\" %.6g (gap %.6g)\n", lead_sulphate_symbol,
              rank, score, best_other.symbol.c_str(), best_other.score, score - best_other.score);
  EXPECT_EQ(rank, 1) << "ranked first: \"" << outcome.ranking[0].symbol << "\"";
  EXPECT_GT(score - best_other.score, 30.0);
  EXPECT_NE(outcome.console.find("where 0 of these have a relative error bigger than 2 percent"), std::string::npos)
      << "every integral is held to its accuracy:\n" << outcome.console;
}

// --variance=scaled-count with --profile=gaussian keeps the weights of the earlier
// front end, which weighed each point by its count scaled to a largest count of 100 and
// modelled every peak as a Gaussian: on the bundled refinements (no empty bins) the
// intensity file is the one it wrote, byte for byte.
TEST(BundledRefinements, ScaledCountWeighingWritesTheEarlierIntensityFile) {
  const std::filesystem::path expected = std::filesystem::path(VANTREL_TEST_DATA_DIR) / "scaled_count";
  const struct {
    const char* folder;
    const char* experiment;
  } bundled[] = {{"pbso4_xray", "PBSO4X"}, {"tof_orthorhombic", "PBCA"}};
  for (const auto& b : bundled) {
    TemporaryDirectory work;
    const Outcome outcome = run_bundled(b.folder, b.experiment, work, {"--variance=scaled-count", "--profile=gaussian"});
    const std::string written = read_file(work.path / "somename.hkl_weight");
    ASSERT_FALSE(written.empty()) << outcome.console;
    EXPECT_TRUE(written == read_file(expected / (std::string(b.experiment) + ".hkl_weight"))) << b.experiment;
    EXPECT_EQ(outcome.console.find("standard deviation"), std::string::npos) << outcome.console;
  }
}
// --profile=gaussian keeps the Gaussian peaks of earlier versions: on the bundled
// refinements every file the front end writes before it starts the analysis, and its
// console up to there, are those of the front end before the real profiles, byte for
// byte (tests/data/gaussian_profile has them, with the digests of every file).
TEST(BundledRefinements, GaussianProfilesWriteWhatTheEarlierFrontEndWroteByteForByte) {
  const std::filesystem::path expected = std::filesystem::path(VANTREL_TEST_DATA_DIR) / "gaussian_profile";
  for (const std::string experiment : {"PBSO4X", "PBCA"}) {
    TemporaryDirectory work;
    const Outcome outcome =
        run_bundled(experiment == "PBCA" ? "tof_orthorhombic" : "pbso4_xray", experiment, work, {"--profile=gaussian"});
    ASSERT_FALSE(outcome.ranking.empty()) << outcome.console;
    EXPECT_TRUE(read_file(work.path / "somename.hkl_weight") == read_file(expected / (experiment + ".hkl_weight")))
        << experiment;
    // The console of the front end, up to the analysis's first line, with the GSAS
    // directory of this run named as in the file.
    std::string console = outcome.console.substr(0, outcome.console.find("\n*****") + 1);
    const std::string directory = std::string(GSAS_STANDIN_DIR) + "/";
    for (size_t at; (at = console.find(directory)) != std::string::npos;)
      console.replace(at, directory.size(), "GSAS_DIRECTORY/");
    EXPECT_EQ(console, read_file(expected / (experiment + "_console.txt"))) << experiment;
    const ProcessResult digests = run_process({.program = "/usr/bin/sha256sum",
                                               .arguments = {"--check", "--strict", (expected / (experiment + ".sha256")).string()},
                                               .working_directory = work.path});
    EXPECT_EQ(digests.exit_status, 0) << experiment << ":\n" << digests.out << digests.err;
  }
}
}  // namespace

namespace {
TEST(TableFile, ReadsTheRankedColumnOfRowsAsTheAnalysisWritesThem) {
  char row1[128], row2[128];
  std::snprintf(row1, sizeof row1, "%10s %10.6g    |   %12s %10.6g\n", "P -  -  -  ", 0.0, "P b  c  a  ", 83.2511);
  std::snprintf(row2, sizeof row2, "%10s %10.6g    |   %12s %10.6g\n", "P b  c  a  ", 83.2511, "P -  -  -  ", -1.5e-7);
  std::string text = std::string("Listed as in cryst.             sorted table\nhandbook\n\n") + row1 + row2;
  std::vector<RankedSymbol> ranking = ranked_symbols(text);
  ASSERT_EQ(ranking.size(), 2u);
  EXPECT_EQ(ranking[0].symbol, "P b  c  a  ");
  EXPECT_DOUBLE_EQ(ranking[0].score, 83.2511);
  EXPECT_EQ(rank_of(ranking, "P -  -  -  "), 2);
  EXPECT_DOUBLE_EQ(score_of(ranking, "P -  -  -  "), -1.5e-7);
  EXPECT_EQ(rank_of(ranking, "I -  -  -  "), 0);
  EXPECT_TRUE(ranked_symbols("not a table\n").empty());
}
}  // namespace

namespace {
// The pattern plot drawn from the files a front-end run leaves behind.
struct PatternPlot : testing::Test {
  static ProcessResult plot(const std::filesystem::path& run, const std::string& gnuplot) {
    return run_process({.program = "/bin/bash",
                        .arguments = {std::string(VANTREL_SOURCE_DIR) + "/tools/plot_pattern.sh", ".", "picture.png"},
                        .working_directory = run,
                        .environment = {{"GNUPLOT", gnuplot}}});
  }
};

TEST_F(PatternPlot, DrawsAPictureWhenGnuplotIsThereAndOnlyNotesItsAbsenceOtherwise) {
  TemporaryDirectory work;
  Outcome outcome = run_whole_system(cases[6], work);
  ASSERT_FALSE(outcome.ranking.empty()) << outcome.console;
  ProcessResult missing = plot(work.path, "no-such-gnuplot-program");
  EXPECT_EQ(missing.exit_status, 0) << missing.err;
  EXPECT_NE(missing.out.find("gnuplot is not installed"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(work.path / "picture.png"));
  ProcessResult present = plot(work.path, "gnuplot");
  EXPECT_EQ(present.exit_status, 0) << present.err;
  if (present.out.find("gnuplot is not installed") == std::string::npos) {
    std::string png = read_file(work.path / "picture.png");
    ASSERT_GT(png.size(), 1000u) << present.err;
    EXPECT_EQ(png.substr(1, 3), "PNG");
  }
}

TEST_F(PatternPlot, MissingRunFilesAreReportedWithStatusOne) {
  TemporaryDirectory empty;
  ProcessResult r = plot(empty.path, "gnuplot");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("testout.bragg is missing"), std::string::npos) << r.err;
}
}  // namespace
