// The files of a simulated refinement, read back by the column rules of the front end:
// 80-character experiment records found by their keys, the histogram dump from its
// " RecNo" header, the reflection list from its "  Iref" header; and the command line.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "gsas_output.h"
#include "process_runner.h"
#include "simulation.h"
#include "test_files.h"

namespace {
// Columns count from 1, as in the listings, hence the column - 1. Reading stops at the first token
// that is not a number, and a line shorter than column gives an empty vector. Callers therefore
// check the size or use at(), which throws and fails the test instead of reading past the end.
std::vector<double> numbers_from(const std::string& line, size_t column) {
  std::vector<double> values;
  std::istringstream in(line.size() >= column ? line.substr(column - 1) : "");
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// The record whose columns 1-12 are key.
std::string record_with_key(const std::vector<std::string>& lines, const std::string& key) {
  // The first record that starts with key wins, so blanks inside and at the end of a key matter:
  // "HAP1 2PRCF  " finds the record without a number, "HAP1 2PRCF 2" the one numbered 2.
  for (const std::string& line : lines)
    if (line.compare(0, key.size(), key) == 0) return line;
  // A missing record comes back empty, which numbers_from turns into no numbers, so its absence
  // fails the test that asked for it.
  return "";
}

// Simulates a small monoclinic refinement and writes it as histogram 2 of MONO, afresh for every
// test that uses the fixture. Choosing 2 instead of 1 lets the tests see whether the bank number
// reaches the keys and the file names.
struct WrittenCase : testing::Test {
  TemporaryDirectory folder;
  SimulatedRefinement refinement;
  void SetUp() override {
    SimulationSettings settings;
    settings.space_group = "P 21/c";
    settings.seed = 5;
    settings.d_min = 1.3;
    settings.d_max = 2.2;
    std::string message;
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may take
    // refinement and the files as present.
    ASSERT_TRUE(simulate_refinement(settings, refinement, message)) << message;
    ASSERT_TRUE(write_refinement_files(refinement, folder.path.string(), "MONO", 2, message)) << message;
  }
};

TEST_F(WrittenCase, ExperimentFileHasEightyColumnRecordsWithTheChosenBanksValues) {
  std::vector<std::string> lines = lines_of(read_file(folder.path / "MONO.EXP"));
  ASSERT_GT(lines.size(), 20u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u) << line;
  EXPECT_EQ(numbers_from(record_with_key(lines, " EXPR  NHST "), 12), (std::vector<double>{2}));
  EXPECT_EQ(record_with_key(lines, " EXPR  HTYP1").substr(14, 3), "PNT");
  EXPECT_NEAR(numbers_from(record_with_key(lines, "CRS1  CELVOL"), 13).at(0), powder::cell_volume(refinement.group->cell), 1e-3);
  EXPECT_EQ(numbers_from(record_with_key(lines, "HAP1 2PRCF  "), 13).at(0), 2);
  const ProfileCoefficients& p = refinement.settings.profile;
  // The coefficients run four to a record: record 2 holds p[4] to p[7] and record 3 starts at
  // p[8], so its second number is p[9].
  std::vector<double> prcf2 = numbers_from(record_with_key(lines, "HAP1 2PRCF 2"), 13);
  std::vector<double> prcf3 = numbers_from(record_with_key(lines, "HAP1 2PRCF 3"), 13);
  ASSERT_EQ(prcf2.size(), 4u);
  ASSERT_GE(prcf3.size(), 2u);
  // The tolerance is absolute near zero and relative for large values: a coefficient of 99 may be
  // off by 1e-3.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(prcf2[static_cast<size_t>(i)], p[static_cast<size_t>(4 + i)], 1e-5 * (1 + std::fabs(p[static_cast<size_t>(4 + i)])));
  EXPECT_NEAR(prcf3[1], p[9], 1e-9);
  std::vector<double> icons = numbers_from(record_with_key(lines, "HST  2 ICONS"), 13);
  ASSERT_GE(icons.size(), 3u);
  EXPECT_NEAR(icons[0], refinement.settings.instrument.difc, 0.01);
  EXPECT_NEAR(icons[1], refinement.settings.instrument.difa, 0.01);
  EXPECT_NEAR(icons[2], refinement.settings.instrument.zero, 0.01);
  EXPECT_NEAR(numbers_from(record_with_key(lines, "HST  2BNKPAR"), 13).at(1), 150.0, 1e-9);
  std::vector<double> range = numbers_from(record_with_key(lines, "HST  2 TRNGE"), 13);
  ASSERT_EQ(range.size(), 2u);
  EXPECT_NEAR(range[0], refinement.abscissa.front(), 1e-3);  // microseconds
  EXPECT_NEAR(range[1], refinement.abscissa.back(), 1e-3);
  // The bank below the chosen one is there, with other constants, so that a reader
  // who takes the wrong bank's records is found out.
  std::vector<double> decoy = numbers_from(record_with_key(lines, "HST  1 ICONS"), 13);
  ASSERT_GE(decoy.size(), 1u);
  EXPECT_GT(std::fabs(decoy[0] - icons[0]), 1000.0);
  int atom_types = 0;
  // The match starts at the second column and wants one blank after EXPR, so the NATYP record,
  // which has two, is not counted among the types it announces.
  for (const std::string& line : lines) atom_types += line.compare(1, 9, "EXPR ATYP") == 0;
  EXPECT_EQ(numbers_from(record_with_key(lines, " EXPR  NATYP"), 13).at(0), atom_types);
}

TEST_F(WrittenCase, HistogramDumpListsEveryPointInMillisecondsAfterItsHeader) {
  std::vector<std::string> lines = lines_of(read_file(folder.path / "MONO_hstdmp_2.lst"));
  size_t i = 0;
  while (i < lines.size() && lines[i].compare(0, 6, " RecNo") != 0) ++i;
  ASSERT_LT(i, lines.size());
  size_t points = 0, headers = 0;
  // Stepping past the first header here means that headers counts only the repeated ones.
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_LE(line.size(), 80u);
    if (line.compare(0, 6, " RecNo") == 0) { ++headers; continue; }
    std::istringstream in(line);
    long record = 0;
    // A line counts as a point only if it starts with the next record number, which passes over
    // titles and blank lines. It also catches gaps: if record 5 were missing, record 6 would be
    // compared with 5 and skipped, as would those after it, and the final count would fall short.
    if (!(in >> record) || record != static_cast<long>(points) + 1) continue;
    std::vector<double> values = numbers_from(line, 9);
    ASSERT_GE(values.size(), 2u) << line;
    // The dump is in milliseconds and the abscissa in microseconds; 1e-3 here is 1e-6 ms as
    // printed.
    EXPECT_NEAR(values[0] * 1000.0, refinement.abscissa[points], 1e-3);
    EXPECT_EQ(values[1], refinement.observed[points]);
    ++points;
  }
  EXPECT_EQ(points, refinement.abscissa.size());
  EXPECT_GT(headers, 0u);  // repeated page headers are part of the listing
}

TEST_F(WrittenCase, ReflectionListGivesIndicesInTheirColumnsAndMultiplicityTimesIntensity) {
  std::vector<std::string> lines = lines_of(read_file(folder.path / "MONO_reflist_2.lst"));
  size_t i = 0;
  while (i < lines.size() && lines[i].compare(0, 6, "  Iref") != 0) ++i;
  ASSERT_LT(i, lines.size());
  size_t n = 0;
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_LE(line.size(), 80u);
    if (line.compare(0, 6, " Iref ") == 0) continue;
    std::istringstream in(line);
    long number = 0;
    // Titles and page headers do not start with a number and are passed over.
    if (!(in >> number)) continue;
    // Stops a list with too many rows before it indexes past the reflections.
    ASSERT_LT(n, refinement.reflections.size());
    const Reflection& ref = refinement.reflections[n];
    // The indices are cut out by position, columns 7-9, 10-12 and 13-15, because full fields leave
    // no blank between them: 1 and 100 print as "  1100", which a stream would read as one number.
    EXPECT_EQ(std::stoi(line.substr(6, 3)), ref.hkl[0]) << line;
    EXPECT_EQ(std::stoi(line.substr(9, 3)), ref.hkl[1]) << line;
    EXPECT_EQ(std::stoi(line.substr(12, 3)), ref.hkl[2]) << line;
    std::vector<double> values = numbers_from(line, 16);
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[1], std::floor(values[1]));  // the integer between r1 and d
    EXPECT_NEAR(values[2], ref.d, 1e-5);
    // The first and fourth numbers multiply to the multiplicity times the fitted intensity, not
    // the true one. A fitted value can be negative, hence the fabs in the tolerance. With
    // multiplicity 8 and intensity 1000 it is 8e-4 + 8e-3 = 8.8e-3.
    EXPECT_NEAR(values[0] * values[3], ref.multiplicity * refinement.fitted_f_squared[n],
                1e-4 * ref.multiplicity + 1e-6 * std::fabs(ref.multiplicity * refinement.fitted_f_squared[n]));
    ++n;
  }
  EXPECT_EQ(n, refinement.reflections.size());
}

// The second argument is the number of mantissa digits. 45.8784 is .458784 times 10², with no zero
// before the point; 0.99999996 rounds to 1.000000 at six digits and has to be rescaled to
// .100000E+01.
TEST(FortranNumbers, ExponentFormWithTheMantissaBelowOne) {
  EXPECT_EQ(fortran_exponent(45.8784, 6), ".458784E+02");
  EXPECT_EQ(fortran_exponent(-0.00683, 6), "-.683000E-02");
  EXPECT_EQ(fortran_exponent(0.0, 6), ".000000E+00");
  EXPECT_EQ(fortran_exponent(0.99999996, 6), ".100000E+01");  // rounding carries into the exponent
  EXPECT_EQ(fortran_exponent(1.0, 6), ".100000E+01");
  EXPECT_EQ(fortran_exponent(1.5e-12, 3), ".150E-11");
}

// Runs the simulator as a separate process inside a temporary directory, so relative --out paths
// land there and go with it.
struct CommandLine : testing::Test {
  TemporaryDirectory folder;
  ProcessResult run(const std::vector<std::string>& args) {
    return run_process({.program = VANTREL_SIMULATE, .arguments = args, .working_directory = folder.path});
  }
};

TEST_F(CommandLine, WritesTheFourFilesOfARun) {
  // Without --histogram the file names carry 1. The group is given without blanks and reported in
  // its spaced form.
  ProcessResult r = run({"--group", "Pnma", "--seed", "3", "--out", "case", "--experiment", "ORTHO"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  for (const char* name : {"ORTHO.EXP", "ORTHO_hstdmp_1.lst", "ORTHO_reflist_1.lst", "ORTHO_truth.txt"})
    EXPECT_TRUE(std::filesystem::exists(folder.path / "case" / name)) << name;
  EXPECT_NE(r.out.find("P n m a"), std::string::npos);
}

TEST_F(CommandLine, BadArgumentsStopWithAMessageAndStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // "12x" must be refused although it starts with digits, and "nan" although common number parsers
  // accept it. "../E" would lead out of the output directory.
  const std::vector<Case> cases = {
      {{"--group", "P 4 3 2", "--out", "x", "--experiment", "E"}, "unknown space group"},
      {{"--group", "Pbca", "--out", "x"}, "missing"},
      {{"--group", "Pbca", "--out", "x", "--experiment", "E", "--seed", "12x"}, "--seed needs a whole number"},
      {{"--group", "Pbca", "--out", "x", "--experiment", "E", "--histogram", "10"}, "--histogram"},
      {{"--group", "Pbca", "--out", "x", "--experiment", "E", "--dmin", "nan"}, "--dmin needs a number"},
      {{"--group", "Pbca", "--out", "x", "--experiment", "../E"}, "experiment name"},
      {{"--group", "Pbca", "--out", "x", "--experiment", "E", "--bogus", "1"}, "unknown option"},
      {{"--group"}, "needs a value"},
  };
  for (const Case& c : cases) {
    ProcessResult r = run(c.args);
    EXPECT_EQ(r.exit_status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The cases share one folder, so an experiment file left behind by one refused run would also
    // fail those after it.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x" / "E.EXP"));
  }
}

TEST_F(CommandLine, ListsItsSpaceGroups) {
  ProcessResult r = run({"--list-groups"});
  ASSERT_EQ(r.exit_status, 0);
  for (const char* name : {"P 21/c", "C 2/c", "P 21 21 21", "P b c a", "P n m a", "C m c m", "I 41/a", "P 4/m b m",
                           "P 63/m", "P 63/m m c", "R -3 c", "I a -3", "F d -3 m"})
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
}
}  // namespace

namespace {
// The bundled example is what its documented command writes, byte for byte.
TEST_F(CommandLine, ReproducesTheBundledOrthorhombicExample) {
  ProcessResult r = run({"--group", "P b c a", "--seed", "7", "--dmin", "1.2", "--dmax", "2.4", "--points-per-fwhm",
                         "16", "--out", ".", "--experiment", "PBCA"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::filesystem::path example = std::filesystem::path(VANTREL_SOURCE_DIR) / "examples" / "tof_orthorhombic";
  for (const char* name : {"PBCA.EXP", "PBCA_hstdmp_1.lst", "PBCA_reflist_1.lst", "PBCA_truth.txt"}) {
    // An empty bundled file would equal an empty output, and the comparison would pass without
    // having compared anything.
    std::string bundled = read_file(example / name);
    ASSERT_FALSE(bundled.empty()) << name;
    // Comparing inside EXPECT_TRUE keeps a failure to the file's name, where EXPECT_EQ would print
    // both contents. A change to the random numbers, the fit or the formatting that moves one
    // printed digit fails here until the example is written again with the command above.
    EXPECT_TRUE(read_file(folder.path / name) == bundled) << name << " differs from the bundled example";
  }
}
}  // namespace
