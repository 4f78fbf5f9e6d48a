// The whole system without GSAS: the simulator writes the raw pattern and the instrument
// parameter file of a crystal of known space group (laboratory and synchrotron X-ray,
// constant-wavelength neutron, time of flight; every crystal system), vantrel_pawley
// fits it from the crystal's cell and runs the analysis, and the true symbol must rank
// first with a symbol that forbids reflections the crystal has far below. Where the
// listing's Laue class is the crystal's own (orthorhombic, monoclinic), every extracted
// intensity is checked against the truth within its standard deviation.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "powder/instrument_file.h"
#include "powder/pattern_file.h"
#include "process_runner.h"
#include "table_file.h"
#include "test_files.h"

namespace {

struct RawCase {
  const char* name;
  const char* group;
  int seed;
  double d_min, d_max;
  const char* radiation;
  char laue;
  const char* true_symbol;
  const char* wrong_symbol;  // forbids a class of reflections the crystal has
};

void PrintTo(const RawCase& c, std::ostream* out) { *out << c.name; }

const RawCase cases[] = {
    {"PbcaLab", "P b c a", 7, 1.2, 10.0, "lab-xray", 'o', "P b  c  a  ", "I b  c  a  "},
    {"PnmaNeutron", "P n m a", 1, 1.1, 10.0, "cw-neutron", 'o', "P n  -  a  ", "A -  -  a  "},
    {"CmcmTof", "C m c m", 5, 1.1, 4.0, "tof", 'o', "C -  c  -  ", "F -  -  -  "},
    {"P21cNeutron", "P 21/c", 4, 1.2, 10.0, "cw-neutron", 'b', "P 1 21/c 1 ", "C 1  c  1  "},
    {"C2cSynchrotron", "C 2/c", 9, 1.0, 10.0, "synchrotron", 'b', "C 1  c  1  ", "I 1  -  1  "},
    {"I41aTof", "I 41/a", 4, 1.1, 4.0, "tof", 't', "I 41/a - - ", "P -  c  -  "},
    {"P4mbmSynchrotron", "P 4/m b m", 1, 1.0, 10.0, "synchrotron", 't', "P -  b  -  ", "I -  -  -  "},
    {"P63mmcLab", "P 63/m m c", 1, 1.0, 10.0, "lab-xray", 'h', "P -  -  c  ", "P -  c  -  "},
    {"R3cNeutron", "R -3 c", 3, 1.0, 10.0, "cw-neutron", 'r', "R -  -  c  ", "P -  -  c  "},
    {"Ia3Tof", "I a -3", 8, 1.0, 3.5, "tof", 'd', "I a  -  -  ", "F -  -  -  "},
    {"Fd3mLab", "F d -3 m", 2, 0.9, 10.0, "lab-xray", 'd', "F d  -  -  ", "I -  -  -  "},
};

// The cell from the truth file's first line ("..., cell A B C ALPHA BETA GAMMA, seed N"),
// and every reflection's line: h k l, multiplicity, d, position, intensity, absent.
struct Truth {
  std::vector<std::string> cell;
  std::map<std::string, double> intensity;  // by "h k l"
  double low = 0.0, high = 0.0;             // the positions of the reflections
};

Truth read_truth(const std::filesystem::path& file) {
  Truth truth;
  std::istringstream in(read_file(file));
  std::string line;
  std::getline(in, line);
  std::istringstream cell(line.substr(line.find("cell ") + 5));
  for (int i = 0; i < 6; ++i) {
    std::string value;
    cell >> value;
    if (!value.empty() && value.back() == ',') value.pop_back();
    truth.cell.push_back(value);
  }
  bool first = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    int h, k, l, multiplicity, absent;
    double d, position, intensity;
    row >> h >> k >> l >> multiplicity >> d >> position >> intensity >> absent;
    truth.intensity[std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l)] = intensity;
    truth.low = first ? position : std::min(truth.low, position);
    truth.high = first ? position : std::max(truth.high, position);
    first = false;
  }
  return truth;
}

// (I − I_true)/σ of every reported group of pawley_fit.txt whose members the truth
// lists (a group's lines share its intensity and σ).
std::vector<double> standardised_errors(const std::filesystem::path& fit, const Truth& truth) {
  std::map<int, std::pair<double, double>> group_fit;
  std::map<int, double> group_truth;
  std::map<int, bool> complete;
  std::istringstream in(read_file(fit));
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    int h, k, l, group;
    double d, position, width, intensity, sigma;
    if (!(row >> h >> k >> l >> group >> d >> position >> width >> intensity >> sigma)) continue;
    const auto found = truth.intensity.find(std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l));
    group_fit[group] = {intensity, sigma};
    if (!complete.count(group)) complete[group] = true;
    if (found == truth.intensity.end())
      complete[group] = false;
    else
      group_truth[group] += found->second;
  }
  std::vector<double> z;
  for (const auto& [group, fitted] : group_fit)
    if (complete[group]) z.push_back((fitted.first - group_truth[group]) / fitted.second);
  return z;
}

class PawleyOnSimulatedPattern : public testing::TestWithParam<RawCase> {};

TEST_P(PawleyOnSimulatedPattern, RanksTheTrueSymbolFirst) {
  const RawCase& c = GetParam();
  const TemporaryDirectory work;
  const ProcessResult simulated = run_process(
      {.program = VANTREL_SIMULATE,
       .arguments = {"--raw", "--group", c.group, "--seed", std::to_string(c.seed), "--dmin", std::to_string(c.d_min),
                     "--dmax", std::to_string(c.d_max), "--radiation", c.radiation, "--out", work.path.string(),
                     "--experiment", "SIM"}});
  ASSERT_EQ(simulated.exit_status, 0) << simulated.err;
  const Truth truth = read_truth(work.path / "SIM_truth.txt");
  ASSERT_EQ(truth.cell.size(), 6u);
  std::vector<std::string> arguments = {"SIM.gsa", "SIM.prm", "--cell"};
  arguments.insert(arguments.end(), truth.cell.begin(), truth.cell.end());
  arguments.insert(arguments.end(), {"--laue", std::string(1, c.laue), "--range", std::to_string(truth.low),
                                     std::to_string(truth.high)});
  const ProcessResult run = run_process({.program = VANTREL_PAWLEY, .arguments = arguments, .working_directory = work.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

  // The fit follows the simulated peaks to their noise.
  const double chi2 = fit_figure(read_file(work.path / "pawley_fit.txt"), "chi2");
  EXPECT_GT(chi2, 0.85);
  EXPECT_LT(chi2, 1.15);

  const std::vector<RankedSymbol> ranking = ranked_symbols(read_file(work.path / "table.asc"));
  ASSERT_FALSE(ranking.empty()) << run.out;
  EXPECT_EQ(rank_of(ranking, c.true_symbol), 1) << read_file(work.path / "table.asc");
  EXPECT_LT(score_of(ranking, c.wrong_symbol), score_of(ranking, c.true_symbol) - 30.0);

  // Listed in the crystal's own Laue class, each intensity within its σ of the truth.
  if (c.laue == 'o' || c.laue == 'b') {
    const std::vector<double> z = standardised_errors(work.path / "pawley_fit.txt", truth);
    ASSERT_GT(z.size(), 50u);
    double squares = 0.0;
    for (double v : z) squares += v * v;
    EXPECT_LT(std::sqrt(squares / static_cast<double>(z.size())), 1.4);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRadiation, PawleyOnSimulatedPattern, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

// The files of a raw simulation are what the readers of the powder library take: the
// GSAS raw file and the text file hold the same counts at the same abscissae, and the
// instrument file is the simulated instrument.
TEST(RawSimulation, WritesAPatternAndAnInstrumentFileTheReadersTake) {
  struct Expected {
    const char* radiation;
    powder::Radiation instrument;
    powder::ProfileFamily family;
  };
  for (const Expected& e : {Expected{"lab-xray", powder::Radiation::cw_xray, powder::ProfileFamily::cw_pseudo_voigt_axial},
                            Expected{"cw-neutron", powder::Radiation::cw_neutron, powder::ProfileFamily::cw_pseudo_voigt_axial},
                            Expected{"tof", powder::Radiation::tof_neutron, powder::ProfileFamily::tof_exponentials_gaussian}}) {
    const TemporaryDirectory work;
    const ProcessResult simulated = run_process(
        {.program = VANTREL_SIMULATE,
         .arguments = {"--raw", "--group", "P n m a", "--radiation", e.radiation, "--dmin", "1.2", "--dmax", "6",
                       "--out", work.path.string(), "--experiment", "SIM"}});
    ASSERT_EQ(simulated.exit_status, 0) << simulated.err;
    const powder::InstrumentParameters instrument = powder::read_instrument_file(work.file("SIM.prm"));
    EXPECT_EQ(instrument.radiation, e.instrument) << e.radiation;
    EXPECT_EQ(instrument.family, e.family) << e.radiation;
    const powder::Abscissa abscissa = powder::abscissa_of(instrument.radiation);
    const powder::PowderPattern raw = powder::read_pattern_file(work.file("SIM.gsa"), abscissa);
    const powder::PowderPattern text = powder::read_pattern_file(work.file("SIM.xye"), abscissa);
    EXPECT_EQ(raw.format, powder::PatternFormat::gsas_raw);
    EXPECT_EQ(text.format, powder::PatternFormat::plain_text);
    ASSERT_EQ(raw.x.size(), text.x.size()) << e.radiation;
    ASSERT_GT(raw.x.size(), 100u);
    for (size_t p = 0; p < raw.x.size(); ++p) {
      ASSERT_NEAR(raw.x[p], text.x[p], 1e-6 * text.x[p]) << e.radiation << " point " << p;
      ASSERT_EQ(raw.y[p], text.y[p]) << e.radiation << " point " << p;
      ASSERT_NEAR(raw.sigma[p], text.sigma[p], 1e-5 * text.sigma[p]) << e.radiation << " point " << p;
    }
  }
}

}  // namespace
