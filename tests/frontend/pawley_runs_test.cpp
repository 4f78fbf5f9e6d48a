// vantrel_pawley as a process on the real patterns of tests/data/gsas-examples: the
// measured lead sulphate X-ray and neutron patterns and the calcium fluoride
// time-of-flight pattern, each fitted and analysed with the published symbol first, and
// the runs that must stop: a wrong cell, an empty range, a range without reflections, a
// fit out of cycles, a missing file, and every kind of mistake on the command line.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "scratch_directory.h"
#include "table_file.h"
#include "test_files.h"
#include "vantrel_version.h"

namespace {

namespace fs = std::filesystem;

const std::string data_dir = std::string(VANTREL_TEST_DATA_DIR) + "/gsas-examples/";

// The value of "NAME = value" in pawley_fit.txt; NaN without the line.
double fit_figure(const std::string& name) { return ::fit_figure(read_file("pawley_fit.txt"), name); }

class PawleyRun : public ScratchDirectory {
 protected:
  ProcessResult run(const std::vector<std::string>& arguments) {
    return run_process({.program = VANTREL_PAWLEY, .arguments = arguments, .time_limit = std::chrono::minutes(4)});
  }

  // pawley.hkl in the covariance form: the same number of fields on every line, group
  // numbers that count up from 1, the lines of a group alike in intensity and sigma,
  // correlations in percent.
  void expect_covariance_form(size_t groups) {
    const std::vector<std::string> lines = read_lines("pawley.hkl");
    ASSERT_FALSE(lines.empty());
    const size_t width = split_fields(lines.front()).size();
    ASSERT_GE(width, 6u);
    long group = 0;
    std::string intensity, sigma;
    for (const std::string& line : lines) {
      const std::vector<std::string> f = split_fields(line);
      ASSERT_EQ(f.size(), width) << line;
      const long g = std::stol(f[5]);
      if (g == group) {
        EXPECT_EQ(f[3], intensity) << line;
        EXPECT_EQ(f[4], sigma) << line;
      } else {
        EXPECT_EQ(g, group + 1) << line;
        group = g;
        intensity = f[3];
        sigma = f[4];
      }
      EXPECT_GT(std::stod(f[4]), 0.0) << line;
      for (size_t k = 6; k < f.size(); ++k) EXPECT_LE(std::fabs(std::stod(f[k])), 100.0) << line;
    }
    EXPECT_EQ(static_cast<size_t>(group), groups);
  }

  // The analysis's inputs as the front end hands them over.
  void expect_parameter_files(char laue) {
    const std::vector<std::string> input = read_lines("parameter_input.asc");
    ASSERT_GE(input.size(), 9u);
    EXPECT_EQ(input[5], "pawley.hkl");
    EXPECT_EQ(input[8], std::string(1, laue));
    const std::vector<std::string> advanced = read_lines("advanced.asc");
    ASSERT_GE(advanced.size(), 8u);
    EXPECT_EQ(std::stod(advanced[7]), 1.5);
  }
};

const std::vector<std::string> lead_sulphate_cell = {"--cell", "8.482", "5.400", "6.962", "90", "90", "90", "--laue", "o"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(PawleyRun, LeadSulphateXrayPatternRanksPnmaFirst) {
  const ProcessResult r = run(with({data_dir + "PBSO4.XRA", data_dir + "INST_XRY.PRM"}, lead_sulphate_cell));
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "Pawley fit of 6001 points: 443 reflections")) << r.out;
  EXPECT_TRUE(contains(r.out, "** Probability table is saved in table.asc **")) << r.out;
  const double rwp = fit_figure("Rwp");
  EXPECT_GT(rwp, 5.0);
  EXPECT_LT(rwp, 6.6);
  EXPECT_NEAR(fit_figure("chi2"), 1.75, 0.25);
  const std::vector<RankedSymbol> ranking = ranked_symbols(read_file("table.asc"));
  EXPECT_EQ(rank_of(ranking, "P n  -  a  "), 1) << read_file("table.asc");
  EXPECT_GT(score_of(ranking, "P n  -  a  ") - ranking.at(1).score, 20.0);
  expect_covariance_form(static_cast<size_t>(fit_figure("groups")));
  expect_parameter_files('o');
  EXPECT_EQ(read_lines("pawley_pattern.txt").size(), 6001u + 1u);
  EXPECT_TRUE(fs::exists("symbols.asc"));
}

TEST_F(PawleyRun, LeadSulphateNeutronPatternRanksPnmaFirst) {
  const ProcessResult r = run(with({data_dir + "PBSO4.CWN", data_dir + "inst_d1a.prm"}, lead_sulphate_cell));
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_LT(fit_figure("Rwp"), 3.0);
  const std::vector<RankedSymbol> ranking = ranked_symbols(read_file("table.asc"));
  EXPECT_EQ(rank_of(ranking, "P n  -  a  "), 1) << read_file("table.asc");
  expect_covariance_form(static_cast<size_t>(fit_figure("groups")));
}

// The calcium fluoride calibration (F m -3 m) over the range of the instrument file's
// incident spectrum, 1 to 24 ms; every reflection of the primitive lattice is fitted,
// so that the analysis sees the centring's absences.
TEST_F(PawleyRun, CalciumFluorideTimeOfFlightPatternRanksFFirst) {
  const ProcessResult r = run({data_dir + "6719.dat", data_dir + "I22jan99.prm", "--cell", "5.463", "5.463", "5.463",
                               "90", "90", "90", "--laue", "d", "--range", "1000", "24000"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_LT(fit_figure("Rwp"), 3.0);
  const std::vector<RankedSymbol> ranking = ranked_symbols(read_file("table.asc"));
  EXPECT_EQ(rank_of(ranking, "F -  -  -  "), 1) << read_file("table.asc");
  expect_covariance_form(static_cast<size_t>(fit_figure("groups")));
  expect_parameter_files('d');
  EXPECT_FALSE(contains(r.out, "far above what the counting errors allow")) << r.out;
}

// Four background terms cannot follow the incident spectrum's hump: the misfit goes into
// the weak reflections and a wrong symbol comes first. The run still ends with its table,
// but says that the fit is doubtful and what to try.
TEST_F(PawleyRun, AFitFarWorseThanItsCountsIsCalledDoubtful) {
  const ProcessResult r = run({data_dir + "6719.dat", data_dir + "I22jan99.prm", "--cell", "5.463", "5.463", "5.463",
                               "90", "90", "90", "--laue", "d", "--range", "1000", "24000", "--background", "4"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_GT(fit_figure("chi2"), 10.0);
  EXPECT_TRUE(contains(r.out, "far above what the counting errors allow")) << r.out;
  EXPECT_TRUE(contains(r.out, "more background terms (--background)")) << r.out;
}

// Given the centring, the fit leaves its forbidden reflections out and the analysis
// cannot judge it: the primitive symbols tie with the centred ones in the table, and the
// console names the best of the centring's own symbols and says why.
TEST_F(PawleyRun, AGivenCentringIsNamedAmongItsOwnSymbols) {
  const ProcessResult r = run({data_dir + "6719.dat", data_dir + "I22jan99.prm", "--cell", "5.463", "5.463", "5.463",
                               "90", "90", "90", "--laue", "d", "--range", "1000", "24000", "--lattice", "F"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::vector<RankedSymbol> ranking = ranked_symbols(read_file("table.asc"));
  EXPECT_EQ(score_of(ranking, "F -  -  -  "), score_of(ranking, "P -  -  -  ")) << read_file("table.asc");
  EXPECT_TRUE(contains(r.out, "the analysis cannot judge the centring")) << r.out;
  EXPECT_TRUE(contains(r.out, " Best-supported symbol: F - - - (space groups F m -3 m (225)")) << r.out;
}

// Each run that must stop: status 1, a message on standard error that says what to
// check, and none of the analysis's inputs or outputs written.
struct FailedRun {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const FailedRun& c, std::ostream* out) { *out << c.name; }

class PawleyFailure : public PawleyRun, public testing::WithParamInterface<FailedRun> {};

TEST_P(PawleyFailure, StopsWithWhatToCheck) {
  const ProcessResult r = run(GetParam().arguments);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_TRUE(contains(r.err, GetParam().message)) << r.err;
  EXPECT_TRUE(contains(r.err, "vantrel_pawley: ")) << r.err;
  for (const char* file : {"pawley.hkl", "parameter_input.asc", "advanced.asc", "table.asc"})
    EXPECT_FALSE(fs::exists(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, PawleyFailure,
    testing::Values(
        FailedRun{"a wrong cell",
                  {data_dir + "PBSO4.XRA", data_dir + "INST_XRY.PRM", "--cell", "8.0", "5.4", "6.962", "90", "90", "90",
                   "--laue", "o"},
                  "check the cell"},
        FailedRun{"a cell the fit must move",
                  {data_dir + "PBSO4.XRA", data_dir + "INST_XRY.PRM", "--cell", "8.60", "5.40", "6.962", "90", "90",
                   "90", "--laue", "o"},
                  "further than a cell from indexing is wrong by"},
        FailedRun{"a range beyond the pattern",
                  with({data_dir + "PBSO4.XRA", data_dir + "INST_XRY.PRM", "--range", "170", "175"}, lead_sulphate_cell),
                  "holds 0 points of weight"},
        // Beyond 1 1 1, the longest spacing F allows.
        FailedRun{"a range without reflections",
                  {data_dir + "6719.dat", data_dir + "I22jan99.prm", "--cell", "5.463", "5.463", "5.463", "90", "90",
                   "90", "--laue", "d", "--lattice", "F", "--range", "17000", "23990"},
                  "the cell puts no reflection into the range"},
        FailedRun{"a fit out of cycles",
                  with({data_dir + "PBSO4.XRA", data_dir + "INST_XRY.PRM", "--cycles", "1"}, lead_sulphate_cell),
                  "did not converge in 1 cycles"},
        FailedRun{"a pattern that is not there",
                  with({"no_such_pattern.xye", data_dir + "INST_XRY.PRM"}, lead_sulphate_cell), "no_such_pattern.xye"},
        FailedRun{"an instrument file that is not there",
                  with({data_dir + "PBSO4.XRA", "no_such_instrument.prm"}, lead_sulphate_cell),
                  "no_such_instrument.prm"}));

// Mistakes on the command line: status 2, the problem and the usage on standard error,
// nothing written.
struct UsageMistake {
  const char* name;
  std::vector<std::string> arguments;
  const char* problem;
};

void PrintTo(const UsageMistake& c, std::ostream* out) { *out << c.name; }

class PawleyUsage : public PawleyRun, public testing::WithParamInterface<UsageMistake> {};

TEST_P(PawleyUsage, IsRefusedWithStatusTwo) {
  const ProcessResult r = run(GetParam().arguments);
  EXPECT_EQ(r.exit_status, 2) << r.err;
  EXPECT_TRUE(contains(r.err, GetParam().problem)) << r.err;
  EXPECT_TRUE(contains(r.err, "Usage: vantrel_pawley PATTERN INSTRUMENT")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

const std::vector<std::string> files = {"p.xye", "i.prm"};

INSTANTIATE_TEST_SUITE_P(
    Mistakes, PawleyUsage,
    testing::Values(
        UsageMistake{"no arguments", {}, "a run needs the PATTERN and the INSTRUMENT file"},
        UsageMistake{"no cell", with(files, {"--laue", "o"}), "a run needs the cell"},
        UsageMistake{"no Laue class", with(files, {"--cell", "5", "6", "7", "90", "90", "90"}), "a run needs the Laue class"},
        UsageMistake{"a short cell", with(files, {"--laue", "o", "--cell", "5", "6"}), "--cell needs 6 values"},
        UsageMistake{"a cell of words", with(files, {"--laue", "o", "--cell", "5", "6", "seven", "90", "90", "90"}),
                     "--cell takes numbers, not 'seven'"},
        UsageMistake{"an unknown letter", with(files, {"--laue", "q", "--cell", "5", "6", "7", "90", "90", "90"}),
                     "--laue takes one of the letters"},
        UsageMistake{"a cell the class does not have",
                     with(files, {"--laue", "t", "--cell", "5", "6", "7", "90", "90", "90"}), "needs a = b"},
        UsageMistake{"an angle a monoclinic cell fixes",
                     with(files, {"--laue", "b", "--cell", "5", "6", "7", "90", "100", "95"}), "alpha = gamma = 90"},
        UsageMistake{"a centring the class lacks",
                     with(files, {"--laue", "o", "--lattice", "R", "--cell", "5", "6", "7", "90", "90", "90"}),
                     "--lattice R is not a centring of the Laue class o"},
        UsageMistake{"a reversed range",
                     with(files, {"--laue", "o", "--cell", "5", "6", "7", "90", "90", "90", "--range", "50", "20"}),
                     "HIGH above LOW"},
        UsageMistake{"a bank of 0", with(files, {"--laue", "o", "--cell", "5", "6", "7", "90", "90", "90", "--bank", "0"}),
                     "--bank takes a number from 1 to 99"},
        UsageMistake{"a third file", with(files, {"x.txt", "--laue", "o", "--cell", "5", "6", "7", "90", "90", "90"}),
                     "unexpected argument 'x.txt'"},
        UsageMistake{"an unknown option", with(files, {"--fast"}), "unknown option --fast"}));

TEST_F(PawleyRun, HelpAndVersionAnswerWithoutARun) {
  const ProcessResult help = run({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(contains(help.out, "Usage: vantrel_pawley PATTERN INSTRUMENT --cell A B C ALPHA BETA GAMMA --laue LETTER"));
  EXPECT_TRUE(contains(help.out, "d - cubic"));
  const ProcessResult version = run({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, std::string("vantrel_pawley ") + VANTREL_VERSION + "\n");
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

}  // namespace
