// The GSAS interface as a whole process: answers on standard input, the GSAS stand-ins
// as the GSAS directory, and the console text, scratch files, side files and the
// gathered dataset checked afterwards.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "powder/back_to_back_exponential.h"
#include "support/fortran_output.h"
#include "support/peak_shape.h"
#include "gsas_test_support.h"
#include "process_runner.h"
#include "powder_test_support.h"

namespace {

const std::string standin_directory = GSAS_STANDIN_DIR;
const std::string driver = GATHER_TEST_DRIVER;

// A time-of-flight experiment whose histogram 2 has peak shape 2; the data range is
// in microseconds, the unit of the abscissa once the listed milliseconds are × 1000.
std::vector<std::string> tof_cards(int peak_shape = 2) {
  // The first number of "HAP1 2PRCF" is the peak shape and the second announces 12 profile terms,
  // which follow four to a card: terms 1 to 4 are 1, 2, 3, 4, terms 5 to 8 are 120, 45, 2, 5, and
  // terms 9 to 12 are 1.5, 0.25, 0, 0. The values differ from one another so that a term taken
  // from the wrong place changes the expected peak. A one-digit peak_shape keeps the later columns
  // of its card where they are.
  return {
      " EXPR  HTYP1  PNT  PNT",
      " EXPR  NATYP    1",
      " EXPR  NHST     2",
      " EXPR ATYP 1  AL",
      " AFAC AL     6.4202 3.0387 1.9002  .7426 1.593631.5472 1.964685.0886 1.1151 RHF",
      "CRS1  CELVOL   254.580      .006",
      "HAP1 1PRCF      1   12",
      "HAP1 2PRCF      " + std::to_string(peak_shape) + "   12    .01000    0NNNNNYNY",
      "HAP1 2PRCF 1    .100000E+01    .200000E+01    .300000E+01    .400000E+01",
      "HAP1 2PRCF 2    .120000E+03    .450000E+02    .200000E+01    .500000E+01",
      "HAP1 2PRCF 3    .150000E+01    .250000E+00    .000000E+00    .000000E+00",
      "HST  2 ICONS   5073.42     -1.73      5.11",
      "HST  2 TRNGE   5000.0  23993.68",
      "HST  2BNKPAR    1.2495   90.000      25.0",
      "HST  2HSCALE     1.0116        Y    0",
  };
}

// The same cards with another histogram count, the types of the histograms past the
// second taken from the first.
std::vector<std::string> with_histogram_count(std::vector<std::string> cards, int count) {
  // rfind with start position 0 can match at the start of the card alone, so it serves as a prefix
  // test. The four blanks put a two-digit count such as 12 into the same last column as the single
  // 2 of tof_cards.
  for (std::string& card : cards)
    if (card.rfind(" EXPR  NHST", 0) == 0) card = " EXPR  NHST    " + std::to_string(count);
  return cards;
}

// Abscissae are in milliseconds. Against the card range of 5000.0 to 23993.68 microseconds the
// first point, 4999, lies just below the lower limit, the second sits exactly on it, and the last,
// 30000, lies above the upper one, so both ends of the range are exercised.
const std::vector<DumpPoint> tof_points = {{1, 4.999, 40.0}, {2, 5.0, 20.0}, {3, 12.0, 30.0}, {4, 30.0, 5.0}};
// Each row holds the number, h k l, the two factors of the intensity and the d spacing among its
// values. The products expected back are 6.0 × 100 = 600, 12.0 × 0.5 = 6 and 2.0 × 7.25 = 14.5,
// for d = 2.5, 1.25 and 0.8. The index -10 checks a negative number of two digits.
const std::vector<ListedReflection> tof_reflections = {
    {1, 1, 1, 0, 6.0, 0, 2.5, 100.0}, {2, 2, 0, 0, 12.0, 1, 1.25, 0.5}, {3, -10, 3, 1, 2.0, 0, 0.8, 7.25}};

// Position and fwhm are in the units of the dataset: microseconds for time of flight, millidegrees
// of 2θ for constant wavelength. position2 and ratio2 describe the second line of a doublet and
// are expected to be 0 for a single wavelength.
struct GatheredReflection {
  int h, k, l;
  float intensity, position, fwhm, lorentz, position2, ratio2;
  PeakShape shape;
};

// The dataset as the test driver wrote it.
struct Gathered {
  std::vector<std::pair<float, float>> points;
  std::vector<GatheredReflection> reflections;
  int point_capacity = 0;  // the room the dataset had at the end
  int reflection_capacity = 0;
  // Starts at -1 because the tests expect 0: a dump that breaks off before its last number leaves
  // -1 here and fails the check instead of passing unnoticed.
  int nonzero_past_counts = -1;
};

// The dump is read as words separated by blanks, in a fixed order: a label and the point count, a
// label and the point room, the points, the same two pairs for the reflections, the reflections
// themselves, and last four words before the count of nonzero values past the used part. A change
// in what the driver writes has to be matched here, since the labels are skipped without being
// compared.
Gathered read_gathered(const std::string& path) {
  Gathered g;
  std::istringstream in(read_file(path));
  std::string word;
  int n = 0;
  in >> word >> n >> word >> g.point_capacity;
  for (int i = 0; i < n; ++i) {
    // Numbers are taken as text and converted with strtof, which rounds straight to the nearest
    // float. The tests compare several of these with EXPECT_EQ, so a detour through another
    // precision could matter. strtof also accepts inf, nan and hexadecimal notation, which stream
    // extraction into a float need not.
    std::string x, y;
    in >> x >> y;
    g.points.emplace_back(std::strtof(x.c_str(), nullptr), std::strtof(y.c_str(), nullptr));
  }
  in >> word >> n >> word >> g.reflection_capacity;
  for (int i = 0; i < n; ++i) {
    GatheredReflection r{};
    std::string v[6];
    in >> r.h >> r.k >> r.l >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
    r.intensity = std::strtof(v[0].c_str(), nullptr);
    r.position = std::strtof(v[1].c_str(), nullptr);
    r.fwhm = std::strtof(v[2].c_str(), nullptr);
    r.lorentz = std::strtof(v[3].c_str(), nullptr);
    r.position2 = std::strtof(v[4].c_str(), nullptr);
    r.ratio2 = std::strtof(v[5].c_str(), nullptr);
    int family = -1;
    // A reference into r, so the four extractions below fill the shape in place. They have to
    // happen before push_back copies r into the result.
    powder::BackToBackPeak& e = r.shape.exponentials;
    in >> family >> r.shape.eta >> r.shape.s_over_l >> r.shape.h_over_l >> e.alpha >> e.beta >> e.sigma2 >> e.gamma;
    r.shape.family = static_cast<PeakShapeFamily>(family);
    g.reflections.push_back(r);
  }
  in >> word >> word >> word >> word >> g.nonzero_past_counts;
  return g;
}

// googletest builds a new fixture object for each test, so the tests do not see one another's
// files. Within one test, repeated calls of run share the directory, and a later run meets the
// files an earlier one left unless the test swaps the path.
struct GatherRun : testing::Test {
  TemporaryDirectory directory;

  void prepare_listings(const std::string& name, int histogram, const std::vector<DumpPoint>& points,
                        const std::vector<ListedReflection>& reflections) {
    write_file(directory.file(name + "_hstdmp_" + std::to_string(histogram) + ".lst"),
               histogram_dump_listing(points));
    write_file(directory.file(name + "_reflist_" + std::to_string(histogram) + ".lst"),
               reflection_list_listing(reflections));
  }
  void write_experiment(const std::string& name, const std::vector<std::string>& cards) {
    // The cards end in CR LF, so each experiment written through this helper also checks that a
    // carriage return does not end up in the last value of a card.
    write_file(directory.file(name + ".EXP"), joined_lines(cards, "\r\n"));
  }
  // The arguments are the command line of the driver: first the GSAS directory, then optionally
  // "gaussian" for the Gaussian profiles. The answers hold one reply per line, the experiment name
  // before the histogram number. The driver works in the fixture's directory, so relative file
  // names end up there.
  ConsoleRun run(const std::string& answers, std::vector<std::string> arguments = {standin_directory}) {
    return run_console(driver, arguments, directory.path, answers);
  }
  std::string file(const std::string& name) { return read_file(directory.file(name)); }
  bool exists(const std::string& name) { return std::filesystem::exists(directory.file(name)); }
};

// How the console of a run begins, up to the status of the two final renames.
std::string dialogue_text(const std::string& renamed_status) {
  // renamed_status is printed twice, once for each rename, and both lines are expected to agree:
  // "0" when the user already had a .LST file to be moved and "1" when there was none. The
  // directory is shown with a slash added at its end, which standin_directory itself does not
  // bring.
  return " The gsas directory is " + standin_directory +
         "/\n"
         " Please enter the GSAS filename (no .EXP)\n"
         " Please enter the histogram required\n " +
         renamed_status + "\n " + renamed_status + "\n";
}

// The console of a run from the dialogue to the histogram-count line.
std::string console_until_count(int points, int reflections, int histograms) {
  // The status is fixed at "1", so this text fits runs that start without a .LST file. The points
  // are those of the listing, before the data range is applied: tof_points gives 4 here although 3
  // are used later.
  return dialogue_text("1") + " --------------------------------------------->\n Number of points in Bragg profile " +
         std::to_string(points) + "\n\n --------------------------------------------->\n Number of reflections is " +
         std::to_string(reflections) + "\n\n There are " + std::to_string(histograms) +
         " histograms in this file\n\n";
}

// The basic successful run. The console text is compared as a whole with EXPECT_EQ, so an
// additional line, a missing one or a changed order fails the test, unlike the later tests that
// search for a part of the text.
TEST_F(GatherRun, TimeOfFlightPeakShapeTwo) {
  prepare_listings("tofrun", 2, tof_points, tof_reflections);
  write_experiment("tofrun", tof_cards());
  const ConsoleRun result = run("tofrun\n2\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(result.output, console_until_count(4, 3, 2) +
                               " Min and max x are 5000.0 23993.68\n"
                               " 4 points in the histogram\n"
                               " 3 points used\n"
                               " Radation type PNT\n"
                               " You are using GSAS TOF peakshape 2\n"
                               " Time-of-flight neutron data (PNT), GSAS profile type 2: DIFC 5073.42, DIFA -1.73, "
                               "ZERO 5.11 microseconds, bank at 2theta 90.0 degrees\n"
                               " Peak profiles: the symmetric pseudo-Voigt of the sig and gam terms (type 2's moderator "
                               "terms are not used)\n"
                               " End of vantrel subroutine\n");

  // The histogram file was missing, so powpref and genles ran first.
  EXPECT_EQ(file("standin_calls.log"), "powpref tofrun\ngenles tofrun\nhstdmp tofrun\nreflist tofrun\n");
  // The file extension holds the histogram number with two digits: 2 becomes P02. Its presence at
  // the end shows that the programs for preparing it were run, since the test did not write it.
  EXPECT_TRUE(exists("tofrun.P02"));
  // The last answers reached reflist; no scratch file is left behind.
  EXPECT_EQ(file("standin_answers.txt"), " 2\nM\n 0\n");
  for (const char* scratch : {"get_bragg_tempy.temp", "get_bragg_tempy.hst", "get_bragg_tempy.ref", "get_bragg_tempy.keep"})
    EXPECT_FALSE(exists(scratch)) << scratch;
  EXPECT_FALSE(exists("tofrun.LST"));
  EXPECT_FALSE(exists("tofrun.xray"));
  EXPECT_FALSE(exists("tofrun.inst"));

  // Points from 5000 on are used; 4999 is not, and the high end limits nothing.
  EXPECT_EQ(file("tofrun.bragg"), " 3 2 1.0116 254.58\n"
                                  "Time I(obs) tofrun                                  \n"
                                  " 5000.0 20.0\n"
                                  " 12000.0 30.0\n"
                                  " 30000.0 5.0\n");

  // The dataset is expected to hold the full listing of four points, including the one at 4999
  // that .bragg leaves out. The data range therefore restricts the side file and not the gathered
  // points.
  const Gathered g = read_gathered(directory.file("gathered_dataset.txt"));
  ASSERT_EQ(g.points.size(), 4u);
  // An exact comparison: both factors are floats, so the program has to round 4.999 to single
  // precision before multiplying by 1000. Doing the product in double precision could end in a
  // neighbouring float.
  EXPECT_EQ(g.points[0].first, 4.999f * 1000.0f);
  EXPECT_EQ(g.points[0].second, 40.0f);
  EXPECT_EQ(g.points[3].first, 30000.0f);
  ASSERT_EQ(g.reflections.size(), 3u);
  EXPECT_EQ(g.reflections[2].h, -10);
  EXPECT_EQ(g.reflections[2].k, 3);
  EXPECT_EQ(g.reflections[2].l, 1);
  for (size_t i = 0; i < 3; ++i) {
    const ListedReflection& listed = tof_reflections[i];
    const GatheredReflection& r = g.reflections[i];
    const double d = listed.d;
    // Each factor is rounded to float before the product, in step with the program, which makes
    // exact equality possible. For the first reflection this is 6.0 × 100 = 600.
    EXPECT_EQ(r.intensity, static_cast<float>(listed.r3) * static_cast<float>(listed.r1));
    // The position is DIFA·d² + DIFC·d + ZERO. For d = 2.5 that is -1.73 × 6.25 + 5073.42 × 2.5 +
    // 5.11 = -10.8125 + 12683.55 + 5.11 = 12677.8475 microseconds. The relative tolerance of 2e-6
    // covers a few roundings in single precision.
    EXPECT_NEAR(r.position, -1.73 * d * d + 5073.42 * d + 5.11, 2e-6 * r.position);
    // The arguments after d are profile terms 5 to 10 of tof_cards. Terms 1 to 4 are absent on
    // purpose, since the console text of this type says that the moderator terms are not used.
    const ReferenceTch voigt = reference_tof_voigt(d, 120.0, 45.0, 2.0, 5.0, 1.5, 0.25);
    EXPECT_NEAR(r.fwhm, voigt.fwhm, 2e-6 * r.fwhm);
    // The factor is d⁴·sin θ, with θ half of the bank angle of 90 degrees, hence sin 45° = √0.5.
    // For d = 2.5 it gives 39.0625 × 0.70711, about 27.62.
    EXPECT_NEAR(r.lorentz, std::pow(d, 4) * std::sqrt(0.5), 2e-6 * r.lorentz);  // bank at 90°
    // The pseudo-Voigt of the Lorentzian width gam-0 + gam-1·d + gam-2·d².
    EXPECT_EQ(r.shape.family, PeakShapeFamily::tof_pseudo_voigt);
    EXPECT_NEAR(r.shape.eta, voigt.eta, 1e-6) << i;
  }
  EXPECT_EQ(g.nonzero_past_counts, 0);
}

TEST_F(GatherRun, ExistingHistogramFileAndListingAreKept) {
  prepare_listings("tofrun", 2, tof_points, tof_reflections);
  write_experiment("tofrun", tof_cards());
  write_file(directory.file("tofrun.P02"), "histogram file\n");
  write_file(directory.file("tofrun.LST"), "the user's own listing\n");
  // The blank before the 2 is deliberate: a reply may be indented and still counts as histogram 2.
  const ConsoleRun result = run("tofrun\n 2\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(result.output.substr(0, dialogue_text("0").size()), dialogue_text("0"));
  EXPECT_EQ(file("standin_calls.log"), "hstdmp tofrun\nreflist tofrun\n");
  EXPECT_EQ(file("tofrun.LST"), "the user's own listing\n");
  EXPECT_FALSE(exists("get_bragg_tempy.keep"));
  EXPECT_FALSE(exists("get_bragg_tempy.hst"));
}

// An empty reflection list is valid input and not an error: the run exits with 0, still reports
// the instrument and the profile, and gathers a dataset without reflections.
TEST_F(GatherRun, NoReflectionsStillEndsTheSubroutine) {
  prepare_listings("tofrun", 2, tof_points, {});
  write_experiment("tofrun", tof_cards());
  const ConsoleRun result = run("tofrun\n2\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find(" Number of reflections is 0\n"), std::string::npos);
  EXPECT_NE(result.output.find(" You are using GSAS TOF peakshape 2\n Time-of-flight neutron data (PNT), GSAS profile "
                               "type 2: DIFC 5073.42, DIFA -1.73, ZERO 5.11 microseconds, bank at 2theta 90.0 degrees\n"
                               " Peak profiles: the symmetric pseudo-Voigt of the sig and gam terms (type 2's moderator "
                               "terms are not used)\n"
                               " End of vantrel subroutine\n"),
            std::string::npos);
  EXPECT_TRUE(read_gathered(directory.file("gathered_dataset.txt")).reflections.empty());
}

// The back-to-back exponential peak of each time-of-flight type, written out from the
// meaning of its terms, for the terms 1, 2, 3, 4, 120, 45, 2, 5, 1.5, 0.25 of tof_cards.
powder::BackToBackPeak expected_exponentials(int type, double d) {
  // The terms use d² and d⁴. The switch is called for types 1, 3, 4 and 5; type 2 has its own test
  // because it gives a pseudo-Voigt and no exponentials, and it would end in the default branch
  // here.
  const double d2 = d * d, d4 = d2 * d2;
  switch (type) {
    case 1:  // alp-0 alp-1 bet-0 bet-1 sig-0 sig-1 sig-2
      // The order is alpha, beta, sigma2, gamma. For d = 2.5: alpha = 1 + 2/2.5 = 1.8 and beta = 3
      // + 4/39.0625 = 3.1024. Gamma is 0 because this type has no Lorentzian term, so its peak is
      // reported as convolved with a Gaussian.
      return {1.0 + 2.0 / d, 3.0 + 4.0 / d4, 120.0 + 45.0 * d2 + 2.0 * d4, 0.0};
    case 4:  // alp bet-0 bet-1 sig-1 sig-2 gam-2
      // This type has no constant part in either width: both grow from zero with d. For d = 2.5,
      // sigma2 = 4 × 6.25 + 120 × 39.0625 = 4712.5 and gamma = 45 × 6.25 = 281.25. Profile terms 7
      // to 10 do not enter and are expected in the report of terms left out.
      return {1.0 / d, 2.0 + 3.0 / d4, 4.0 * d2 + 120.0 * d4, 45.0 * d2};
    default:  // 3 and 5: alp bet-0 bet-1 sig-0 sig-1 sig-2 gam-0 gam-1 gam-2
      // For d = 2.5: alpha = 0.4, beta = 2 + 3/39.0625 = 2.0768, sigma2 = 4 + 750 + 1757.8125 =
      // 2511.8125 and gamma = 2 + 12.5 + 9.375 = 23.875. Nine terms are used here, which leaves
      // the tenth, 0.25, to be reported as not modelled.
      return {1.0 / d, 2.0 + 3.0 / d4, 4.0 + 120.0 * d2 + 45.0 * d4, 2.0 + 5.0 * d + 1.5 * d2};
  }
}

// The cards keep the same twelve numbers for each type while the meaning of the numbers changes
// with the type. One set of cards therefore shows whether the front end assigns the terms by type,
// both in the peaks and in the names of the terms it reports as left out.
TEST_F(GatherRun, EveryOtherTimeOfFlightTypeGivesBackToBackPeaks) {
  struct Case {
    int shape;
    const char* unmodelled;       // the report of the terms left out
    const char* profile_listing;  // "" when none is written
  };
  const Case cases[] = {
      {1,
       " Not modelled, left out of the peaks: rstr (profile term 8) = 5.0\n"
       " Not modelled, left out of the peaks: rsta (profile term 9) = 1.5\n"
       " Not modelled, left out of the peaks: rsca (profile term 10) = 0.25\n",
       "0.100000E+01  0.200000E+01  0.300000E+01  0.400000E+01\n"
       "0.120000E+03  0.450000E+02  0.200000E+01\n"
       "0.500000E+01\n"},
      {3, " Not modelled, left out of the peaks: gsf (profile term 10) = 0.25\n",
       "0.100000E+01  0.200000E+01  0.300000E+01\n"
       "0.400000E+01  0.120000E+03  0.450000E+02\n"
       "0.200000E+01  0.500000E+01  0.150000E+01  0.250000E+00  0.000000E+00\n"},
      {4,
       " Not modelled, left out of the peaks: g2ec (profile term 7) = 2.0\n"
       " Not modelled, left out of the peaks: gsf (profile term 8) = 5.0\n"
       " Not modelled, left out of the peaks: rstr (profile term 9) = 1.5\n"
       " Not modelled, left out of the peaks: rsta (profile term 10) = 0.25\n",
       ""},
      {5, " Not modelled, left out of the peaks: gsf (profile term 10) = 0.25\n", ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory own;
    // The helpers of the fixture work through directory.path, so swapping the path redirects them
    // without changing their calls. The swap at the end of the loop body gives the path back
    // before own is destroyed. If an ASSERT returns early, each path still belongs to exactly one
    // of the two objects.
    directory.path.swap(own.path);  // a fresh working directory per case
    prepare_listings("tofrun", 2, tof_points, tof_reflections);
    write_experiment("tofrun", tof_cards(c.shape));
    const ConsoleRun result = run("tofrun\n2\n");
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The start of the console is the same for each type and is covered by the first test, so the
    // end alone is compared here. It runs without a gap from the radiation type to the last line,
    // which means a further report line in between would fail.
    const std::string tail = " Radation type PNT\n Time-of-flight neutron data (PNT), GSAS profile type " +
                             std::to_string(c.shape) +
                             ": DIFC 5073.42, DIFA -1.73, ZERO 5.11 microseconds, bank at 2theta 90.0 degrees\n"
                             " Peak profiles: back-to-back exponentials convolved with a " +
                             (c.shape == 1 ? "Gaussian" : "pseudo-Voigt") + "\n" + c.unmodelled +
                             " End of vantrel subroutine\n";
    ASSERT_GE(result.output.size(), tail.size());
    EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail) << c.shape;
    // A missing .profile is treated as empty text, which lets types 4 and 5, with no such file
    // expected, share the comparison with types 1 and 3.
    EXPECT_EQ(exists("tofrun.profile") ? file("tofrun.profile") : "", c.profile_listing) << c.shape;
    const Gathered g = read_gathered(directory.file("gathered_dataset.txt"));
    ASSERT_EQ(g.reflections.size(), tof_reflections.size());
    for (size_t i = 0; i < tof_reflections.size(); ++i) {
      const GatheredReflection& r = g.reflections[i];
      const double d = tof_reflections[i].d;
      EXPECT_NEAR(r.position, -1.73 * d * d + 5073.42 * d + 5.11, 2e-6 * r.position);
      const powder::BackToBackPeak expected = expected_exponentials(c.shape, d);
      // The width of this peak has no simple closed form, so it is taken from the library function
      // for the expected rates and widths. The comparison therefore depends on the front end
      // passing the right terms, and the four checks of the exponentials below name the one that
      // differs.
      const double fwhm = powder::back_to_back_fwhm(expected);
      EXPECT_NEAR(r.fwhm, fwhm, 1e-6 * fwhm) << c.shape << " d = " << d;
      // The real profile's rates and widths, as the terms mean them.
      EXPECT_EQ(r.shape.family, PeakShapeFamily::tof_back_to_back);
      EXPECT_NEAR(r.shape.exponentials.alpha, expected.alpha, 1e-6 * expected.alpha) << c.shape;
      EXPECT_NEAR(r.shape.exponentials.beta, expected.beta, 1e-6 * expected.beta) << c.shape;
      EXPECT_NEAR(r.shape.exponentials.sigma2, expected.sigma2, 1e-6 * expected.sigma2) << c.shape;
      // The extra 1e-12 is for type 1: its expected gamma is 0, so the relative part of the
      // tolerance vanishes and some absolute room has to remain.
      EXPECT_NEAR(r.shape.exponentials.gamma, expected.gamma, 1e-6 * expected.gamma + 1e-12) << c.shape;
      EXPECT_NEAR(r.lorentz, std::pow(d, 4) * std::sqrt(0.5), 2e-6 * r.lorentz);
      EXPECT_EQ(r.ratio2, 0.0f);
    }
    directory.path.swap(own.path);
  }
}

// The constant-wavelength peak of the test experiments, worked out in double precision:
// 2θ in degrees, the shift terms and widths in centidegrees.
struct ExpectedCwPeak {
  // A peak without a second wavelength keeps two_theta2 at 0. eta is the Lorentzian share of the
  // pseudo-Voigt and lp the Lorentz and polarisation factor, neither of which has a unit.
  double two_theta1, two_theta2, fwhm, eta, lp;
};

// Pass lambda2 = 0 for a single line. The first wavelength must not exceed 2d, nor the second, or
// asin returns nan; the tightest case in these tests is 1.5443 / (2 × 0.8) = 0.965. The result is
// in degrees and centidegrees, and the callers scale it to the millidegrees of the dataset by 1000
// and 10.
ExpectedCwPeak expected_cw_peak(double lambda1, double lambda2, double d, double gu, double gv, double gw, double gp,
                                double lx, double ly, double trns, double shft, double pola) {
  const double degree = std::acos(-1.0) / 180.0;
  const double bragg = std::asin(lambda1 / (2 * d));
  // Dividing by 100 turns centidegrees into degrees. With the X-ray values λ = 1.5405, d = 2.5,
  // shft = 0.666618 and trns = 0, the Bragg position of about 35.890 degrees moves by -0.0063 to
  // about 35.883.
  const double shift = -shft * std::cos(bragg) / 100 + trns * std::sin(2 * bragg) / 100;
  ExpectedCwPeak e{};
  e.two_theta1 = 2 * bragg / degree + shift;
  // The second line takes the same shift as the first, worked out from the angle of the first
  // wavelength and not from its own.
  if (lambda2 > 0) e.two_theta2 = 2 * std::asin(lambda2 / (2 * d)) / degree + shift;
  // From here on the angle is half of the shifted position, not the Bragg angle above. The widths
  // and the factor lp are compared to about one part in a million, so exchanging the two angles
  // would show.
  const double theta = e.two_theta1 / 2 * degree, t = std::tan(theta), c = std::cos(theta);
  // The bracket is a variance, and √(8·ln 2) turns its root into a full width at half maximum. The
  // Lorentzian width in the next line is a full width already and needs no such factor.
  const double g = std::sqrt(8 * std::log(2.0) * (gu * t * t + gv * t + gw + gp / (c * c)));
  const double l = lx / c + ly * t;
  const ReferenceTch voigt = reference_tch(g, l);
  e.fwhm = voigt.fwhm;
  e.eta = voigt.eta;
  const double c2 = std::cos(2 * theta);
  // pola mixes an unpolarised part with one that falls with cos²2θ. With 0.5 the numerator is 0.5
  // + 0.5·cos²2θ, as in the doublet test; with 0 it is cos²2θ alone, as in the single-wavelength
  // test.
  e.lp = (pola + (1 - pola) * c2 * c2) / (std::sin(theta) * std::sin(theta) * c);
  return e;
}

TEST_F(GatherRun, XrayDoubletWritesFormFactorsAndInstrumentFile) {
  // The listing is in degrees 2θ, the data range too: both become millidegrees.
  const std::vector<DumpPoint> points = {{1, 9.99, 1.0}, {2, 10.0, 2.0}, {3, 150.0, 3.0}};
  // The first point, 9.99 degrees, becomes 9990 millidegrees and lies below the lower limit of
  // 10000, so three points are listed and two are used.
  prepare_listings("xrun", 1, points, tof_reflections);
  write_experiment("xrun", xray_experiment_cards());
  const ConsoleRun result = run("xrun\n1\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(result.output, console_until_count(3, 3, 2) +
                               " 2 atom types found\n"
                               " The xray form factor coefficients are:\n"
                               " ZN   14.0743  3.2655  7.0318  0.2333  5.1652 10.3163  2.4100 58.7097  1.3041\n"
                               "  O    3.0485 13.2771  2.2868  5.7011  1.5463  0.3239  0.8670 32.9089  0.2508\n"
                               " Min and max x are 10000.0 159975.0\n"
                               " 3 points in the histogram\n"
                               " 2 points used\n"
                               " Radation type PXC\n"
                               " Constant-wavelength X-ray data (PXC), GSAS profile type 2: wavelengths 1.5405 and "
                               "1.5443 A (Ka2/Ka1 0.5), zero 0.0 centidegrees, POLA 0.5 with IPOLA 0\n"
                               " Peak profiles: the pseudo-Voigt of the Ka1 and Ka2 lines with the axial divergence "
                               "S/L 0.020794338 and H/L 0.020794338 (from asym)\n"
                               " Not modelled, left out of the peaks: stec (profile term 10) = 0.2\n");
  // In the order of the atom types, not of the form-factor cards.
  EXPECT_EQ(file("xrun.xray"),
            "ZN   14.0743  3.2655  7.0318  0.2333  5.1652 10.3163  2.4100 58.7097  1.3041\n"
            " O    3.0485 13.2771  2.2868  5.7011  1.5463  0.3239  0.8670 32.9089  0.2508\n");
  // The instrument file covers both histograms of the experiment although the run asked for
  // histogram 1: a count of 2, then for each its number, its wavelengths and its coefficients
  // three to a line.
  EXPECT_EQ(file("xrun.inst"),
            " 2\n"
            " 1\n"
            " 1.5405 0.0 1.5443\n"
            "0.200000E+01  -.200000E+01  0.500000E+01\n"
            "0.122031E+01  0.153751E+02  0.000000E+00\n"
            "0.495499E+01  0.666618E+00  0.100000E+00\n"
            " 2\n"
            " 0.7 0.0 0.0\n"
            "0.110000E+01  0.120000E+01  0.130000E+01\n"
            "0.140000E+01  0.150000E+01  0.160000E+01\n"
            "0.170000E+01  0.180000E+01  0.190000E+01\n");
  EXPECT_EQ(file("xrun.bragg"), " 2 1 25.067 47.569\n"
                                "Time I(obs) xrun                                    \n"
                                " 10000.0 2.0\n"
                                " 150000.0 3.0\n");
  const Gathered g = read_gathered(directory.file("gathered_dataset.txt"));
  ASSERT_EQ(g.reflections.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const GatheredReflection& r = g.reflections[i];
    const ExpectedCwPeak e =
        expected_cw_peak(1.5405, 1.5443, tof_reflections[i].d, 2, -2, 5, 0.1, 1.22031, 15.3751, 0, 0.666618, 0.5);
    EXPECT_NEAR(r.position, e.two_theta1 * 1000, 2e-7 * r.position) << i;  // millidegrees
    EXPECT_NEAR(r.position2, e.two_theta2 * 1000, 2e-7 * r.position2) << i;
    // The Ka2/Ka1 ratio of 0.5 stands for the second line as a whole. The reflection keeps one
    // width and one factor lp, both belonging to the first wavelength.
    EXPECT_EQ(r.ratio2, 0.5f);
    EXPECT_NEAR(r.fwhm, e.fwhm * 10, 1e-6 * r.fwhm) << i;  // centidegrees to millidegrees
    EXPECT_NEAR(r.lorentz, e.lp, 1e-6 * r.lorentz) << i;
    // The pseudo-Voigt of its Lorentzian width LX/cos θ + LY·tan θ, with asym 4.95499
    // read as S/L = H/L = √(asym·π/36000).
    EXPECT_EQ(r.shape.family, PeakShapeFamily::cw_pseudo_voigt);
    EXPECT_NEAR(r.shape.eta, e.eta, 1e-6) << i;
    EXPECT_NEAR(r.shape.s_over_l, std::sqrt(4.95499 * std::acos(-1.0) / 36000), 1e-9);
    EXPECT_EQ(r.shape.h_over_l, r.shape.s_over_l);
  }
  // 6.0 × 100.0 from the first row of tof_reflections. The intensity does not depend on the
  // radiation, so the same product applies as for time of flight.
  EXPECT_EQ(g.reflections[0].intensity, 600.0f);
  // The closing line of the time-of-flight runs must not appear for X-ray data. The comparison of
  // the whole console above implies it, and this check names the difference outright.
  EXPECT_EQ(result.output.find("End of vantrel subroutine"), std::string::npos);
}

// Without a form-factor card for any atom type there is nothing to list: no heading
// on the console, no .xray file, and an earlier one does not stay to pass for this run's.
TEST_F(GatherRun, XrayWithoutFormFactorsWritesNoFormFactorFile) {
  std::vector<std::string> cards;
  for (const std::string& card : xray_experiment_cards())
    if (card.rfind(" AFAC", 0) != 0) cards.push_back(card);
  prepare_listings("xrun", 1, {{1, 10.0, 1.0}, {2, 20.0, 2.0}}, tof_reflections);
  write_experiment("xrun", cards);
  // A leftover from an earlier run under the same name. The run is expected to remove it, since
  // otherwise its coefficients would be taken for those of the present cards.
  write_file(directory.file("xrun.xray"), "form factors of an earlier run\n");
  const ConsoleRun result = run("xrun\n1\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find(" 2 atom types found\n No x-ray form factor card of xrun.EXP belongs to an atom type: "
                               "xrun.xray is not written\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("The xray form factor coefficients are:"), std::string::npos);
  EXPECT_FALSE(exists("xrun.xray"));
  // Missing form factors concern the .xray file alone: the run goes on, exits with 0 and still
  // writes the instrument file.
  EXPECT_TRUE(exists("xrun.inst"));
}

// Histogram 2 has the single wavelength 0.7 and peak shape 3, whose axial divergence stands in its
// own terms S/L and H/L, whereas type 2 derives both from asym. The first run uses the real
// profiles and the second the Gaussian ones, in the same directory.
TEST_F(GatherRun, XraySingleWavelengthTypeThree) {
  prepare_listings("xrun", 2, {{1, 5.0, 1.0}, {2, 150.0, 2.0}}, tof_reflections);
  write_experiment("xrun", xray_experiment_cards(3, 3));
  const ConsoleRun result = run("xrun\n2\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::string tail = " Min and max x are 5000.0 60000.0\n 2 points in the histogram\n 2 points used\n"
                           " Radation type PXC\n"
                           " Constant-wavelength X-ray data (PXC), GSAS profile type 3: wavelength 0.7 A, zero 0.0 "
                           "centidegrees, POLA 0.0 with IPOLA 0\n"
                           " Peak profiles: the pseudo-Voigt of the line with the axial divergence S/L 1.7 and H/L "
                           "1.8\n";
  ASSERT_GE(result.output.size(), tail.size());
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
  // The Gaussian profiles leave the axial divergence out, and say so.
  const ConsoleRun gaussian = run("xrun\n2\n", {standin_directory, "gaussian"});
  ASSERT_EQ(gaussian.exit_status, 0) << gaussian.output;
  // The instrument line and the point counts do not depend on the kind of profile, so they are cut
  // from the first expectation. Where the real profiles describe their peaks, the Gaussian run has
  // to end with the two terms it leaves out.
  const std::string description = tail.substr(0, tail.find(" Peak profiles"));
  const std::string named = " Not modelled, left out of the peaks: S/L (profile term 7) = 1.7\n"
                            " Not modelled, left out of the peaks: H/L (profile term 8) = 1.8\n";
  EXPECT_EQ(gaussian.output.substr(gaussian.output.size() - description.size() - named.size()), description + named);
  EXPECT_NE(result.output.find(" No. of atom types found not the same as no. of types used\n 2 atom types found\n"),
            std::string::npos);
  // Both histograms appear with number and wavelengths but without coefficient lines, unlike in
  // the doublet test.
  EXPECT_EQ(file("xrun.inst"), " 2\n 1\n 1.5405 0.0 1.5443\n 2\n 0.7 0.0 0.0\n");
  // Read after both runs, so the dump is the one that the later, Gaussian run left. Position,
  // width and lp are expected to follow the same formulas for it, and the shape family is not
  // looked at here.
  const Gathered g = read_gathered(directory.file("gathered_dataset.txt"));
  ASSERT_EQ(g.reflections.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Type 3: GU GV GW GP LX LY S/L H/L trns shft = 1.1 ... 2.0; POLA 0.
    const GatheredReflection& r = g.reflections[i];
    // Both shift terms are nonzero here. For d = 2.5, sin θ = 0.14 and 2θ is about 16.096 degrees;
    // shft = 2.0 takes away 0.0198 and trns = 1.9 adds 0.0053, which leaves about 16.081.
    const ExpectedCwPeak e =
        expected_cw_peak(0.7, 0, tof_reflections[i].d, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.9, 2.0, 0.0);
    EXPECT_NEAR(r.position, e.two_theta1 * 1000, 2e-7 * r.position) << i;
    EXPECT_NEAR(r.fwhm, e.fwhm * 10, 1e-6 * r.fwhm) << i;
    EXPECT_NEAR(r.lorentz, e.lp, 1e-6 * r.lorentz) << i;
    EXPECT_EQ(r.ratio2, 0.0f);
    EXPECT_EQ(r.position2, 0.0f);
  }
}

// Uses an experiment file from the GSAS examples in place of cards written for the test. The link
// makes it available under its own name while the side files go to the temporary directory and the
// example folder stays as it was.
TEST_F(GatherRun, RealLeadSulphateExperiment) {
  const std::string folder = gsas_examples_directory();
  ASSERT_EQ(symlink((folder + "/PBSO4X.EXP").c_str(), directory.file("PBSO4X.EXP").c_str()), 0);
  // The two points stand in falling order. The second, 9990 millidegrees, is below the start of
  // the data range, so .bragg is expected to hold one point; the selection cannot rely on the
  // points being sorted.
  prepare_listings("PBSO4X", 1, {{1, 10.0, 100.0}, {2, 9.99, 50.0}}, tof_reflections);
  const ConsoleRun result = run("PBSO4X\n1\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(file("PBSO4X.xray"),
            "PB   31.0617  0.6902 13.0637  2.3576 18.4420  8.6180  5.9696 47.2579 13.4118\n"
            " S    6.9053  1.4679  5.2034 22.2151  1.4379  0.2536  1.5863 56.1720  0.8669\n"
            " O    3.0485 13.2771  2.2868  5.7011  1.5463  0.3239  0.8670 32.9089  0.2508\n");
  EXPECT_NE(result.output.find(" There are 1 histograms in this file\n\n 3 atom types found\n"), std::string::npos);
  // The atom types of this file agree with the number it announces, so the warning seen in the
  // test of peak shape 3 must stay away.
  EXPECT_EQ(result.output.find("No. of atom types found"), std::string::npos);
  // The real profiles take every refined term; the Gaussian ones leave the asymmetry out.
  const std::string description = " Constant-wavelength X-ray data (PXC), GSAS profile type 2: wavelengths 1.5405 and "
                                  "1.5443 A (Ka2/Ka1 0.5), zero 0.0 centidegrees, POLA 0.5 with IPOLA 0\n";
  EXPECT_NE(result.output.find(description), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Not modelled"), std::string::npos) << result.output;
  const ConsoleRun gaussian = run("PBSO4X\n1\n", {standin_directory, "gaussian"});
  EXPECT_NE(gaussian.output.find(description + " Not modelled, left out of the peaks: asym (profile term 7) = 4.95499\n"),
            std::string::npos)
      << gaussian.output;
  EXPECT_EQ(file("PBSO4X.inst"),
            " 1\n"
            " 1\n"
            " 1.5405 0.0 1.5443\n"
            "0.200000E+01  -.200000E+01  0.500000E+01\n"
            "0.122031E+01  0.153751E+02  0.000000E+00\n"
            "0.495499E+01  0.666618E+00  0.000000E+00\n");
  EXPECT_EQ(file("PBSO4X.bragg"), " 1 1 25.067 318.895\n"
                                  "Time I(obs) PBSO4X                                  \n"
                                  " 10000.0 100.0\n");
}

// Each case breaks one thing in otherwise usable X-ray cards. The run must exit with 1, say which
// histogram and why, and leave no side file and no dataset, so the checks have to come before the
// first file is written, even the one for a peak without width, which needs the reflections.
TEST_F(GatherRun, HistogramsThatCannotBeModelledAreRefusedBeforeAnySideFile) {
  std::vector<std::string> missing_prcf2 = xray_experiment_cards();
  std::erase(missing_prcf2, "HAP1 1PRCF 2   0.153751E+02   0.000000E+00   0.495499E+01   0.666618E+00");
  std::vector<std::string> no_width = xray_experiment_cards();
  // Twelve characters keep just the key of a card, as in "HAP1 1PRCF 1", and drop its four values,
  // which then count as zero. The head card matches the same prefix and is spared by its full
  // text, because it holds the profile type and the number of terms. With all terms zero the first
  // peak, d = 2.5, has no width.
  for (std::string& card : no_width)
    if (card.rfind("HAP1 1PRCF ", 0) == 0 && card != "HAP1 1PRCF      2   18    .00500    0NNNYYNYYNNNNNNNNNNNN")
      card = card.substr(0, 12);
  // Takes the cards by value, so each case gets its own copy and the shared list stays as it is.
  // Each card that starts with the prefix is replaced as a whole, and a prefix without a match
  // changes nothing. In "HAP1 2PRCF  " the second blank matters: it selects the head card and
  // passes over the term cards, which have a digit there.
  auto with = [](std::vector<std::string> cards, const std::string& from, const std::string& to) {
    for (std::string& card : cards)
      if (card.rfind(from, 0) == 0) card = to;
    return cards;
  };
  const std::vector<std::string> xray = xray_experiment_cards();
  const std::string modelled =
      "The front end takes constant-wavelength X-ray (PXC) and neutron (PNC) and time-of-flight neutron (PNT) powder "
      "histograms";
  struct Case {
    std::vector<std::string> cards;
    int histogram;
    std::vector<std::string> lines;
  };
  // The type field is four characters wide, so the messages show "RSN " with its blank and "PXC*"
  // with the mark of an excluded histogram. The type is read for the histogram asked for: the SXC
  // case asks for the first of two, while the RSN case asks for the second.
  const Case cases[] = {
      {with(xray, " EXPR  HTYP1", " EXPR  HTYP1  PXC  RSN"), 2,
       {"Histogram 2 of xrun.EXP has the type \"RSN \": a restraint histogram, not a powder pattern", modelled}},
      {with(xray, " EXPR  HTYP1", " EXPR  HTYP1  SXC  PXC"), 1,
       {"Histogram 1 of xrun.EXP has the type \"SXC \": single-crystal data, not a powder pattern"}},
      {with(xray, " EXPR  HTYP1", " EXPR  HTYP1  PXE"), 1,
       {"Histogram 1 of xrun.EXP has the type \"PXE \": energy-dispersive data, which the front end cannot model"}},
      {with(xray, " EXPR  HTYP1", " EXPR  HTYP1  PXC* PXC"), 1,
       {"Histogram 1 of xrun.EXP has the type \"PXC*\": excluded from the refinement"}},
      {with(xray, " EXPR  HTYP1", " EXPR  HTYP1  PXT"), 1,
       {"Histogram 1 of xrun.EXP has the type \"PXT \": a radiation and method that the front end does not know"}},
      {with(xray, " EXPR  HTYP1", "     VERSION    6"), 1,
       {"Histogram 1 of xrun.EXP has no type on the \" EXPR  HTYPn\" records", modelled}},
      {xray, 3, {"Histogram 3 is not in xrun.EXP, which has 2 histograms"}},
      {missing_prcf2, 1,
       {"Histogram 1 of xrun.EXP announces 18 profile terms, but its record \"HAP1 1PRCF 2\" with profile terms 5 to "
        "8 is missing"}},
      {with(xray, "HAP1 2PRCF  ", "HAP1 2PRCF      6   19"), 2,
       {"Sorry this gsas peakshape is not supported yet",
        "Histogram 2 of xrun.EXP has GSAS profile type 6; the front end models types 1 to 5"}},
      {with(xray, "HST  1 ICONS", "HST  1 ICONS  1.540500  1.544300       0.0         0       0.5    4"), 1,
       {"Histogram 1 of xrun.EXP has the polarisation form IPOLA 4; the front end models IPOLA 0, 1 and 2"}},
      {with(xray, "HST  2 ICONS", "HST  2 ICONS"), 2, {"Histogram 2 of xrun.EXP has the wavelength 0.0 A: no reflection "
                                                      "has a position"}},
      {no_width, 1,
       {"The peak of reflection 1 (d = 2.5) has no width:",
        "check the instrument constants and profile coefficients of histogram 1 in xrun.EXP"}},
  };
  for (const Case& c : cases) {
    TemporaryDirectory own;
    directory.path.swap(own.path);
    prepare_listings("xrun", c.histogram, {{1, 10.0, 1.0}, {2, 20.0, 2.0}}, tof_reflections);
    write_experiment("xrun", c.cards);
    const ConsoleRun result = run("xrun\n" + std::to_string(c.histogram) + "\n");
    EXPECT_EQ(result.exit_status, 1) << c.lines[0];
    std::string lines;
    // Joined in the form of the console, with a leading blank and a line end, so the lines of a
    // case must follow one another directly and in this order.
    for (const std::string& line : c.lines) lines += " " + line + "\n";
    EXPECT_NE(result.output.find(lines), std::string::npos) << result.output;
    EXPECT_FALSE(exists("xrun.bragg")) << c.lines[0];
    EXPECT_FALSE(exists("xrun.xray")) << c.lines[0];
    EXPECT_FALSE(exists("xrun.inst")) << c.lines[0];
    EXPECT_FALSE(exists("gathered_dataset.txt")) << c.lines[0];
    directory.path.swap(own.path);
  }
}

// Checks how the histogram reply is read, judged by the number that reaches reflist. A comma or a
// slash leaves the default of 2, the first number of "3 4" counts, and a carriage return after the
// reply is ignored.
TEST_F(GatherRun, HistogramReplies) {
  struct Case {
    const char* answers;
    const char* response_file;  // the answers handed to reflist, the last program
  };
  const Case cases[] = {
      {"tofrun\n,\n", " 2\nM\n 0\n"},          // no value keeps 2
      {"tofrun\n/\n", " 2\nM\n 0\n"},
      {"tofrun\n\n   \n 3 4\n", " 3\nM\n 0\n"},  // blank lines are passed over
      {"tofrun\r\n12\r\n", " 12\nM\n 0\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory own;
    directory.path.swap(own.path);
    // Twelve histograms make the replies 3 and 12 valid; with the two of tof_cards they would be
    // refused before a program starts, and there would be no answers to look at.
    write_experiment("tofrun", with_histogram_count(tof_cards(), 12));
    const ConsoleRun result = run(c.answers);
    // No listing is prepared: both programs fail and the reading stops, removing the
    // scratch files on the way.
    EXPECT_EQ(result.exit_status, 1);
    // reflist is the last entry although hstdmp found no listing, so a failing hstdmp does not
    // keep reflist from being started. The answers file then holds what reflist was given.
    EXPECT_EQ(lines_of(file("standin_calls.log")).back().substr(0, 7), "reflist");
    EXPECT_EQ(file("standin_answers.txt"), c.response_file) << c.answers;
    EXPECT_FALSE(exists("get_bragg_tempy.temp")) << c.answers;
    directory.path.swap(own.path);
  }
}

// With tofrun.P12 in place powpref and genles must not run, which shows that 12 is looked up as
// P12. The exit status is not examined, because without listings this run cannot finish.
TEST_F(GatherRun, HistogramTwelveLooksForItsTwoDigitFile) {
  write_file(directory.file("tofrun.P12"), "histogram file\n");
  write_experiment("tofrun", with_histogram_count(tof_cards(), 12));
  run("tofrun\n12\n");
  EXPECT_EQ(file("standin_calls.log"), "hstdmp tofrun\nreflist tofrun\n");
}

// A reply that is not a whole number, or does not fit an integer, ends the run with status 1
// instead of repeating the question. 99999999999 is beyond the 32-bit limit of 2147483647. Blank
// lines are skipped, so input made up of them ends as if there had been no reply.
TEST_F(GatherRun, DialogueStops) {
  struct Case {
    std::string answers;
    std::string output_tail;
  };
  const Case cases[] = {
      {"tofrun\nabc\n", " Please enter the histogram required\n Sorry entry is of the wrong type,\n please try again\n"},
      {"tofrun\n2.5\n", " Sorry entry is of the wrong type,\n please try again\n"},
      {"tofrun\n99999999999\n", " Sorry entry is of the wrong type,\n please try again\n"},
      {"", " Please enter the GSAS filename (no .EXP)\n End of console input: no reply for the GSAS filename\n"},
      {"tofrun\n\n  \n", " End of console input: no reply for the histogram number\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory own;
    directory.path.swap(own.path);
    const ConsoleRun result = run(c.answers);
    EXPECT_EQ(result.exit_status, 1) << c.answers;
    ASSERT_GE(result.output.size(), c.output_tail.size());
    EXPECT_EQ(result.output.substr(result.output.size() - c.output_tail.size()), c.output_tail);
    EXPECT_FALSE(exists("standin_calls.log")) << "no GSAS program may run";
    directory.path.swap(own.path);
  }
}

// The answers are empty, so each of these runs stops at the first question; the line with the
// directory comes before it and is the one examined. No argument and a blank one both lead to the
// built-in directory, and blanks after a name are cut before the slash is added.
TEST_F(GatherRun, GsasDirectoryFromTheArgument) {
  const ConsoleRun none = run("", {});
  EXPECT_EQ(lines_of(none.output).at(0), " The gsas directory is /usr/local/gsas/exe/");
  const ConsoleRun blank = run("", {"   "});
  EXPECT_EQ(lines_of(blank.output).at(0), " The gsas directory is /usr/local/gsas/exe/");
  const ConsoleRun padded = run("", {standin_directory + "   "});
  EXPECT_EQ(lines_of(padded.output).at(0), " The gsas directory is " + standin_directory + "/");
}

// A GSAS directory that cannot serve is refused before the first question, with what
// to do, on standard error; the dialogue never starts and no program runs.
TEST_F(GatherRun, AGsasDirectoryWithoutItsProgramsStopsBeforeTheFirstQuestion) {
  const std::string folder = directory.file("gsas");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // hstdmp is a working link, so this folder fails on reflist alone and the message has to name
  // just that program. The temporary directory itself holds neither, which gives the message with
  // both names.
  ASSERT_EQ(symlink((standin_directory + "/hstdmp").c_str(), (folder + "/hstdmp").c_str()), 0);
  write_file(folder + "/reflist", "not a program\n");  // there, but not executable
  write_file(directory.file("not_a_folder"), "a file\n");
  struct Case {
    std::string argument;
    std::string message;
  };
  const std::string hint = " name the folder of the GSAS programs on the command line: vantrel_gsas GSAS_DIRECTORY\n";
  const Case cases[] = {
      {directory.file("no_gsas_here"), " The GSAS directory " + directory.file("no_gsas_here") +
                                           "/ does not exist or is no folder;\n" + hint},
      {directory.file("not_a_folder"),
       " The GSAS directory " + directory.file("not_a_folder") + "/ does not exist or is no folder;\n" + hint},
      {folder, " The GSAS directory " + folder + "/ holds no program reflist that can be run;\n" + hint},
      {directory.path.string(),
       " The GSAS directory " + directory.path.string() + "/ holds no program hstdmp and reflist that can be run;\n" + hint},
  };
  write_experiment("tofrun", tof_cards());
  for (const Case& c : cases) {
    // run_process is used directly because it returns standard output and standard error apart.
    // The answers are valid ones, so the stop cannot come from the end of input.
    const ProcessResult result = run_process(
        {.program = driver, .arguments = {c.argument}, .working_directory = directory.path, .standard_input = "tofrun\n2\n"});
    EXPECT_EQ(result.exit_status, 1) << c.argument;
    EXPECT_EQ(result.out, " The gsas directory is " + c.argument + "/\n");
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(exists("standin_calls.log")) << c.argument;
  }
}

// powpref and genles are needed only when the histogram file is missing: a directory
// without them serves, and a program that cannot be started is named.
TEST_F(GatherRun, ProgramsThatCannotStartAreNamed) {
  const std::string folder = directory.file("gsas");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (const char* program : {"hstdmp", "reflist"})
    ASSERT_EQ(symlink((standin_directory + "/" + program).c_str(), (folder + "/" + program).c_str()), 0);
  prepare_listings("tofrun", 2, tof_points, tof_reflections);
  write_experiment("tofrun", tof_cards());
  const ConsoleRun result = run("tofrun\n2\n", {folder});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  for (const char* program : {"powpref", "genles"})
    EXPECT_NE(result.output.find(" Could not run " + folder + "/" + program + "\n"), std::string::npos) << program;
  EXPECT_EQ(file("standin_calls.log"), "hstdmp tofrun\nreflist tofrun\n");
}

// A histogram the experiment file does not have is refused before any GSAS program
// runs, saying which numbers it has.
TEST_F(GatherRun, AHistogramTheExperimentFileLacksStopsBeforeGsasRuns) {
  struct Case {
    const char* reply;
    int count;
    const char* message;
  };
  // Covers a number past the end, a negative one and zero. With a single histogram the advice
  // reads "1" and not "1 to 1". No .P02 file exists here, so without the early check powpref would
  // be the first to run and the log would show it.
  const Case cases[] = {
      {"3", 2, " Histogram 3 is not in tofrun.EXP, which has 2 histograms\n"
               " run again and answer the histogram question with 1 to 2\n"},
      {"-3", 1, " Histogram -3 is not in tofrun.EXP, which has 1 histograms\n"
                " run again and answer the histogram question with 1\n"},
      {"0", 2, " Histogram 0 is not in tofrun.EXP, which has 2 histograms\n"
               " run again and answer the histogram question with 1 to 2\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory own;
    directory.path.swap(own.path);
    write_experiment("tofrun", with_histogram_count(tof_cards(), c.count));
    const ProcessResult result =
        run_process({.program = driver, .arguments = {standin_directory}, .working_directory = directory.path,
                     .standard_input = std::string("tofrun\n") + c.reply + "\n"});
    EXPECT_EQ(result.exit_status, 1) << c.reply;
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(exists("standin_calls.log")) << "no GSAS program may run";
    EXPECT_FALSE(exists("get_bragg_tempy.temp"));
    directory.path.swap(own.path);
  }
}

TEST_F(GatherRun, ExperimentNameNeverReachesAShell) {
  // To a shell the semicolon would end the command, and "touch injected" would run as a second one
  // and create a file. The name also holds blanks, which must not split it into several arguments.
  const std::string name = "odd name;touch injected";
  prepare_listings(name, 2, tof_points, tof_reflections);
  write_experiment(name, tof_cards());
  const ConsoleRun result = run(name + "\n2\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_FALSE(exists("injected"));
  EXPECT_FALSE(exists("touch"));
  // Index 2 because the .P02 file is missing: powpref and genles come first in the log. The line
  // has to show the name in one piece.
  EXPECT_EQ(lines_of(file("standin_calls.log")).at(2), "hstdmp " + name);
  EXPECT_TRUE(exists(name + ".bragg"));
}

TEST_F(GatherRun, LongExperimentNameIsCutOnlyInTheBraggTitle) {
  // Fifty characters, ten more than the title line of .bragg has room for. The name must still be
  // used in full for the experiment file, the listings and the side files, which is why the title
  // is read from a file opened under the full name.
  const std::string name = "a_rather_long_experiment_name_of_fifty_characters_";
  ASSERT_EQ(name.size(), 50u);
  prepare_listings(name, 2, tof_points, tof_reflections);
  write_experiment(name, tof_cards());
  const ConsoleRun result = run(name + "\n2\n");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(lines_of(file(name + ".bragg")).at(1), "Time I(obs) " + name.substr(0, 40));
}

// Failures after the dialogue, one per case. Each must exit with 1 without a .bragg file, remove
// the scratch files and put the user's listing back, wherever the run stopped.
TEST_F(GatherRun, GsasAndFileStops) {
  struct Case {
    const char* what;
    // These say which inputs are written for the case. A false dump or reflist leaves out that
    // listing, so the program named in the case has nothing to deliver; a false experiment leaves
    // out the .EXP file.
    bool dump, reflist, experiment;
    std::vector<std::string> cards;
    const char* message;
  };
  const Case cases[] = {
      {"hstdmp failed", false, true, true, tof_cards(),
       " End of file get_bragg_tempy.hst after record 3: no line starting \" RecNo\""},
      {"reflist failed", true, false, true, tof_cards(),
       " End of file get_bragg_tempy.ref after record 3: no line starting \"  Iref\""},
      {"no experiment file", true, true, false, {}, " no experiment file tofrun.EXP in this folder\n"},
      {"no histograms", true, true, true, {" EXPR  HTYP1  PNT"}, " Sorry I cannot find any histograms\n"},
      {"bad record", true, true, true, {" EXPR  NHST     2", " EXPR  HTYP1  PNT  PNT", "HST  2 TRNGE  5000.0"},
       " Read error in file tofrun.EXP, record 3: cannot read the data range from\n HST  2 TRNGE  5000.0\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory own;
    directory.path.swap(own.path);
    // With the histogram file present, hstdmp and reflist are the two programs that matter, so a
    // case is not mixed up with a failure of powpref or genles.
    write_file(directory.file("tofrun.P02"), "histogram file\n");
    write_file(directory.file("tofrun.LST"), "kept\n");
    if (c.dump) write_file(directory.file("tofrun_hstdmp_2.lst"), histogram_dump_listing(tof_points));
    if (c.reflist) write_file(directory.file("tofrun_reflist_2.lst"), reflection_list_listing(tof_reflections));
    if (c.experiment) write_experiment("tofrun", c.cards);
    const ConsoleRun result = run("tofrun\n2\n");
    EXPECT_EQ(result.exit_status, 1) << c.what;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.what << "\n" << result.output;
    EXPECT_FALSE(exists("tofrun.bragg")) << c.what;
    EXPECT_EQ(file("tofrun.LST"), "kept\n") << c.what;  // the user's listing is back in place
    for (const char* scratch : {"get_bragg_tempy.temp", "get_bragg_tempy.hst", "get_bragg_tempy.ref", "get_bragg_tempy.keep"})
      EXPECT_FALSE(exists(scratch)) << c.what << " " << scratch;
    directory.path.swap(own.path);
  }
}

TEST_F(GatherRun, UnwritableSideFileAndInfinitePeaksStop) {
  prepare_listings("tofrun", 2, tof_points, tof_reflections);
  write_experiment("tofrun", tof_cards());
  // A directory under the name of the side file makes opening it for writing fail whatever rights
  // the user has, whereas a write-protected file would still open for the superuser.
  ASSERT_EQ(mkdir(directory.file("tofrun.bragg").c_str(), 0755), 0);
  const ConsoleRun unwritable = run("tofrun\n2\n");
  EXPECT_EQ(unwritable.exit_status, 1);
  EXPECT_NE(unwritable.output.find(" Cannot open file tofrun.bragg for writing"), std::string::npos)
      << unwritable.output;
  EXPECT_FALSE(exists("gathered_dataset.txt"));

  // Cleared away so that the second run gets past the side file and reaches the infinite peaks.
  ASSERT_EQ(rmdir(directory.file("tofrun.bragg").c_str()), 0);
  std::vector<std::string> cards = tof_cards();
  // 3.0e38 still fits a float, whose largest value is about 3.4e38, but the position for d = 2.5
  // needs 3.0e38 × 2.5 = 7.5e38 and does not. The constants themselves are therefore readable and
  // the overflow arises in the peak, which the message has to name.
  cards.push_back("HST  2 ICONS   3.0e38     3.0e38      0.0");  // the later card holds
  write_experiment("tofrun", cards);
  const ConsoleRun infinite = run("tofrun\n2\n");
  EXPECT_EQ(infinite.exit_status, 1);
  EXPECT_NE(infinite.output.find(" The peak of reflection 1 (d = 2.5) is not a finite number:\n"
                                 " check the instrument constants and profile coefficients of histogram 2 in "
                                 "tofrun.EXP\n"),
            std::string::npos)
      << infinite.output;
  EXPECT_FALSE(exists("gathered_dataset.txt"));
}

TEST_F(GatherRun, ListingsLongerThanTheDefaultRoomAreReadWhole) {
  // The default room, 15000 points and 10000 reflections, filled exactly: it stays.
  std::vector<DumpPoint> points;
  // The abscissae run from 5.001 to 20.0 milliseconds, and the intensities repeat 1 to 7, so
  // neighbouring points differ and a shifted copy would be noticed.
  for (int i = 1; i <= 15000; ++i) points.push_back({i, 5.0 + 0.001 * i, 1.0 + i % 7});
  std::vector<ListedReflection> reflections;
  // Each h k l once: h from i mod 20, k from (i / 20) mod 25, l from i / 500.
  for (int i = 1; i <= 10000; ++i)
    reflections.push_back({i, i % 20, (i / 20) % 25, i / 500, 2.0, 0, 1.0 + 0.0001 * i, 3.0});
  prepare_listings("full", 2, points, reflections);
  write_experiment("full", tof_cards());
  const ConsoleRun filled = run("full\n2\n");
  // The console text is cut to 2000 characters so that a failure with this many reflections does
  // not flood the test report.
  ASSERT_EQ(filled.exit_status, 0) << filled.output.substr(0, 2000);
  const Gathered g = read_gathered(directory.file("gathered_dataset.txt"));
  EXPECT_EQ(g.points.size(), 15000u);
  EXPECT_EQ(g.reflections.size(), 10000u);
  // Equality, not a lower bound: lists that fill the room exactly must not make it grow.
  EXPECT_EQ(g.point_capacity, 15000);
  EXPECT_EQ(g.reflection_capacity, 10000);

  // One more of each: the storage grows, and every point and reflection arrives.
  points.push_back({15001, 20.5, 9.0});
  reflections.push_back({10001, -3, 4, 5, 2.0, 0, 0.9, 3.0});
  prepare_listings("full", 2, points, reflections);
  const ConsoleRun grown = run("full\n2\n");
  ASSERT_EQ(grown.exit_status, 0) << grown.output.substr(0, 2000);
  EXPECT_NE(grown.output.find(" Number of points in Bragg profile 15001\n"), std::string::npos);
  EXPECT_NE(grown.output.find(" Number of reflections is 10001\n"), std::string::npos);
  const Gathered more = read_gathered(directory.file("gathered_dataset.txt"));
  ASSERT_EQ(more.points.size(), 15001u);
  ASSERT_EQ(more.reflections.size(), 10001u);
  // How far the storage grows is left open; the check asks for more than the default and nothing
  // else.
  EXPECT_GT(more.point_capacity, 15000);
  EXPECT_GT(more.reflection_capacity, 10000);
  EXPECT_EQ(more.points.back(), std::make_pair(20500.0f, 9.0f));
  // The last point from before the growth, 1 + 15000 mod 7 = 7, must still be in its place, so the
  // old contents have to be carried over when the storage is enlarged.
  EXPECT_EQ(more.points[14999].second, static_cast<float>(points[14999].intensity));
  EXPECT_EQ(more.reflections.back().h, -3);
  EXPECT_EQ(more.reflections.back().l, 5);
  EXPECT_EQ(more.reflections.back().intensity, 6.0f);
  // The enlarged storage has unused room past the last entry, and it must hold zeros there just as
  // the default room does.
  EXPECT_EQ(more.nonzero_past_counts, 0);
}

}  // namespace
