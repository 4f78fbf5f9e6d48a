// tools/plot_pattern.sh on a front-end run of the bundled simulated P b c a
// refinement: the background it estimates for the picture must be the one the
// simulator put under the peaks, the calculated curve it draws must be the front end's
// pattern lifted by that background and no more, and the abscissa must be labelled in
// the unit the front end wrote into the calculated pattern.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"

namespace {
namespace fs = std::filesystem;

const std::string plot_script = std::string(VANTREL_SOURCE_DIR) + "/tools/plot_pattern.sh";

struct CurvePoint {
  double x, observed, calculated_with_background, background, difference;
};

struct PlotData {
  std::string heading;  // the comment line naming the abscissa's unit
  std::vector<CurvePoint> points;
};

PlotData read_plot_data(const fs::path& file) {
  PlotData data;
  std::istringstream in(read_file(file));
  std::getline(in, data.heading);
  for (CurvePoint p; in >> p.x >> p.observed >> p.calculated_with_background >> p.background >> p.difference;)
    data.points.push_back(p);
  return data;
}

// A pattern as the front end writes calculated_pattern.txt: a line of the count and
// the unit, then x and y.
std::vector<std::pair<double, double>> read_pattern(const fs::path& file) {
  std::istringstream in(read_file(file));
  std::string heading;
  std::getline(in, heading);
  std::vector<std::pair<double, double>> points;
  for (double x, y; in >> x >> y;) points.emplace_back(x, y);
  return points;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct PatternPlotOfARun : testing::Test {
  // One front-end run, shared: every test plots from a copy of its folder. The
  // simulator drew the peaks of this time-of-flight refinement (GSAS type 2) as
  // Gaussians of the computed width, so the Gaussian profiles are its exact peaks, and
  // only with them does observed − calculated leave the simulated background alone.
  static std::unique_ptr<TemporaryDirectory> run;

  static void SetUpTestSuite() {
    run = std::make_unique<TemporaryDirectory>();
    const fs::path example = fs::path(VANTREL_SOURCE_DIR) / "examples" / "tof_orthorhombic";
    for (const char* file : {"PBCA.EXP", "PBCA_hstdmp_1.lst", "PBCA_reflist_1.lst"})
      fs::copy_file(example / file, run->path / file);
    const ProcessResult front_end = run_process({.program = VANTREL_GSAS,
                                                 .arguments = {"--profile=gaussian", GSAS_STANDIN_DIR},
                                                 .working_directory = run->path,
                                                 .standard_input = "PBCA\n1\no\n"});
    ASSERT_EQ(front_end.exit_status, 0) << front_end.out << front_end.err;
  }
  static void TearDownTestSuite() { run.reset(); }

  TemporaryDirectory copy;

  void SetUp() override {
    ASSERT_TRUE(fs::exists(run->path / "calculated_pattern.txt")) << "the front end's run failed";
    fs::copy(run->path, copy.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  ProcessResult plot(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {plot_script};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"--data", "curves.txt", ".", "picture.png"});
    return run_process({.program = "/bin/bash", .arguments = arguments, .working_directory = copy.path});
  }
};
std::unique_ptr<TemporaryDirectory> PatternPlotOfARun::run;

TEST_F(PatternPlotOfARun, TheEstimatedBackgroundIsTheSimulatedOneAndTheFitSitsOnIt) {
  const ProcessResult r = plot({});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const PlotData data = read_plot_data(copy.path / "curves.txt");
  const auto calculated = read_pattern(copy.path / "calculated_pattern.txt");
  ASSERT_EQ(data.points.size(), calculated.size());
  ASSERT_GT(data.points.size(), 1000u);

  // The simulator's background under the bundled pattern, in counts as the plot draws
  // them: 300 at the first point, falling as 0.7 + 0.3 exp(-(t - t0) / (0.4 span)).
  // The front end's calculated pattern is on its scale of a largest observed count
  // (20184 here) of 100, which the plot undoes.
  const double t0 = data.points.front().x, span = data.points.back().x - t0;
  double top = 0;
  for (const CurvePoint& p : data.points) top = std::max(top, p.observed);
  ASSERT_EQ(top, 20184.0);
  const double counts_per_unit = top / 100.0;
  double worst_background = 0, worst_lift = 0, worst_difference = 0;
  std::vector<double> differences;
  for (size_t i = 0; i < data.points.size(); ++i) {
    const CurvePoint& p = data.points[i];
    const double simulated = 300.0 * (0.7 + 0.3 * std::exp(-(p.x - t0) / (0.4 * span)));
    worst_background = std::max(worst_background, std::abs(p.background - simulated) / simulated);
    // The curve drawn is the front end's calculated pattern plus the background, and
    // the difference is what the two leave of the observed counts.
    worst_lift = std::max(worst_lift,
                          std::abs(p.calculated_with_background - p.background - calculated[i].second * counts_per_unit));
    worst_difference =
        std::max(worst_difference, std::abs(p.difference - (p.observed - p.calculated_with_background)));
    differences.push_back(p.difference);
  }
  // About one standard deviation of the noise (17 counts) at the worst point.
  EXPECT_LT(worst_background, 0.10);
  EXPECT_LT(worst_lift, 1e-6 * top);
  EXPECT_LT(worst_difference, 1e-6 * top);
  // Between the peaks the fit lies on the observed baseline: the typical difference is
  // zero to well within the noise, where without the background it would be about 260.
  EXPECT_LT(std::abs(median(differences)), 6.0);
}

TEST_F(PatternPlotOfARun, TheAbscissaIsLabelledInTheUnitTheFrontEndWrote) {
  const std::string tof = "# abscissa (time of flight in ms)", two_theta = "# abscissa (2θ in degrees)",
                    as_held = "# abscissa (as held by the front end)";
  struct Case {
    const char* name;
    const char* heading_unit;  // after the count on the first line of calculated_pattern.txt
    std::vector<std::string> options;
    std::string heading;
    double x_factor;
  };
  const Case cases[] = {
      {"time of flight", " microseconds", {}, tof, 0.001},
      {"constant wavelength", " millidegrees", {}, two_theta, 0.001},
      {"option over the file", " millidegrees", {"--units", "tof"}, tof, 0.001},
      {"a run of an earlier version, no unit", "", {}, as_held, 1.0},
      {"no unit, option", "", {"--units", "2theta"}, two_theta, 0.001},
  };
  const std::string written = read_file(run->path / "calculated_pattern.txt");
  ASSERT_EQ(written.substr(0, written.find('\n')), " 7038 microseconds");
  const double first_x = read_pattern(run->path / "calculated_pattern.txt").front().first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy(run->path, copy.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    write_file(copy.path / "calculated_pattern.txt", " 7038" + std::string(c.heading_unit) + written.substr(written.find('\n')));
    const ProcessResult r = plot(c.options);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const PlotData data = read_plot_data(copy.path / "curves.txt");
    EXPECT_EQ(data.heading.substr(0, c.heading.size()), c.heading);
    ASSERT_FALSE(data.points.empty());
    EXPECT_DOUBLE_EQ(data.points.front().x, first_x * c.x_factor);
    EXPECT_EQ(r.err.find("the unit of the abscissa is not known") != std::string::npos, c.heading == as_held) << r.err;
  }
}

// --range draws a part of the abscissa: a picture of its own, the table of the curves
// unchanged; a range that holds no point is a mistake.
TEST_F(PatternPlotOfARun, ARangeZoomsIntoPartOfTheAbscissa) {
  ASSERT_EQ(plot({}).exit_status, 0);
  const std::string whole_picture = read_file(copy.path / "picture.png");
  const std::string whole_table = read_file(copy.path / "curves.txt");
  const ProcessResult zoomed = plot({"--range", "10:14"});
  ASSERT_EQ(zoomed.exit_status, 0) << zoomed.err;
  EXPECT_FALSE(read_file(copy.path / "picture.png").empty());
  EXPECT_NE(read_file(copy.path / "picture.png"), whole_picture);
  EXPECT_EQ(read_file(copy.path / "curves.txt"), whole_table);
  const ProcessResult outside = plot({"--range", "100:200"});
  EXPECT_EQ(outside.exit_status, 2);
  EXPECT_NE(outside.err.find("--range 100:200 holds no point of the pattern, which runs from "), std::string::npos)
      << outside.err;
}

TEST(PatternPlotOptions, HelpPrintsTheUsage) {
  for (const char* option : {"--help", "-h"}) {
    const ProcessResult r = run_process({.program = "/bin/bash", .arguments = {plot_script, option}});
    EXPECT_EQ(r.exit_status, 0) << option;
    EXPECT_NE(r.out.find("vantrel-plot [--units tof|2theta] [--range LOW:HIGH] [--data FILE]"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  --range LOW:HIGH  draws only that part of the abscissa, in the unit drawn"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(PatternPlotOptions, UnknownUnitsAndOptionsEndWithStatusTwo) {
  TemporaryDirectory folder;
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--units", "furlongs"}, {"--units"}, {"--data"}, {"--colour", "red"}, {"--range"},
        {"--range", "5"}, {"--range", "5:3"}, {"--range", "a:b"}}) {
    std::vector<std::string> arguments = {plot_script};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult r = run_process({.program = "/bin/bash", .arguments = arguments, .working_directory = folder.path});
    EXPECT_EQ(r.exit_status, 2) << options[0];
    EXPECT_NE(r.err.find("plot_pattern: "), std::string::npos) << r.err;
  }
}

}  // namespace
