// The intensity fit of measured constant-wavelength patterns: the experiment records
// of real GSAS files read by their columns, the fit on a simulated pattern of known
// truth, the fit of the measured lead sulphate pattern (read by the powder library),
// and the bundled listings made from it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "experiment_reader.h"
#include "process_runner.h"
#include "raw_fit.h"
#include "simulation.h"
#include "test_files.h"

namespace {
// The folder gives the fit its inputs and also the reference listings that the regeneration test
// compares byte for byte, so an edit to a file there changes what several tests expect.
const std::filesystem::path example = std::filesystem::path(VANTREL_SOURCE_DIR) / "examples" / "pbso4_xray";
// The real experiment files, as the project keeps them (tests/data/gsas-examples).
const std::filesystem::path real_examples = std::filesystem::path(VANTREL_TEST_DATA_DIR) / "gsas-examples";

// Sends altered text through the real file reader by writing it to disk first. The file name is
// the same on each call, so a test keeps the returned records, not the file. A failed read is
// reported, but the records are still returned and the caller goes on.
std::vector<std::string> records_of_text(const std::string& text, const TemporaryDirectory& folder) {
  write_file(folder.path / "X.EXP", text);
  std::vector<std::string> records;
  std::string message;
  EXPECT_TRUE(read_experiment_records((folder.path / "X.EXP").string(), records, message)) << message;
  return records;
}

// Replaces every occurrence. Text without a match comes back unchanged, so a pattern must match
// the file's column spacing exactly. The searched string must not be empty: it would match at each
// position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, because a replacement may contain the pattern
  // itself. Widening " EXPR  HTYP1  PXC " to twelve codes does so, and searching again from the
  // same place would loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The record lines of the text without the one whose key is given.
std::string without_record(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string out;
  // The key is compared with the start of the line only, so the same characters further along a
  // record do not drop it. A line shorter than the key never matches and is kept.
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size(), key) != 0) out += line + "\n";
  return out;
}

// Shared by three readings of the same data: the plain file, the text without line ends, and the
// records renumbered as histogram 12. Equality is exact because the decimal text in the file must
// convert to the same double as the literal here.
void expect_lead_sulphate_xray(const CwHistogramSetup& s) {
  EXPECT_EQ(s.type_code, "PXC");
  EXPECT_EQ(s.instrument.radiation, powder::Radiation::cw_xray);
  const powder::ConstantWavelengthSetup& in = s.instrument.setup;
  EXPECT_EQ(in.lambda1, 1.5405);
  EXPECT_EQ(in.lambda2, 1.5443);
  EXPECT_EQ(in.zero, 0.0);
  EXPECT_EQ(in.polarisation, 0.5);
  EXPECT_EQ(in.polarisation_form, 0);
  EXPECT_EQ(in.lambda2_ratio, 0.5);  // blank with two wavelengths
  EXPECT_EQ(s.range_low, 10.0);
  EXPECT_EQ(s.range_high, 159.97501);
  // Guards the index on the next line. Inside a helper a failed ASSERT leaves only the helper, so
  // the calling test still continues.
  ASSERT_EQ(s.excluded.size(), 2u);
  EXPECT_EQ(s.excluded[1], std::make_pair(160.027, 1000.0));
  EXPECT_EQ(s.profile.type, 2);
  EXPECT_EQ(s.profile.cutoff, 0.005);
  // The terms not assigned below, index 5 and indices 8 to 17, must be read as 0. Comparing whole
  // vectors also fixes the count at 18.
  std::vector<double> terms(18, 0.0);
  terms[0] = 2.0, terms[1] = -2.0, terms[2] = 5.0, terms[3] = 1.22031, terms[4] = 15.3751, terms[6] = 4.95499,
  terms[7] = 0.666618;
  EXPECT_EQ(s.profile.terms, terms);
}

// One setup object is reused for every reading, so a reader that left old values behind would show
// up: the last file must replace 18 terms by 19 and the second wavelength 1.5443 by 0.
TEST(ExperimentReader, RealFilesGiveTheirInstrumentProfileAndCell) {
  TemporaryDirectory folder;
  const std::string lead_sulphate = read_file(example / "PBSO4X.EXP");
  ASSERT_FALSE(lead_sulphate.empty());
  std::vector<std::string> records = records_of_text(lead_sulphate, folder);
  CwHistogramSetup setup;
  PhaseCell phase;
  std::string message;
  ASSERT_TRUE(read_cw_histogram(records, 1, setup, message)) << message;
  expect_lead_sulphate_xray(setup);
  ASSERT_TRUE(read_phase_cell(records, phase, message)) << message;
  EXPECT_EQ(phase.cell.a, 8.482371);
  EXPECT_EQ(phase.cell.b, 5.400051);
  EXPECT_EQ(phase.cell.c, 6.961979);
  EXPECT_EQ(phase.cell.beta, 90.0);
  EXPECT_EQ(phase.space_group, "P n m a");

  // The same records as one line without line ends, and as histogram 12 with its
  // two-digit keys (the twelfth slot of " EXPR  HTYP1").
  std::string one_line;
  // With no line ends, only the fixed record width can separate the records again, so this also
  // needs the reader to return each record at its full width.
  for (const std::string& r : records) one_line += r;
  ASSERT_TRUE(read_cw_histogram(records_of_text(one_line, folder), 1, setup, message)) << message;
  expect_lead_sulphate_xray(setup);
  // Both replacements keep the key length, so the value columns stay in place. "HAP1 1" becomes
  // "HAP112", phase 1 with histogram 12, the number filling the column that was blank.
  std::string twelve = replaced(replaced(lead_sulphate, "HST  1", "HST 12"), "HAP1 1", "HAP112");
  // After the twelve-character key each type code takes five columns, so the twelfth code stands
  // in columns 68 to 72. The records of histogram 1 have been renamed, so a reader that looked at
  // the wrong number would find none.
  twelve = replaced(twelve, " EXPR  HTYP1  PXC ", " EXPR  HTYP1  PXC  PXC  PXC  PXC  PXC  PXC  PXC  PXC  PXC  PXC  PXC  PXC ");
  ASSERT_TRUE(read_cw_histogram(records_of_text(twelve, folder), 12, setup, message)) << message;
  expect_lead_sulphate_xray(setup);

  const std::string jadarite = read_file(real_examples / "KRYPTONITE.EXP");
  ASSERT_FALSE(jadarite.empty()) << "no " << real_examples;
  ASSERT_TRUE(read_cw_histogram(records_of_text(jadarite, folder), 1, setup, message)) << message;
  EXPECT_EQ(setup.instrument.setup.lambda1, 0.413529);
  EXPECT_EQ(setup.instrument.setup.lambda2, 0.0);
  EXPECT_EQ(setup.instrument.setup.polarisation, 0.99);
  EXPECT_EQ(setup.instrument.setup.lambda2_ratio, 0.0);  // one wavelength: KRATIO stays as written
  EXPECT_EQ(setup.range_low, 3.163);
  EXPECT_EQ(setup.range_high, 33.12);
  EXPECT_EQ(setup.profile.type, 3);
  ASSERT_EQ(setup.profile.terms.size(), 19u);  // five records
  EXPECT_EQ(setup.profile.terms[4], 0.0599917);
  EXPECT_EQ(setup.profile.terms[6], 0.0011);
  EXPECT_EQ(setup.profile.terms[10], 1.60815);  // stec, which the model refuses
  EXPECT_EQ(setup.profile.terms[11], 0.0125425);
  powder::CwProfile terms;
  // Reading and modelling are separate steps: the reader accepts the type 3 terms as written, and
  // the refusal comes only when they are turned into the model's profile.
  EXPECT_FALSE(profile_terms(setup.profile, terms, message));
  EXPECT_NE(message.find("stec"), std::string::npos);
}

// Each case is one edit of a file that the test above reads successfully, so the refusal can be
// put down to that edit.
TEST(ExperimentReader, WhatItCannotUseIsRefusedNamingTheHistogramAndTheRecord) {
  TemporaryDirectory folder;
  const std::string lead_sulphate = read_file(example / "PBSO4X.EXP");
  ASSERT_FALSE(lead_sulphate.empty());
  struct Case {
    const char* what;
    std::string text;
    int histogram;
    const char* message;
  };
  // Edits inside a value keep its width, as "1.540500" to "1.54x500", so the following columns do
  // not shift and the expected message names the intended field. At four terms to a record, 18
  // terms need a fifth record, which the first case removes.
  const std::vector<Case> cases = {
      {"a profile record the term count needs", without_record(lead_sulphate, "HAP1 1PRCF 5"), 1,
       "histogram 1 (18 profile terms): the experiment file has no \"HAP1 1PRCF 5\" record"},
      {"no instrument constants", without_record(lead_sulphate, "HST  1 ICONS"), 1, "no \"HST  1 ICONS\" record"},
      {"a wavelength that is no number", replaced(lead_sulphate, "ICONS  1.540500", "ICONS  1.54x500"), 1,
       "\"HST  1 ICONS\": value columns 1-10 (\"1.54x500\") are not a number"},
      {"a restraint histogram", replaced(lead_sulphate, " EXPR  HTYP1  PXC ", " EXPR  HTYP1  PXC  RSN "), 2,
       "histogram 2 is of type \"RSN\", not a constant-wavelength powder histogram"},
      {"an excluded histogram", replaced(lead_sulphate, " EXPR  HTYP1  PXC ", " EXPR  HTYP1  PXC*"), 1,
       "histogram 1 is of type \"PXC*\""},
      {"energy-dispersive data", replaced(lead_sulphate, " EXPR  HTYP1  PXC ", " EXPR  HTYP1  PXE "), 1,
       "histogram 1 is of type \"PXE\""},
      {"a range beyond 180°", replaced(lead_sulphate, "TRNGE  10.00000 159.97501", "TRNGE  10.00000 189.97501"), 1,
       "not an interval of 2θ"},
  };
  // Setup and message are new for each case, so text left by an earlier refusal cannot satisfy a
  // later check.
  for (const Case& c : cases) {
    CwHistogramSetup setup;
    std::string message;
    EXPECT_FALSE(read_cw_histogram(records_of_text(c.text, folder), c.histogram, setup, message)) << c.what;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
  }
  const std::string time_of_flight = read_file(real_examples / "tof2.exp");
  ASSERT_FALSE(time_of_flight.empty()) << "no " << real_examples;
  CwHistogramSetup setup;
  std::string message;
  EXPECT_FALSE(read_cw_histogram(records_of_text(time_of_flight, folder), 3, setup, message));
  EXPECT_NE(message.find("histogram 3 is of type \"PNT\""), std::string::npos) << message;
}

// A simulated lab X-ray pattern handed to the fit as if it were measured: the fit
// starts from a wrong zero point and asymmetry and must find the true ones, the
// background, and the intensities.
TEST(RawFit, RecoversZeroAsymmetryAndIntensitiesOfASimulatedPattern) {
  SimulationSettings settings;
  settings.space_group = "P n m a";
  // A fixed seed keeps the simulated noise the same from run to run, which the statistical limits
  // below rely on.
  settings.seed = 9;
  settings.d_min = 1.1;
  settings.d_max = 3.0;
  settings.points_per_fwhm = 5.0;
  std::string message;
  ASSERT_TRUE(use_cw_preset(settings, Radiation::lab_xray, 2, message)) << message;
  SimulatedRefinement truth;
  ASSERT_TRUE(simulate_refinement(settings, truth, message)) << message;
  powder::PowderPattern pattern;
  pattern.x = truth.abscissa;
  pattern.y = truth.observed;
  CwHistogramSetup setup;
  // The fit gets the true wavelengths and profile; only the zero point and the asymmetry term are
  // then set wrong.
  setup.instrument = settings.cw.instrument;
  setup.instrument.setup.zero = 0.0;  // truth −3.5 centidegrees
  setup.profile = settings.cw.profile;
  setup.profile.terms[6] = 2.0;       // asym: truth 4.95499
  // Uses the first and last peak as the limits, which needs the peaks in order of rising angle.
  // The margin of 0.05° keeps both peak positions inside the range.
  setup.range_low = truth.cw_peaks.front().two_theta1 - 0.05;
  setup.range_high = truth.cw_peaks.back().two_theta1 + 0.05;
  PhaseCell phase{truth.group->cell, "P n m a"};
  RawFitResult fit;
  ASSERT_TRUE(fit_raw_pattern(pattern, setup, phase, RawFitSettings{}, fit, message)) << message;
  EXPECT_NEAR(fit.zero, -3.5, 0.1);  // a thousandth of a degree
  // The fit reports an axial ratio and not the asymmetry term, so the true term goes through the
  // same conversion before the comparison, with 5% allowed.
  EXPECT_NEAR(fit.axial, powder::axial_ratio_of_asym(4.95499), 0.05 * powder::axial_ratio_of_asym(4.95499));
  EXPECT_LT(fit.reduced_chi_squared, 1.25);
  // Against the simulator's own fit, which knows the background and the profile: the
  // same areas to well within their uncertainties wherever a reflection has an area
  // of its own. The extinction-free group lists every simulated reflection (and any
  // just beyond the simulated d-range, which have none).
  std::map<Miller, size_t> simulated;
  // Maps h k l to its index in the simulated list, since the fitted list has its own length and
  // order. The index also serves fitted_f_squared, which runs parallel to the reflections.
  for (size_t i = 0; i < truth.reflections.size(); ++i) simulated[truth.reflections[i].hkl] = i;
  std::map<size_t, int> group_size;
  // Counts the members of each group in a pass of its own, because the loop below must know the
  // full size before it can tell whether a reflection has an area to itself.
  for (const FittedReflection& r : fit.reflections) ++group_size[r.group];
  size_t found = 0;
  int compared = 0, absent = 0;
  double difference_z2 = 0.0, absent_z2 = 0.0;
  for (const FittedReflection& r : fit.reflections) {
    if (!simulated.count(r.hkl)) continue;
    // Counted before the overlap test, so that reflections sharing an area still count towards the
    // completeness check after the loop.
    ++found;
    const size_t i = simulated[r.hkl];
    if (group_size[r.group] > 1) continue;
    // Listed |F|² are 100·area/(multiplicity·Lp): the simulator's scale times 100.
    const double z = (r.f_squared - 100.0 * truth.area_scale * truth.fitted_f_squared[i]) / r.f_squared_sigma;
    EXPECT_LT(std::fabs(z), 3.5) << r.hkl[0] << " " << r.hkl[1] << " " << r.hkl[2];
    difference_z2 += z * z;
    ++compared;
    // Treated as zero with a small threshold, as rounding in the structure factor sum can leave a
    // forbidden reflection slightly above 0.
    if (truth.reflections[i].f_squared < 1e-20) {
      absent_z2 += (r.f_squared / r.f_squared_sigma) * (r.f_squared / r.f_squared_sigma);
      ++absent;
    }
  }
  EXPECT_EQ(found, truth.reflections.size());
  // Besides asking for a meaningful sample, these two assertions keep the divisions below from
  // dividing by zero.
  ASSERT_GT(compared, 100);
  ASSERT_GT(absent, 10);
  // Both fits work on the same noisy counts, so much of their error is shared and the differences
  // should stay below one standard uncertainty.
  EXPECT_LT(std::sqrt(difference_z2 / compared), 1.0);
  EXPECT_LT(std::sqrt(absent_z2 / absent), 1.6);  // absent ones scatter about 0 by their uncertainties
}

RawFitResult lead_sulphate_fit() {
  std::vector<std::string> records;
  CwHistogramSetup setup;
  PhaseCell phase;
  RawFitResult fit;
  std::string message;
  const powder::PowderPattern pattern =
      powder::read_pattern_file((example / "PBSO4.XRA").string(), powder::Abscissa::two_theta_degrees);
  // The order matters: each call fills what a later one needs, and && stops at the first failure,
  // so the message printed belongs to that step. EXPECT is used because ASSERT cannot return from
  // a function with a result; the caller's check on the list size stops a test whose fit failed.
  EXPECT_TRUE(read_experiment_records((example / "PBSO4X.EXP").string(), records, message) &&
              read_cw_histogram(records, 1, setup, message) && read_phase_cell(records, phase, message) &&
              fit_raw_pattern(pattern, setup, phase, RawFitSettings{}, fit, message))
      << message;
  return fit;
}

// P n m a: 0kl with k + l odd, hk0 with h odd, and the odd axial reflections are absent.
bool absent_in_pnma(const Miller& m) {
  const int h = m[0], k = m[1], l = m[2];
  // Comparing the remainder with != 0 also works for negative indices, where -1 % 2 is -1. For 0 1
  // 0 the first clause gives k + l = 1, so it is absent; 1 0 1 meets no clause and is allowed.
  return (h == 0 && (k + l) % 2 != 0) || (l == 0 && h % 2 != 0) || (h == 0 && l == 0 && k % 2 != 0) ||
         (h == 0 && k == 0 && l % 2 != 0);
}

TEST(RawFit, TheMeasuredLeadSulphatePatternGivesNoIntensityWhereTheTrueGroupHasNone) {
  const RawFitResult fit = lead_sulphate_fit();
  ASSERT_EQ(fit.reflections.size(), 443u);
  for (const FittedReflection& r : fit.reflections) {
    EXPECT_GE(r.peak.two_theta1, 10.0);
    EXPECT_LE(r.peak.two_theta1, 159.97501);
  }
  EXPECT_LT(fit.rwp, 0.08);
  EXPECT_NEAR(fit.zero, 0.0, 1.0);       // centidegrees: the file's shft carries the displacement
  EXPECT_GT(fit.axial, 0.02);            // the asymmetry the peaks of the low angles show
  EXPECT_LT(fit.axial, 0.035);
  std::map<size_t, int> group_size;
  for (const FittedReflection& r : fit.reflections) ++group_size[r.group];
  double z_sum = 0.0, z2_sum = 0.0;
  int absent = 0;
  for (const FittedReflection& r : fit.reflections) {
    const double z = r.f_squared / r.f_squared_sigma;
    // From the cell, 0 1 0 lies at d = 5.400 Å and 1 0 1 at 5.381 Å, so their peaks overlap
    // heavily. The two checks together show that the intensity went to the allowed reflection and
    // not to its forbidden neighbour.
    if (r.hkl == Miller{0, 1, 0}) {
      EXPECT_LT(std::fabs(z), 3.0);  // 0.06° below the stronger 1 0 1
    }
    if (r.hkl == Miller{1, 0, 1}) {
      EXPECT_GT(z, 10.0);
    }
    // A forbidden reflection that shares its group with others is left out, since its value would
    // reflect their intensity too.
    if (absent_in_pnma(r.hkl) && group_size[r.group] == 1) {
      ++absent;
      z_sum += z;
      z2_sum += z * z;
    }
  }
  // The reflections P n m a forbids, each with an area of its own, scatter about 0 by
  // their counting uncertainties widened by the misfit (√χ²ν).
  ASSERT_GT(absent, 40);
  // The mean catches a bias to one side, such as intensity leaking in from neighbours, while the
  // root mean square below catches scatter of either sign. With a reduced χ² of 2.25 the second
  // limit would be 2 · 1.5 = 3.
  EXPECT_LT(std::fabs(z_sum / absent), 1.0);
  EXPECT_LT(std::sqrt(z2_sum / absent), 2.0 * std::sqrt(fit.reduced_chi_squared));
}

// Equal bytes mean that the listings may hold nothing that varies between runs, such as a time or
// the output folder. A change that moves a printed digit of the fit also needs the bundled files
// made again.
TEST(RawFit, RegeneratingTheBundledLeadSulphateListingsGivesTheSameBytes) {
  TemporaryDirectory folder;
  ProcessResult r = run_process({.program = VANTREL_SIMULATE,
                                 .arguments = {"--fit-raw", (example / "PBSO4X.EXP").string(),
                                               (example / "PBSO4.XRA").string(), "--out", "."},
                                 .working_directory = folder.path});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("443 reflections"), std::string::npos) << r.out;
  for (const char* name : {"PBSO4X_hstdmp_1.lst", "PBSO4X_reflist_1.lst", "PBSO4X_fit.txt"}) {
    const std::string bundled = read_file(example / name);
    // Without this check, an empty bundled file would match an empty output and the comparison
    // would pass.
    ASSERT_FALSE(bundled.empty()) << name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not two whole
    // listings.
    EXPECT_TRUE(read_file(folder.path / name) == bundled) << name << " differs from the bundled one";
  }
}

TEST(RawFit, TheStandInsServeTheMeasuredPattern) {
  TemporaryDirectory work;
  for (const char* name : {"PBSO4X.EXP", "PBSO4X_hstdmp_1.lst", "PBSO4X_reflist_1.lst"})
    std::filesystem::copy_file(example / name, work.path / name);
  struct Listing {
    const char* program;
    const char* answers;
    const char* prepared;
  };
  // Both programs write PBSO4X.LST in the same folder, so each result must be compared before the
  // next program runs. The answers go to standard input, one to a line.
  for (const Listing& l : {Listing{"hstdmp", "L\n1\n0\n", "PBSO4X_hstdmp_1.lst"},
                           Listing{"reflist", "1\nM\n0\n", "PBSO4X_reflist_1.lst"}}) {
    ProcessResult r = run_process({.program = std::string(GSAS_STANDIN_DIR) + "/" + l.program,
                                   .arguments = {"PBSO4X"},
                                   .working_directory = work.path,
                                   .standard_input = l.answers});
    EXPECT_EQ(r.exit_status, 0) << l.program << r.err;
    EXPECT_TRUE(read_file(work.path / "PBSO4X.LST") == read_file(example / l.prepared)) << l.program;
  }
}

TEST(RawFit, TheCommandLineRefusesWhatItCannotFit) {
  TemporaryDirectory folder;
  write_file(folder.path / "TOF.EXP", read_file(std::filesystem::path(VANTREL_SOURCE_DIR) / "examples" /
                                                "tof_orthorhombic" / "PBCA.EXP"));
  const std::string lead_sulphate = read_file(example / "PBSO4X.EXP");
  // The new edge keeps the field width, so the other cell values stay in their columns. The 0.782
  // Å in the expected message is λ/(2 sin θ) at the upper range limit: 1.5405/(2 sin 79.99°).
  write_file(folder.path / "BIG.EXP", replaced(lead_sulphate, "CRS1  ABC     8.482371", "CRS1  ABC   900.000000"));
  // 160,000 points from 10° in steps of 0.0009°, all in the data range.
  std::string fine = "a title\nBANK 1 160000 16000 CONST 1000 0.09 0 0 STD\n";
  for (int r = 0; r < 16000; ++r) fine += "     100     100     100     100     100     100     100     100     100     100\n";
  write_file(folder.path / "FINE.XRA", fine);
  write_file(folder.path / "JUNK.XRA", "a title\nBANK 1 3 1 CONST 1000 2.5 0 0 STD\n     179    -147     165\n");
  write_file(folder.path / "NOGROUP.EXP", replaced(lead_sulphate, "CRS1  SG SYM  P n m a", "CRS1  SG SYM  P q r s"));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string exp = (example / "PBSO4X.EXP").string(), raw = (example / "PBSO4.XRA").string();
  // Bare file names resolve against the temporary working folder, while the bundled files are
  // passed by full path.
  const std::vector<Case> cases = {
      {{"--fit-raw", exp}, "--fit-raw needs an experiment file and a raw pattern"},
      {{"--fit-raw", exp, raw}, "missing --out"},
      {{"--fit-raw", exp, "nothing.raw", "--out", "x"}, "nothing.raw: found no file that can be opened"},
      {{"--fit-raw", exp, "JUNK.XRA", "--out", "x"}, "JUNK.XRA, line 3: found the count"},
      {{"--fit-raw", "NOGROUP.EXP", raw, "--out", "x"}, "space group \"P q r s\" of the experiment file is not in gemmi's tables"},
      {{"--fit-raw", "TOF.EXP", raw, "--out", "x"}, "histogram 1 is of type \"PNT\""},
      {{"--fit-raw", exp, raw, "--out", "x", "--histogram", "2"}, "has no histogram 2"},
      {{"--fit-raw", exp, raw, "--out", "x", "--background-terms", "0"}, "--background-terms needs a whole number"},
      {{"--fit-raw", "BIG.EXP", raw, "--out", "x"}, "a cell edge of 900.000000 Å down to d = 0.782"},
      {{"--fit-raw", exp, "FINE.XRA", "--out", "x"}, "160000 points of the pattern lie in the data range; the fit takes 2 to 150000"},
  };
  for (const Case& c : cases) {
    ProcessResult r = run_process({.program = VANTREL_SIMULATE, .arguments = c.args, .working_directory = folder.path});
    EXPECT_EQ(r.exit_status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refusal must come before the output folder is created. The cases share one working folder,
    // so an "x" left by one would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x"));
  }
}
}  // namespace
