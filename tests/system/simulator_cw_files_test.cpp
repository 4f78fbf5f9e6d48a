// Constant-wavelength refinements of the simulator: every radiation and profile type
// writes its experiment records in GSAS's columns with the simulated values, its
// listings in degrees 2θ, and a pattern whose peaks stand where the model puts them
// with the areas it claims; its intensity fit recovers the truth.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cw_pattern.h"
#include "experiment_reader.h"
#include "gsas_output.h"
#include "process_runner.h"
#include "simulation.h"
#include "test_files.h"

namespace {
constexpr double pi = 3.14159265358979323846;

// Keeps the file's order. A full key finds one kind of record, a shorter prefix a whole family;
// callers take .at(0), which throws and so fails the test when no record matches.
std::vector<std::string> records_with_key(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

// Value columns first ... last (1-based, after the 12-character key) as a number.
double field(const std::string& record, size_t first, size_t last) {
  // Column 1 is index 12, just behind the key: columns 11 to 20 are the 10 characters from index
  // 22.
  const std::string text = record.substr(12 + first - 1, last - first + 1);
  // A blank field counts as 0, since std::stod throws on text without a number.
  return text.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(text);
}

// A radiation and profile type with what its records must show: the histogram code, padded to the
// four characters cut from the HTYP1 record, and the number of profile terms.
struct CwKind {
  Radiation radiation;
  int type;
  const char* code;
  size_t terms;
};

// The tests below pick rows by index, so a new row belongs at the end: inserting or reordering
// rows silently changes which radiation and type each test covers.
const CwKind kinds[] = {{Radiation::lab_xray, 2, "PXC ", 18},    {Radiation::lab_xray, 3, "PXC ", 19},
                        {Radiation::synchrotron_xray, 2, "PXC ", 18}, {Radiation::synchrotron_xray, 3, "PXC ", 19},
                        {Radiation::cw_neutron, 2, "PNC ", 12},  {Radiation::cw_neutron, 3, "PNC ", 19}};

// A failed preset is reported with EXPECT_TRUE because the fatal ASSERT macros cannot be used in a
// function that returns a value; the settings are returned either way.
SimulationSettings settings_of(const CwKind& kind, const char* group = "P n m a") {
  SimulationSettings settings;
  settings.space_group = group;
  settings.seed = 4;
  settings.d_min = 1.1;
  settings.d_max = 2.2;
  std::string message;
  EXPECT_TRUE(use_cw_preset(settings, kind.radiation, kind.type, message)) << message;
  return settings;
}

std::string name_of(const CwKind& kind) { return std::string(radiation_name(kind.radiation)) + " type " + std::to_string(kind.type); }

// The refinement is written as histogram 3, so the records checked are those keyed with 3, and
// histogram 1 must carry a different wavelength.
TEST(CwFiles, ExperimentRecordsHoldTheSimulatedValuesInGsasColumns) {
  for (const CwKind& kind : kinds) {
    SCOPED_TRACE(name_of(kind));
    TemporaryDirectory folder;
    SimulatedRefinement r;
    std::string message;
    ASSERT_TRUE(simulate_refinement(settings_of(kind), r, message)) << message;
    ASSERT_TRUE(write_refinement_files(r, folder.path.string(), "CW", 3, message)) << message;
    const std::vector<std::string> lines = lines_of(read_file(folder.path / "CW.EXP"));
    for (const std::string& line : lines) ASSERT_EQ(line.size(), 80u) << line;
    // Three histograms, one 5-column slot each, the code from the slot's column 3.
    const std::string types = records_with_key(lines, " EXPR  HTYP1").at(0);
    // The code starts at index 14, 19 and 24 for the three slots.
    for (size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(types.substr(12 + 2 + 5 * slot, 4), kind.code);
    // Taken from the finished run's settings. The exact comparisons below hold only while these
    // values need no more digits than their columns print.
    const powder::ConstantWavelengthSetup& in = r.settings.cw.instrument.setup;
    const std::string icons = records_with_key(lines, "HST  3 ICONS").at(0);
    // The file holds what was simulated, to the last digit.
    EXPECT_EQ(field(icons, 1, 10), in.lambda1);
    EXPECT_EQ(field(icons, 11, 20), in.lambda2);
    EXPECT_EQ(field(icons, 21, 30), in.zero);  // centidegrees
    EXPECT_EQ(field(icons, 41, 50), in.polarisation);
    EXPECT_EQ(field(icons, 51, 55), in.polarisation_form);
    EXPECT_EQ(field(icons, 56, 65), in.lambda2_ratio);
    EXPECT_NE(field(records_with_key(lines, "HST  1 ICONS").at(0), 1, 10), field(icons, 1, 10));  // decoy
    const std::string header = records_with_key(lines, "HAP1 3PRCF  ").at(0);
    EXPECT_EQ(field(header, 1, 5), kind.type);
    EXPECT_EQ(field(header, 6, 10), static_cast<double>(kind.terms));
    EXPECT_NEAR(field(header, 11, 20), r.settings.cw.profile.cutoff, 1e-9);
    // The terms four to a record, 15 columns each, over exactly ⌈N/4⌉ records.
    const std::vector<std::string> term_records = records_with_key(lines, "HAP1 3PRCF");
    // The prefix also matches the header record, hence the 1; adding 3 before dividing rounds up,
    // so 18 or 19 terms need 5 records and 12 need 3.
    ASSERT_EQ(term_records.size(), 1 + (kind.terms + 3) / 4);
    for (size_t t = 0; t < kind.terms; ++t) {
      const std::string& rec = term_records.at(1 + t / 4);
      // The record number fills two characters, which brings the key to 12. The seventh term (t =
      // 6) is in the record ending in " 2", columns 31 to 45.
      EXPECT_EQ(rec.substr(0, 12), "HAP1 3PRCF" + std::string(t / 4 + 1 < 10 ? " " : "") + std::to_string(t / 4 + 1));
      const double value = field(rec, 15 * (t % 4) + 1, 15 * (t % 4) + 15);
      // The tolerance is relative for values above 1 and absolute below, so that a term of zero
      // can still be compared.
      EXPECT_NEAR(value, r.settings.cw.profile.terms[t], 1e-5 * std::max(1.0, std::fabs(value))) << "term " << t + 1;
    }
    const std::string range = records_with_key(lines, "HST  3 TRNGE").at(0);
    EXPECT_NEAR(field(range, 1, 10), r.abscissa.front(), 1e-5);  // degrees
    EXPECT_NEAR(field(range, 11, 20), r.abscissa.back(), 1e-5);
    EXPECT_EQ(records_with_key(lines, "HST  3 IRAD").size(),
              r.settings.cw.instrument.radiation == powder::Radiation::cw_xray ? 1u : 0u);
    EXPECT_TRUE(records_with_key(lines, "HST  3BNKPAR").empty());

    // The simulator's own column reader gives the same setup back.
    std::vector<std::string> records;
    CwHistogramSetup setup;
    ASSERT_TRUE(read_experiment_records((folder.path / "CW.EXP").string(), records, message)) << message;
    ASSERT_TRUE(read_cw_histogram(records, 3, setup, message)) << message;
    EXPECT_EQ(setup.profile.terms.size(), kind.terms);
    EXPECT_EQ(setup.instrument.setup.zero, in.zero);
    // Whole vectors are compared exactly here, which is stricter than the tolerance used on the
    // columns above.
    EXPECT_EQ(setup.profile.terms, r.settings.cw.profile.terms);
  }
}

TEST(CwFiles, ListingsGiveDegreesCountsAndTheFittedIntensities) {
  for (const CwKind& kind : {kinds[0], kinds[5]}) {
    SCOPED_TRACE(name_of(kind));
    TemporaryDirectory folder;
    SimulatedRefinement r;
    std::string message;
    ASSERT_TRUE(simulate_refinement(settings_of(kind), r, message)) << message;
    ASSERT_TRUE(write_refinement_files(r, folder.path.string(), "CW", 1, message)) << message;
    std::vector<std::string> dump = lines_of(read_file(folder.path / "CW_hstdmp_1.lst"));
    size_t i = 0, points = 0;
    while (i < dump.size() && dump[i].compare(0, 6, " RecNo") != 0) ++i;
    ASSERT_LT(i, dump.size());
    for (++i; i < dump.size(); ++i) {
      std::istringstream in(dump[i]);
      long record = 0;
      // A line is a point only if it begins with the next record number: after 10 points only a
      // line starting with 11 is taken. Other lines are passed over, and a missing record stops
      // the count, which the size check after the loop catches.
      if (!(in >> record) || record != static_cast<long>(points) + 1) continue;
      double x = 0, y = 0;
      std::istringstream values(dump[i].substr(8));
      ASSERT_TRUE(values >> x >> y) << dump[i];
      // Scaling both sides by 1000 puts the tolerance in millidegrees, so 1e-3 here is 1e-6 of a
      // degree.
      EXPECT_NEAR(x * 1000.0, r.abscissa[points] * 1000.0, 1e-3);  // millidegrees on the front end's scale
      EXPECT_EQ(y, r.observed[points]);
      ++points;
    }
    EXPECT_EQ(points, r.abscissa.size());
    std::vector<std::string> list = lines_of(read_file(folder.path / "CW_reflist_1.lst"));
    size_t n = 0;
    for (const std::string& line : list) {
      std::istringstream in(line);
      long number = 0;
      if (line.compare(0, 6, "  Iref") == 0 || !(in >> number)) continue;
      // A line too many makes .at(n) throw; a line too few shows in the count after the loop.
      const Reflection& ref = r.reflections.at(n);
      // The indices are cut by column, not read with >>, because a value such as -10 fills its
      // three characters and leaves no blank before its neighbour.
      EXPECT_EQ(std::stoi(line.substr(6, 3)), ref.hkl[0]);
      EXPECT_EQ(std::stoi(line.substr(9, 3)), ref.hkl[1]);
      EXPECT_EQ(std::stoi(line.substr(12, 3)), ref.hkl[2]);
      double r1 = 0, d = 0, r3 = 0, position = 0;
      int phase = 0;
      std::istringstream values(line.substr(15));
      ASSERT_TRUE(values >> r1 >> phase >> d >> r3 >> position) << line;
      EXPECT_NEAR(d, ref.d, 1e-5);
      // Only the product of the two columns is fixed: multiplicity times the fitted intensity, not
      // the true one. The tolerance adds an absolute part for the printed decimals to a small
      // share of the product itself.
      EXPECT_NEAR(r1 * r3, ref.multiplicity * r.fitted_f_squared[n], 1e-4 * ref.multiplicity + 1e-7 * std::fabs(r1 * r3));
      EXPECT_NEAR(position, r.cw_peaks[n].two_theta1, 1e-6);
      ++n;
    }
    EXPECT_EQ(n, r.reflections.size());
  }
}

// The noiseless pattern of the simulated measurement, its background taken off.
std::vector<double> net_pattern(const SimulatedRefinement& r) {
  std::vector<double> net;
  for (size_t p = 0; p < r.abscissa.size(); ++p) net.push_back(r.expected[p] - r.background[p]);
  return net;
}

// True when no line of another reflection lies within `widths` full widths of 2θ.
bool isolated(const SimulatedRefinement& r, size_t i, double two_theta, double widths) {
  // Both lines of each other reflection count, but not the second line of reflection i itself. A
  // position of zero or below is no line and is skipped. The distance is measured in the width of
  // peak i: with a width of 0.1° and widths = 3, a neighbour closer than 0.3° spoils it.
  for (size_t j = 0; j < r.cw_peaks.size(); ++j)
    for (double other : {r.cw_peaks[j].two_theta1, r.cw_peaks[j].two_theta2})
      if (j != i && other > 0.0 && std::fabs(other - two_theta) < widths * r.cw_peaks[i].fwhm) return false;
  return true;
}

TEST(CwPattern, PeakMaximaStandAtTheBraggPositionsWithTheShiftsOfTheSheet) {
  for (const CwKind& kind : {kinds[0], kinds[3], kinds[4]}) {
    SCOPED_TRACE(name_of(kind));
    // A cubic crystal at large spacings, with symmetric single lines (the Kα2 position
    // is the model test's), so that each maximum stands on its position.
    SimulationSettings settings = settings_of(kind, "F d -3 m");
    settings.d_min = 1.0;
    settings.d_max = 5.0;
    // A reference, so the terms zeroed below are zero in the settings handed to
    // simulate_refinement.
    std::vector<double>& terms = settings.cw.profile.terms;
    if (kind.type == 2) terms[6] = 0.0;
    else terms[6] = terms[7] = 0.0;
    settings.cw.instrument.setup.lambda2 = 0.0;
    settings.points_per_fwhm = 40.0;
    SimulatedRefinement r;
    std::string message;
    ASSERT_TRUE(simulate_refinement(settings, r, message)) << message;
    const powder::ConstantWavelengthSetup& in = settings.cw.instrument.setup;
    // The shift term, like the terms zeroed above, has a different index in each profile type.
    const double shft = kind.type == 2 ? terms[7] : terms[9];
    const std::vector<double> net = net_pattern(r);
    const double step = r.abscissa[1] - r.abscissa[0];
    std::vector<double> height;
    // Intensity over width is proportional to the height of a peak. The common factor does not
    // matter, as the heights are only compared with the tallest.
    for (size_t i = 0; i < r.reflections.size(); ++i)
      height.push_back(r.reflections[i].multiplicity * r.reflections[i].f_squared * r.cw_peaks[i].lorentz /
                       r.cw_peaks[i].fwhm);
    const double tallest = *std::max_element(height.begin(), height.end());
    int checked = 0;
    for (size_t i = 0; i < r.reflections.size(); ++i) {
      const powder::CwLineProfile& peak = r.cw_peaks[i];
      const double bragg = std::asin(in.lambda1 / (2.0 * r.reflections[i].d));
      // Bragg's law in degrees, with the zero and the shift in centidegrees. For lambda1 = d =
      // 1.5, θ is 30° and 2θ is 60°; a zero of 2 adds 0.02° and a shift of 2 takes off 0.02 cos
      // 30° = 0.0173°, giving 60.0027°.
      const double position = 2.0 * bragg * 180.0 / pi + in.zero / 100.0 - shft * std::cos(bragg) / 100.0;
      ASSERT_NEAR(peak.two_theta1, position, 1e-9);
      // The computed position is checked for every reflection, the drawn maximum only for peaks of
      // at least 5 % of the tallest with no neighbour within three widths, since overlap would
      // move it.
      if (height[i] < 0.05 * tallest || !isolated(r, i, position, 3.0)) continue;
      // The largest point within half a width of the position is the nearest one.
      const size_t p = static_cast<size_t>(std::lower_bound(r.abscissa.begin(), r.abscissa.end(), position) - r.abscissa.begin());
      size_t top = p;
      // Twenty points each way are half a width at the 40 points per width set above; the two
      // numbers belong together.
      for (size_t q = p - 20; q <= p + 20; ++q)
        if (net[q] > net[top]) top = q;
      // The grid point nearest to any position is at most half a step away; the 1e-12 allows for
      // rounding.
      EXPECT_LE(std::fabs(r.abscissa[top] - position), 0.5 * step + 1e-12)
          << r.reflections[i].hkl[0] << r.reflections[i].hkl[1] << r.reflections[i].hkl[2];
      ++checked;
    }
    // Without this the test would pass even if the filter above let no peak through.
    EXPECT_GE(checked, 3);
  }
}

TEST(CwPattern, APeakOfTheSimulatedPatternHasTheAreaOfItsIntensityTimesLp) {
  for (const CwKind& kind : {kinds[1], kinds[2], kinds[4]}) {
    SCOPED_TRACE(name_of(kind));
    SimulatedRefinement r;
    std::string message;
    ASSERT_TRUE(simulate_refinement(settings_of(kind), r, message)) << message;
    const double step = r.abscissa[1] - r.abscissa[0];
    // A zero background, so that the sum below is the area of the peak alone.
    const std::vector<double> nothing(r.abscissa.size(), 0.0);
    int checked = 0;
    for (size_t i = 0; i < r.reflections.size(); i += 7) {
      const powder::CwLineProfile& peak = r.cw_peaks[i];
      auto [low, high] = powder::cw_profile_reach(peak, cw_window_widths);
      if (low < r.abscissa.front() || high > r.abscissa.back()) continue;  // cut by the ends of the pattern
      const double area = 1000.0;
      double sum = 0.0;
      // One peak is drawn by itself, so neighbours add nothing. Summing y times the step is its
      // integral, which relies on evenly spaced points.
      for (double y : cw_pattern_at(r.abscissa, {peak}, {area}, nothing)) sum += y * step;
      // Each line counts out to 40 widths, beyond which a Lorentzian part leaves about
      // 1/(40π) of its area.
      const double expected = area * peak.lorentz * (1.0 + peak.ratio2) * (1.0 - peak.eta / (40.0 * pi));
      EXPECT_NEAR(sum, expected, 2e-3 * expected) << r.reflections[i].hkl[0] << r.reflections[i].hkl[1] << r.reflections[i].hkl[2];
      ++checked;
    }
    EXPECT_GT(checked, 5);
  }
}

TEST(CwPattern, TheIntensityFitRecoversTheTruthAndTheAbsences) {
  for (const CwKind& kind : {kinds[0], kinds[3]}) {
    SCOPED_TRACE(name_of(kind));
    SimulatedRefinement r;
    std::string message;
    ASSERT_TRUE(simulate_refinement(settings_of(kind), r, message)) << message;
    double strongest = 0.0;
    for (const Reflection& ref : r.reflections) strongest = std::max(strongest, ref.f_squared);
    int absent = 0, negative = 0, isolated_strong = 0;
    for (size_t i = 0; i < r.reflections.size(); ++i) {
      const Reflection& ref = r.reflections[i];
      // True absences are told from weak reflections by a share of the strongest, far below any
      // intensity the fit could resolve.
      if (ref.f_squared < 1e-9 * strongest) {
        ++absent;
        negative += r.fitted_f_squared[i] < 0.0;
        EXPECT_LT(std::fabs(r.fitted_f_squared[i]), 0.05 * strongest);
      } else if (ref.f_squared > 0.05 * strongest && isolated(r, i, r.cw_peaks[i].two_theta1, 1.5)) {
        // Only strong reflections with no neighbour within 1.5 widths must match the truth to 5 %;
        // weak or overlapped ones are not compared.
        ++isolated_strong;
        EXPECT_NEAR(r.fitted_f_squared[i], ref.f_squared, 0.05 * ref.f_squared);
      }
    }
    EXPECT_GT(absent, 10);
    // Noise must scatter the absent reflections to both sides of zero: no negative value would
    // mean that the fit clamps them, and nothing but negative ones that it is biased.
    EXPECT_GT(negative, 0);
    EXPECT_LT(negative, absent);
    EXPECT_GT(isolated_strong, 3);
  }
}

TEST(CwPattern, ASynchrotronRefinementOfThirtyThousandPointsAndThousandsOfReflections) {
  SimulationSettings settings = settings_of(kinds[3], "P 21/c");
  settings.d_min = 0.55;
  settings.d_max = 3.0;
  // The number of points follows from this density together with the d range and the preset's
  // widths, so changing one of them can push the pattern out of the bracket below.
  settings.points_per_fwhm = 9.5;
  SimulatedRefinement r;
  std::string message;
  ASSERT_TRUE(simulate_refinement(settings, r, message)) << message;
  EXPECT_GT(r.abscissa.size(), 29000u);
  EXPECT_LT(r.abscissa.size(), 31000u);
  EXPECT_GT(r.reflections.size(), 3000u);
  EXPECT_EQ(r.fitted_f_squared.size(), r.reflections.size());
}

// googletest builds a new fixture for each test, so each gets an empty folder that goes with it.
// The program runs inside that folder, which is why relative --out paths land there.
struct CwCommandLine : testing::Test {
  TemporaryDirectory folder;
  ProcessResult run(const std::vector<std::string>& args) {
    return run_process({.program = VANTREL_SIMULATE, .arguments = args, .working_directory = folder.path});
  }
};

TEST_F(CwCommandLine, RadiationAndProfileTypeChooseTheHistogram) {
  ProcessResult r = run({"--group", "F d -3 m", "--radiation", "lab-xray", "--profile-type", "3", "--dmin", "0.9",
                         "--dmax", "1.8", "--out", ".", "--experiment", "FD3M"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::string exp = read_file(folder.path / "FD3M.EXP");
  EXPECT_NE(exp.find(" EXPR  HTYP1  PXC"), std::string::npos);
  EXPECT_NE(exp.find("HAP1 1PRCF      3   19"), std::string::npos);
  EXPECT_NE(read_file(folder.path / "FD3M_hstdmp_1.lst").find("2Theta(deg)"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each row is added to an otherwise valid command, and its message need only be a part of
  // standard error. The third row names no radiation and expects the time-of-flight message, so it
  // also pins the default radiation.
  const std::vector<Case> refused = {
      {{"--radiation", "xray"}, "--radiation is tof, lab-xray, synchrotron or cw-neutron"},
      {{"--radiation", "cw-neutron", "--profile-type", "4"}, "--profile-type needs a whole number from 2 to 3"},
      {{"--profile-type", "3"}, "time-of-flight refinements have profile type 2"},
      {{"--radiation", "lab-xray", "--dmin", "0.5"}, "beyond 180"},
  };
  for (const Case& c : refused) {
    std::vector<std::string> args = {"--group", "Pnma", "--out", "x", "--experiment", "E"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult bad = run(args);
    EXPECT_EQ(bad.exit_status, 1) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
    // A refused command must not leave an experiment file behind; the check also holds when the
    // folder x was never made.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x" / "E.EXP"));
  }
}
}  // namespace
