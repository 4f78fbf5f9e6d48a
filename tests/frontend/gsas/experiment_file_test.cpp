// The experiment-file reader on cards laid out as GSAS writes them, and on real files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gsas/experiment_file.h"
#include "gsas_test_support.h"
#include "common/program_stop.h"

namespace {

// Reading an experiment file of these records and then using what was read as `then`
// does stops the run with status 1 and the message (a regular expression).
void expect_stop_reading(const std::vector<std::string>& cards, const std::function<void(const ExperimentInfo&)>& then,
                         const std::string& message) {
  // The directory belongs to the parent process. The child leaves through std::exit, which does
  // not unwind the stack, so the destructor of this local does not run there and the parent still
  // owns the cleanup.
  TemporaryDirectory directory;
  // A name without extension, because the reader appends ".EXP" itself; the file written next
  // carries it explicitly.
  const std::string name = directory.file("sample");
  write_file(name + ".EXP", joined_lines(cards));
  // exit_status_of turns a stop into a status, so a `then` that returns normally ends the child
  // with 0 and fails the expected 1. The message is searched for within standard error and need
  // not match the whole of it. The last card is printed on failure to tell table cases apart, so
  // `cards` must not be empty.
  EXPECT_EXIT(
      {
        show_only_stderr_to_death_test();
        std::exit(exit_status_of([&] { then(read_experiment_file(name)); }));
      },
      testing::ExitedWithCode(1), message)
      << cards.back();
}

// Googletest builds a new fixture for each test, so tests share no directory. Within one test
// `read` may be called repeatedly: it overwrites the same file and replaces `console`, which
// therefore belongs to the latest call.
struct ExperimentFixture : testing::Test {
  TemporaryDirectory directory;
  // Must stay declared after `directory`: members are initialised in declaration order, and this
  // initialiser calls into it.
  std::string name = directory.file("sample");

  // Writes the cards, reads them back in this process and keeps what was printed. The capture
  // starts after the file is written and its text is taken before returning, so the tests can
  // check the returned data and the console line separately. A stop is not caught here; cards that
  // must fail go through expect_stop_reading.
  ExperimentInfo read(const std::vector<std::string>& cards, const char* line_end = "\n") {
    write_file(name + ".EXP", joined_lines(cards, line_end));
    StdoutCapture capture;
    ExperimentInfo info = read_experiment_file(name);
    console = capture.text();
    return info;
  }
  std::string console;
};

// The size is asserted first because the loop indexes up to 9. A failed ASSERT leaves this helper
// but not the calling test. `expected` counts from 0 and the coefficients from 1, so coefficient 9
// is compared with expected[8].
void expect_coefficients(const FormFactorEntry& entry, const std::vector<float>& expected) {
  ASSERT_EQ(entry.coefficients.size(), 9);
  for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(entry.coefficients[k], expected[static_cast<size_t>(k - 1)]) << k;
}

// Numbers are compared exactly, not within a tolerance: a decimal field has to give the very float
// that the same decimal literal gives in the source.
TEST_F(ExperimentFixture, ReadsEveryRecordOfAnXrayExperiment) {
  const ExperimentInfo info = read(xray_experiment_cards());
  EXPECT_EQ(console, " There are 2 histograms in this file\n\n");
  EXPECT_EQ(info.histogram_count, 2);
  EXPECT_EQ(info.path, name + ".EXP");
  EXPECT_TRUE(has_xray_histogram(info));
  EXPECT_EQ(info.cell_volume, 47.569f);
  EXPECT_EQ(info.declared_atom_types, 2);
  ASSERT_EQ(info.atom_types.size(), 2);
  EXPECT_EQ(info.atom_types[1], "ZN");
  // Atom-type names keep both of their columns and are left-aligned here, while the form factor of
  // the same element is called " O". The two are matched by same_element, not by comparing
  // strings.
  EXPECT_EQ(info.atom_types[2], "O ");

  // Only the coefficients cards (column 9 blank) are entries.
  ASSERT_EQ(info.form_factors.size(), 2);
  // Entries stand in the order of their cards, not of the atom types: oxygen is form factor 1 but
  // atom type 2. An index into one list is no index into the other.
  EXPECT_EQ(info.form_factors[1].name, " O");
  expect_coefficients(info.form_factors[1],
                      {3.0485f, 13.2771f, 2.2868f, 5.7011f, 1.5463f, 0.3239f, 0.8670f, 32.9089f, 0.2508f});
  EXPECT_EQ(info.form_factors[2].name, "ZN");
  expect_coefficients(info.form_factors[2],
                      {14.0743f, 3.2655f, 7.0318f, 0.2333f, 5.1652f, 10.3163f, 2.4100f, 58.7097f, 1.3041f});

  const HistogramSettings& h1 = histogram_settings(info, 1);
  // The stored type has four characters, the fourth being a blank or a flag such as the star in
  // "PXC*". radiation_code gives the first three, which is why the next check has no trailing
  // blank.
  EXPECT_EQ(h1.type, "PXC ");
  EXPECT_EQ(radiation_code(h1), "PXC");
  EXPECT_TRUE(is_constant_wavelength(h1));
  EXPECT_TRUE(is_xray(h1));
  EXPECT_EQ(h1.peak_shape, 2);
  EXPECT_EQ(h1.term_count, 18);
  const std::vector<float> p1 = {2.0f, -2.0f, 5.0f, 1.22031f, 15.3751f, 0.0f, 4.95499f, 0.666618f, 0.1f, 0.2f};
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(h1.profile[k], p1[static_cast<size_t>(k - 1)]) << "P" << k;
  EXPECT_EQ(h1.wavelengths.lambda1, 1.5405f);
  EXPECT_EQ(h1.wavelengths.lambda2, 1.5443f);
  EXPECT_EQ(h1.wavelengths.zero, 0.0f);
  EXPECT_EQ(h1.wavelengths.pola, 0.5f);
  EXPECT_EQ(h1.wavelengths.ipola, 0);
  EXPECT_EQ(h1.wavelengths.kratio, 0.0f);  // blank
  // The stored ratio stays 0 as read, and the default is applied on use. Because this histogram
  // has a second wavelength, 0 becomes 0.5; histogram 2 below has one wavelength and gets 0.
  EXPECT_EQ(used_kratio(h1.wavelengths), 0.5f);
  // The first three numbers of the ICONS record are available twice, as named wavelengths and zero
  // point and as instrument constants 1 to 3. For time of flight the same three places hold other
  // quantities, so the meaning depends on the type.
  EXPECT_EQ(h1.instrument[1], 1.5405f);
  EXPECT_EQ(h1.instrument[2], 1.5443f);
  EXPECT_EQ(h1.instrument[3], 0.0f);
  EXPECT_EQ(h1.scale, 25.067f);
  EXPECT_EQ(h1.bank_angle, 151.0f);  // the second value of the card
  EXPECT_EQ(h1.range_low, 10.0f);
  EXPECT_EQ(h1.range_high, 159.97501f);

  const HistogramSettings& h2 = histogram_settings(info, 2);
  EXPECT_EQ(h2.peak_shape, 3);
  EXPECT_EQ(h2.term_count, 19);
  const std::vector<float> p2 = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f, 0.0f, 0.0f};
  for (int32_t k = 1; k <= 12; ++k) EXPECT_EQ(h2.profile[k], p2[static_cast<size_t>(k - 1)]) << "P" << k;
  EXPECT_EQ(h2.wavelengths.lambda1, 0.7f);
  EXPECT_EQ(used_kratio(h2.wavelengths), 0.0f);  // one wavelength
  EXPECT_EQ(h2.scale, 0.96231f);
  EXPECT_EQ(h2.bank_angle, 0.0f);
  EXPECT_EQ(h2.range_high, 60.0f);

  // Beyond the count nothing is read, not even a card that could not be.
  EXPECT_EQ(histogram_settings(info, 3).scale, 0.0f);
  EXPECT_EQ(radiation_code(histogram_settings(info, 3)), "---");
}

// The same cards with a carriage return before each line feed. It must not be taken into a name or
// a number, so the checks cover a type, a range limit, a profile term and the count of form
// factors.
TEST_F(ExperimentFixture, WindowsLineEndsReadTheSame) {
  const ExperimentInfo info = read(xray_experiment_cards(), "\r\n");
  EXPECT_EQ(info.histogram_count, 2);
  EXPECT_EQ(histogram_settings(info, 1).type, "PXC ");
  EXPECT_EQ(histogram_settings(info, 1).range_high, 159.97501f);
  EXPECT_EQ(histogram_settings(info, 2).profile[10], 2.0f);
  EXPECT_EQ(info.form_factors.size(), 2);
}

TEST_F(ExperimentFixture, EveryHistogramHasTheTypeOfItsSlot) {
  // Twelve five-column slots to a record, the code in a slot's columns 3 to 6, and the
  // records wherever they stand in the file.
  const ExperimentInfo info = read({
      " EXPR  NHST    14",
      " EXPR  HTYP1  PXC  PNC  PNT  RSN  PXE  PXC* SXC  PNT  PXC  PXC  PXC  PNC ",
      " EXPR  HTYP2  PNT ",
  });
  // A blank slot has the code of the first: files that give one code mean it for all.
  const char* expected[] = {"PXC ", "PNC ", "PNT ", "RSN ", "PXE ", "PXC*", "SXC ",
                            "PNT ", "PXC ", "PXC ", "PXC ", "PNC ", "PNT ", "PXC "};
  // The fourth character of a code lies in the first column of the next slot. Slot 6 is "  PXC"
  // and slot 7 begins with the star, so histogram 6 gets "PXC*" and histogram 7 still gets "SXC ".
  // Histogram 13 is slot 1 of HTYP2; slot 2 of that record is blank, so histogram 14 takes "PXC "
  // from histogram 1.
  for (int32_t v = 1; v <= 14; ++v) EXPECT_EQ(histogram_settings(info, v).type, expected[v - 1]) << v;
  EXPECT_EQ(radiation_code(histogram_settings(info, 6)), "PXC");
  // Histogram 15 lies past the count of 14, so the lookup yields empty settings whose code is
  // "---". Those settings also count as not constant wavelength, as checked below.
  EXPECT_EQ(radiation_code(histogram_settings(info, 15)), "---");
  EXPECT_TRUE(is_constant_wavelength(histogram_settings(info, 2)));
  EXPECT_FALSE(is_xray(histogram_settings(info, 2)));
  EXPECT_FALSE(is_constant_wavelength(histogram_settings(info, 13)));
  EXPECT_FALSE(is_constant_wavelength(histogram_settings(info, 15)));
  // With no HTYP record there is no first code to fall back on, and a counted histogram keeps four
  // blanks, unlike the "---" of one past the count. The temporary returned by `read` lives to the
  // end of the full expression, so indexing into it here is valid.
  EXPECT_EQ(read({" EXPR  NHST     2"}).histograms[2].type, "    ");  // no code at all
}

TEST_F(ExperimentFixture, FormFactorsAreReadWhenAnyHistogramIsXray) {
  std::vector<std::string> cards = xray_experiment_cards();
  // Replaces the type record by its position, so the HTYP card has to remain the second of
  // xray_experiment_cards. PNC is constant wavelength but not X-ray, which shows that the
  // radiation and not the wavelength mode decides.
  cards[1] = " EXPR  HTYP1  PNT  PNC";
  EXPECT_EQ(read(cards).form_factors.size(), 0);  // passed over like any other card
  cards[1] = " EXPR  HTYP1  PNT  PXC";
  EXPECT_EQ(read(cards).form_factors.size(), 2);
  // Without X-rays the form factors are the part left out: atom types and cell volume come from
  // the same cards and must still be there.
  cards[1] = " EXPR  HTYP1  PNT  PNT";
  const ExperimentInfo tof = read(cards);
  EXPECT_EQ(tof.form_factors.size(), 0);
  EXPECT_EQ(tof.atom_types.size(), 2);
  EXPECT_EQ(tof.cell_volume, 47.569f);
}

TEST_F(ExperimentFixture, ConstantWavelengthRecordsAreReadByTheirColumns) {
  // Blank fields are 0, fields may run into each other, and what lies outside the
  // fields (the refinement flags and damping of ICONS) is passed over. The
  // time-of-flight histogram of the same file is read free-format.
  const ExperimentInfo info = read({
      " EXPR  HTYP1  PXC  PNT ",
      " EXPR  NHST     2",
      "HAP1 1PRCF      3   19   0.00100    0NNNN",
      "HAP1 1PRCF 1   0.116300E+01  -0.126000E+00   0.630000E-01",
      "HAP1 1PRCF 2   0.599917E-01   0.656576E+01   0.110000E-02   0.110000E-02",
      "HAP1 1PRCF 3                                 0.160815E+01-0.12542500E-01",
      "HAP1 1PRCF 4",
      "HAP1 1PRCF 5   0.000000E+00   0.000000E+00   0.300000E+01",
      "HST  1 ICONS1.54059990-1.5443000  -7.56819 LPZ     1   0.51919    1   0.46000",
      "HST  1 TRNGE   3.16300  33.12000",
      "HAP1 2PRCF      1   12   0.01000",
      "HAP1 2PRCF 1      .000000E+00    .500000E+01    .281732E-01    .712807E-02",
      "HAP1 2PRCF 2 .0 45.8784 0 5.38864",
      "HAP1 2PRCF 3    0 0 0 0",
      "HST  2 ICONS   5074.11     -2.10      3.29",
      "HST  2 TRNGE 2.99958  23.99368",
  });
  // A PRCF record holds four 15-column fields, so field f of record r is term 4(r - 1) + f. The
  // third field of record 3 is term 11 and the third field of record 5 is term 19. Two blank
  // fields at the start of record 3 keep terms 9 and 10 at 0 instead of shifting 1.60815 down to
  // term 9.
  const HistogramSettings& cw = histogram_settings(info, 1);
  EXPECT_EQ(cw.peak_shape, 3);
  EXPECT_EQ(cw.term_count, 19);
  const std::vector<float> terms = {1.163f, -0.126f, 0.063f, 0.0f, 0.0599917f, 6.56576f, 0.0011f, 0.0011f, 0.0f, 0.0f,
                                    1.60815f, -0.0125425f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f};
  for (int32_t k = 1; k <= 19; ++k) EXPECT_EQ(cw.profile[k], terms[static_cast<size_t>(k - 1)]) << "P" << k;
  // After the 12-column key the wavelengths take ten columns each with no blank between them:
  // "1.54059990" and "-1.5443000". Splitting at blanks would join them. The next ten columns give
  // the zero point, and the ten after that are skipped before the polarisation.
  EXPECT_EQ(cw.wavelengths.lambda1, 1.5405999f);
  EXPECT_EQ(cw.wavelengths.lambda2, -1.5443f);
  EXPECT_EQ(cw.wavelengths.zero, -7.56819f);
  EXPECT_EQ(cw.wavelengths.pola, 0.51919f);
  EXPECT_EQ(cw.wavelengths.ipola, 1);
  EXPECT_EQ(cw.wavelengths.kratio, 0.46f);
  EXPECT_EQ(used_kratio(cw.wavelengths), 0.0f);  // a negative λ2 is no second wavelength
  EXPECT_EQ(cw.range_low, 3.163f);
  EXPECT_EQ(cw.range_high, 33.12f);

  // The spacing of this histogram's records follows no columns. Record 2 is "2 .0 45.8784 0
  // 5.38864" from its digit on, so its four values are terms 5 to 8, which puts 45.8784 at term 6
  // and 5.38864 at term 8.
  const HistogramSettings& tof = histogram_settings(info, 2);
  EXPECT_EQ(tof.peak_shape, 1);
  EXPECT_EQ(tof.term_count, 12);
  EXPECT_EQ(tof.profile[2], 5.0f);
  EXPECT_EQ(tof.profile[6], 45.8784f);
  EXPECT_EQ(tof.profile[8], 5.38864f);
  EXPECT_EQ(tof.instrument[1], 5074.11f);
  EXPECT_EQ(tof.instrument[2], -2.10f);
  EXPECT_EQ(tof.instrument[3], 3.29f);
  EXPECT_EQ(tof.range_low, 2.99958f);
}

TEST_F(ExperimentFixture, TheKalphaRatioDefaultsToOneHalfWhereTheFieldIsEmpty) {
  // One object is changed step by step, so each expectation depends on the fields set above it and
  // their order matters. The second wavelength is tested before the ratio: with lambda2 still
  // unset even a ratio of 0.46 gives 0.
  WavelengthConstants w;
  w.lambda1 = 1.5405f;
  EXPECT_EQ(used_kratio(w), 0.0f);
  w.kratio = 0.46f;
  EXPECT_EQ(used_kratio(w), 0.0f);  // no second wavelength: no second line
  w.lambda2 = 1.5443f;
  EXPECT_EQ(used_kratio(w), 0.46f);
  w.kratio = 0.0f;
  EXPECT_EQ(used_kratio(w), 0.5f);
}

TEST_F(ExperimentFixture, EveryCardAfterTheUnderscoreCardsIsTested) {
  // Elements without further cards, one coefficients card right after another: each is
  // an entry, and the cards after them are recognised.
  const ExperimentInfo info = read({
      " EXPR  HTYP1  PXC",
      " EXPR  NHST     1",
      " AFAC  H    .49300210.5109.32291226.1257.1401913.14236.04081057.7997.003038 SDS",
      " AFAC  O     3.048513.2771 2.2868 5.7011 1.5463  .3239  .867032.9089  .2508 RHF",
      " AFAC  O_    15.999 .5805      .00019",
      " EXPR ATYP 1  H",
      " AFAC  S     6.9053 1.4679 5.203422.2151 1.4379  .2536 1.586356.1720  .8669 RHF",
      "CRS1  CELVOL        318.895          0.009",
  });
  // Four AFAC cards give three entries: the one with an underscore in column 9 is passed over, and
  // the sulphur card after it is still found. Entries do not depend on the atom types either,
  // since hydrogen is the sole type listed.
  ASSERT_EQ(info.form_factors.size(), 3);
  EXPECT_EQ(info.form_factors[1].name, " H");
  // The nine fields are seven columns wide and touch each other: ".49300210.5109.322912" is
  // .493002, 10.5109 and .322912. A reader that looked for blanks would find no boundaries here.
  expect_coefficients(info.form_factors[1],
                      {0.493002f, 10.5109f, 0.322912f, 26.1257f, 0.140191f, 3.14236f, 0.040810f, 57.7997f, 0.003038f});
  EXPECT_EQ(info.form_factors[2].name, " O");
  EXPECT_EQ(info.form_factors[3].name, " S");
  EXPECT_EQ(info.form_factors[3].coefficients[4], 22.2151f);
  ASSERT_EQ(info.atom_types.size(), 1);
  EXPECT_EQ(info.cell_volume, 318.895f);
}

TEST_F(ExperimentFixture, HistogramsBeyondNineHaveTwoDigitKeys) {
  std::vector<std::string> cards = {" EXPR  NHST    12"};
  // Each histogram gets its own number plus one half as scale, so a value stored under the wrong
  // histogram shows at once. Halves are exact in binary, which keeps the comparison below exact.
  for (int v = 1; v <= 12; ++v) cards.push_back(histogram_key("HST ", v, "HSCALE") + "  " + std::to_string(v) + ".5");
  cards.push_back("HAP112PRCF      2   12");
  // Not the keys of histograms 1 to 12: a leading zero, histogram 0, one beyond the
  // count, and the one-digit key of old files with a star.
  for (const char* key : {"HST 01HSCALE", "HST  0HSCALE", "HST 13HSCALE", "HST  *HSCALE"})
    cards.push_back(std::string(key) + "  99.0");
  const ExperimentInfo info = read(cards);
  // The count is printed in a field of one column, which shows a star when the number needs two,
  // as Fortran output does. Only the message is affected; the stored count is 12.
  EXPECT_EQ(console, " There are * histograms in this file\n\n");
  EXPECT_EQ(info.histogram_count, 12);
  // The four rejected keys all carry 99.0. If "HST 01" were accepted as histogram 1, for instance,
  // its scale would be 99 instead of 1.5, because that card comes later in the file.
  for (int v = 1; v <= 12; ++v) EXPECT_EQ(histogram_settings(info, v).scale, static_cast<float>(v) + 0.5f) << v;
  EXPECT_EQ(histogram_settings(info, 12).peak_shape, 2);
  EXPECT_EQ(histogram_settings(info, 12).term_count, 12);
  // Numbers outside 1 to the count, zero and negative ones included, give empty settings instead
  // of an invalid access, so callers can look up a histogram before knowing that it exists.
  for (int v : {13, 0, -1}) {
    const HistogramSettings& none = histogram_settings(info, v);
    EXPECT_EQ(none.scale, 0.0f);
    EXPECT_EQ(none.range_low, 0.0f);
    EXPECT_EQ(none.peak_shape, 0);
  }
  // The number is padded with a blank to two columns, so one-digit and two-digit histograms have
  // keys of equal length and the fields after them start in the same column.
  EXPECT_EQ(histogram_key("HAP1", 12, "PRCF 2"), "HAP112PRCF 2");
  EXPECT_EQ(histogram_key("HST ", 3, " ICONS"), "HST  3 ICONS");
}

TEST_F(ExperimentFixture, MoreThanTwentyAtomTypesAndFormFactorsAreAllKept) {
  std::vector<std::string> cards = {" EXPR  HTYP1  PXC", " EXPR  NHST     1", " EXPR  NATYP   25"};
  for (int i = 1; i <= 25; ++i) {
    char name[3];
    // Base-five letters make 25 distinct two-letter names: i = 7 gives 6 / 5 = 1 and 6 % 5 = 1,
    // hence "BB", and i = 25 gives "EE". The buffer holds two letters and the terminating zero.
    std::snprintf(name, sizeof name, "%c%c", 'A' + (i - 1) / 5, 'A' + (i - 1) % 5);
    char atom_type[32];
    // The width of two keeps the key at 12 columns for 1 to 25, so the name starts in the same
    // column on every card.
    std::snprintf(atom_type, sizeof atom_type, " EXPR ATYP%2d  %s", i, name);
    cards.push_back(atom_type);
    char coefficients[64];
    // Each value fills seven columns, its leading blank included, as the form-factor fields
    // require. The first coefficient is the card's own number, which lets the checks below tell
    // entries apart.
    std::snprintf(coefficients, sizeof coefficients, "%7.4f 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 7.0000 8.0000",
                  static_cast<double>(i));
    cards.push_back(std::string(" AFAC ") + name + "    " + coefficients);
  }
  const ExperimentInfo info = read(cards);
  ASSERT_EQ(info.atom_types.size(), 25);
  ASSERT_EQ(info.form_factors.size(), 25);
  EXPECT_EQ(info.atom_types[25], "EE");
  EXPECT_EQ(info.form_factors[25].name, "EE");
  EXPECT_EQ(info.form_factors[25].coefficients[1], 25.0f);
  // Entry 21 is the first beyond twenty; its last coefficient shows that it was stored complete.
  EXPECT_EQ(info.form_factors[21].coefficients[9], 8.0f);
}

// A blank may stand on either side of a one-letter symbol. It is ignored but not treated as a
// wildcard: "S " must not match "SI", or sulphur would be given the form factor of silicon.
TEST(SameElement, NamesCompareWithoutBlanks) {
  EXPECT_TRUE(same_element("O ", " O"));
  EXPECT_TRUE(same_element("PB", "PB"));
  EXPECT_FALSE(same_element("S ", "SI"));
  EXPECT_FALSE(same_element("O ", " S"));
}

TEST(ExperimentFileErrors, StopNamingTheFileAndTheRecord) {
  struct Case {
    std::vector<std::string> cards;
    const char* message;
  };
  // Record numbers count from 1 and include empty lines: the second case has an empty record 2 and
  // fails at record 3. Cases without an HTYP record are read free-format, where ICONS needs three
  // values. Under PXC or PNC a blank field there is 0 and a malformed one stops the run. Form
  // factors are stricter: eight values with an empty ninth field stop too. Histogram counts of 0
  // and -3 are treated like a missing count.
  const Case cases[] = {
      {{" EXPR  NHST     1", "HAP1 1PRCF 3   0.100000E+00  x"}, "record 2: cannot read profile terms 9 to 12 from"},
      {{" EXPR  NHST     1", "", "HST  1 ICONS  1.540500  1.544300"}, "record 3: cannot read three instrument constants"},
      // By columns for constant wavelength: a field that holds no number.
      {{" EXPR  HTYP1  PXC", " EXPR  NHST     1", "HST  1 ICONS  1.540500  1.5443 0"},
       "record 3: cannot read the wavelengths, zero point and polarisation"},
      {{" EXPR  HTYP1  PNC", " EXPR  NHST     1", "HAP1 1PRCF 2   0.599917E-01   0.656 76E+01"},
       "record 3: cannot read profile terms 5 to 8"},
      {{" EXPR  HTYP1  PNC", " EXPR  NHST     1", "HAP1 1PRCF     two   18"},
       "record 3: cannot read the peak-shape type and the number of profile terms"},
      {{" EXPR  HTYP1  PXC", " EXPR  NHST     1", "HST  1 TRNGE  10.0, 159.97501"}, "record 3: cannot read the data range"},
      {{" EXPR  NHST     1", "HST  1HSCALE  Y"}, "cannot read the histogram scale"},
      {{" EXPR  NHST     1", "HST  1BNKPAR  1.2495"}, "cannot read the bank angle"},
      {{" EXPR  NHST     1", "HST  1 TRNGE  10.0,"}, "cannot read the data range"},
      {{" EXPR  NHST     1", "HAP1 1PRCF    2.5   12"}, "cannot read the peak-shape type and the number of profile terms"},
      {{" EXPR  NHST     1", "HAP1 1PRCF      2"}, "cannot read the peak-shape type and the number of profile terms"},
      {{" EXPR  NHST     1", "CRS1  CELVOL"}, "cannot read the cell volume"},
      {{" EXPR  NHST     1", " EXPR  NATYP  three"}, "cannot read the number of atom types"},
      {{" EXPR  NHST   two"}, "record 1: cannot read the histogram count"},
      {{" EXPR  NHST   100"}, "record 1: cannot read a histogram count of at most 99"},
      {{" EXPR  HTYP1  PXC", " EXPR  NHST     1", " AFAC  O     3.048513.2771 2.2868 5.7011 1.5463  .3239  .8670 RHF"},
       "record 3: cannot read nine form-factor coefficients"},
      {{" EXPR  HTYP1  PXC", " EXPR  NHST     1", " AFAC  O     3.048513.2771 2.2868 5.7011 1.5463  .3239  .867032.9089"},
       "record 3: cannot read nine form-factor coefficients"},
      {{" EXPR  NATYP    2", "CRS1  CELVOL   1.0"}, "Sorry I cannot find any histograms"},
      {{" EXPR  NHST     0"}, "Sorry I cannot find any histograms"},
      {{" EXPR  NHST    -3"}, "Sorry I cannot find any histograms"},
  };
  // The callback does nothing, so the stop has to come from reading the file itself and not from a
  // later use of the data.
  for (const Case& c : cases) expect_stop_reading(c.cards, [](const ExperimentInfo&) {}, c.message);
}

TEST(ExperimentFileErrors, MissingFileIsNamed) {
  TemporaryDirectory directory;
  // The name is passed with blanks around it. The expected message has ".EXP" directly after
  // "absent", so trailing blanks must be removed before the extension is appended.
  EXPECT_EXIT(
      {
        show_only_stderr_to_death_test();
        std::exit(exit_status_of([&] { read_experiment_file("  " + directory.file("absent") + "  "); }));
      },
      testing::ExitedWithCode(1), "Cannot open file .*/absent.EXP for reading");
  // A directory can be opened for reading on Linux, but reading from it fails. This reaches the
  // read-error path with no record read, which must be reported as such and not as a file without
  // histograms.
  ASSERT_EQ(mkdir(directory.file("folder.EXP").c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        show_only_stderr_to_death_test();
        std::exit(exit_status_of([&] { read_experiment_file(directory.file("folder")); }));
      },
      testing::ExitedWithCode(1), "Cannot read file .*/folder.EXP after record 0");
}

TEST(ExperimentFileErrors, AStopReturnsToTheCallerWithItsStatus) {
  // The stop unwinds to the caller instead of ending the process, so that main, the
  // tests and the fuzz targets all see it as an exit status.
  TemporaryDirectory directory;
  // No child process is used here: the capture redirects this process's standard error, and the
  // test going on after the stop is itself part of what is checked.
  StdoutCapture capture(STDERR_FILENO);
  const int status = exit_status_of([&] { read_experiment_file(directory.file("absent")); });
  const std::string console = capture.text();
  EXPECT_EQ(status, 1);
  // A plain substring search, unlike the regular expressions of the death tests, so characters in
  // the temporary path have no special meaning.
  EXPECT_NE(console.find(" Cannot open file " + directory.file("absent.EXP") + " for reading"), std::string::npos)
      << console;
  write_file(directory.file("one.EXP"), " EXPR  NHST     1\n");
  // A successful read prints the histogram count, and this keeps it out of the test output.
  // Reading without a stop must give status 0.
  StdoutCapture quiet;
  EXPECT_EQ(exit_status_of([&] { read_experiment_file(directory.file("one")); }), 0);
  quiet.text();
}

TEST(ExperimentFileErrors, AnotherHistogramsUnreadableRecordDoesNoHarm) {
  TemporaryDirectory directory;
  const std::string name = directory.file("sample");
  // The same unreadable scale stops the run when it belongs to histogram 1, as in the table above.
  // Here the count is 1, so the card of histogram 2 is not parsed. It stands before the good card
  // to show that reading carries on past it.
  write_file(name + ".EXP", joined_lines({" EXPR  NHST     1", "HST  2HSCALE  Y", "HST  1HSCALE  2.0"}));
  StdoutCapture capture;
  const ExperimentInfo info = read_experiment_file(name);
  capture.text();
  EXPECT_EQ(histogram_settings(info, 1).scale, 2.0f);
}

// An experiment with the profile records of histogram `histogram` given.
std::vector<std::string> profile_cards(const char* type, int histogram, const std::vector<std::string>& records) {
  // `type` is the type of histogram 2, whichever histogram the records belong to; histogram 1 is
  // PXC. These two cards come first, so the given records start at record 3, the number the error
  // messages below rely on.
  std::vector<std::string> cards = {std::string(" EXPR  HTYP1  PXC  ") + type, " EXPR  NHST     2"};
  // An empty third part leaves just the "HAP1 2" prefix, and each record supplies the rest of its
  // key, starting with PRCF.
  for (const std::string& r : records) cards.push_back(histogram_key("HAP1", histogram, "") + r);
  return cards;
}

// For cards that are complete: a stop is not caught here. Cases that must stop use
// expect_stop_reading with the same call to announced_profile_terms.
OneBased<float> terms_of(const std::vector<std::string>& cards, int histogram) {
  TemporaryDirectory directory;
  const std::string name = directory.file("sample");
  write_file(name + ".EXP", joined_lines(cards));
  StdoutCapture capture;
  const ExperimentInfo info = read_experiment_file(name);
  OneBased<float> terms = announced_profile_terms(info, histogram);
  capture.text();
  return terms;
}

TEST(AnnouncedProfileTerms, AllTermsOfTheHeaderOverAsManyRecordsAsTheyNeed) {
  // Type 3 of a synchrotron refinement: 19 terms in five records.
  const OneBased<float> type3 = terms_of(profile_cards("PXC", 2,
                                                       {"PRCF      3   19   0.00100",
                                                        "PRCF 1   0.116300E+01  -0.126000E+00   0.630000E-01   0.000000E+00",
                                                        "PRCF 2   0.599917E-01   0.656576E+01   0.110000E-02   0.110000E-02",
                                                        "PRCF 3   0.000000E+00   0.000000E+00   0.160815E+01   0.125425E-01",
                                                        "PRCF 4   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
                                                        "PRCF 5   0.000000E+00   0.000000E+00   0.700000E+01"}),
                                         2);
  // The result has its full size whatever the header announces, with 0 in the terms past the
  // count. Callers may therefore read a later term without checking the count first.
  ASSERT_EQ(type3.size(), most_profile_terms);
  EXPECT_EQ(type3[1], 1.163f);
  EXPECT_EQ(type3[8], 0.0011f);
  EXPECT_EQ(type3[12], 0.0125425f);
  // Nineteen terms at four to a record need five records, and the last is the third field of
  // record 5: 4 · 4 + 3 = 19.
  EXPECT_EQ(type3[19], 7.0f);
  for (int32_t n = 20; n <= most_profile_terms; ++n) EXPECT_EQ(type3[n], 0.0f) << n;

  // An older type-2 file with 12 terms: whatever a record holds past the count is no
  // term of the profile.
  const OneBased<float> type2 = terms_of(profile_cards("PNT", 2,
                                                       {"PRCF      2   10",
                                                        "PRCF 1   1 2 3 4",
                                                        "PRCF 2   5 6 7 8",
                                                        "PRCF 3   9 10 11 12",
                                                        "PRCF 4   13 14 15 16"}),
                                         2);
  // Ten terms need three records. Term 11 stands on the third one but past the count, and term 13
  // is on a fourth that is not needed, so both are 0 although the file holds 11 and 13 there.
  EXPECT_EQ(type2[10], 10.0f);
  EXPECT_EQ(type2[11], 0.0f);
  EXPECT_EQ(type2[13], 0.0f);

  // No terms at all: nothing is needed.
  EXPECT_EQ(terms_of(profile_cards("PXC", 2, {"PRCF      1    0"}), 2)[1], 0.0f);
}

TEST(AnnouncedProfileTerms, AMissingOrShortRecordStopsNamingTheHistogramAndTheRecord) {
  struct Case {
    std::vector<std::string> cards;
    int histogram;
    const char* message;
  };
  // A missing record is named with the terms it should hold, cut at the count: 18 terms end in
  // record 5 with 17 to 18, not 17 to 20. With records 1 and 3 present it is record 2 that is
  // reported, so a later record does not hide a gap. The short third record is record 6 of the
  // file: two leading cards, the header, then the third PRCF card.
  const Case cases[] = {
      {profile_cards("PXC", 2,
                     {"PRCF      2   18", "PRCF 1   1.0", "PRCF 2   1.0", "PRCF 3   1.0", "PRCF 4   1.0"}),
       2,
       "Histogram 2 of .*sample.EXP announces 18 profile terms, but its record \"HAP1 2PRCF 5\" with profile terms "
       "17 to 18 is missing"},
      {profile_cards("PXC", 2, {"PRCF      2   12", "PRCF 1   1.0", "PRCF 3   1.0"}), 2,
       "record \"HAP1 2PRCF 2\" with profile terms 5 to 8 is missing"},
      {profile_cards("PNT", 2, {"PRCF      2   12", "PRCF 1   1 2 3 4", "PRCF 2   5 6 7 8", "PRCF 3   9"}), 2,
       "Read error in file .*sample.EXP, record 6: cannot read profile terms 9 to 12 of histogram 2 from\n"
       " HAP1 2PRCF 3   9"},
      {profile_cards("PNT", 1, {"PRCF      1   12"}), 2, "Histogram 2 of .*sample.EXP has no profile record "
                                                         "\"HAP1 2PRCF  \""},
      {profile_cards("PXC", 2, {"PRCF      4   40"}), 2, "record 3: cannot read a number of profile terms from 0 to 36"},
      {profile_cards("PXC", 2, {"PRCF      4   -1"}), 2, "record 3: cannot read a number of profile terms from 0 to 36"},
  };
  // The terms have to be requested for these stops to be seen in full: reading accepts a header
  // whose term records are missing, and announced_profile_terms is what demands them.
  for (const Case& c : cases)
    expect_stop_reading(c.cards, [&](const ExperimentInfo& info) { announced_profile_terms(info, c.histogram); },
                        c.message);
}

// The real files parse to the values worked out from their records by hand.
void expect_terms(const OneBased<float>& terms, const std::vector<float>& expected, const char* file) {
  // The list counts from 0 and the terms from 1. It may end early, but must not be longer than
  // `terms`.
  for (size_t n = 0; n < expected.size(); ++n)
    EXPECT_EQ(terms[static_cast<int32_t>(n) + 1], expected[n]) << file << " term " << n + 1;
  // What the list leaves out must be 0 up to the full size, so a short list is still a check of
  // every term.
  for (int32_t n = static_cast<int32_t>(expected.size()) + 1; n <= terms.size(); ++n) EXPECT_EQ(terms[n], 0.0f);
}

// The instrument constants of a constant-wavelength histogram, and its data range.
struct CwConstants {
  // Filled by position in the calls below, so the order of the members has to match those lists;
  // several neighbours share a type and a swap would compile.
  float lambda1, lambda2, zero, pola;
  int32_t ipola;
  // Two ratios: the field as read, and the one used after the default and the test for a second
  // wavelength. The lead sulphate file has 0 and 0.5, the synchrotron file 0 and 0.
  float kratio, used_kratio, range_low, range_high;
};

// Includes the type, so it suits X-ray histograms of constant wavelength and would fail for a
// neutron one.
void expect_constants(const HistogramSettings& h, const CwConstants& c) {
  EXPECT_EQ(h.type, "PXC ");
  EXPECT_EQ(h.wavelengths.lambda1, c.lambda1);
  EXPECT_EQ(h.wavelengths.lambda2, c.lambda2);
  EXPECT_EQ(h.wavelengths.zero, c.zero);
  EXPECT_EQ(h.wavelengths.pola, c.pola);
  EXPECT_EQ(h.wavelengths.ipola, c.ipola);
  EXPECT_EQ(h.wavelengths.kratio, c.kratio);
  EXPECT_EQ(used_kratio(h.wavelengths), c.used_kratio);
  EXPECT_EQ(h.range_low, c.range_low);
  EXPECT_EQ(h.range_high, c.range_high);
}

// Checks the console line along with the read. `histograms` must be below 10, since a larger count
// is printed as a star.
ExperimentInfo read_real_file(const std::string& path, int histograms) {
  StdoutCapture capture;
  ExperimentInfo info = read_experiment_file(path);
  EXPECT_EQ(capture.text(), " There are " + std::to_string(histograms) + " histograms in this file\n\n");
  return info;
}

TEST(RealExperimentFiles, LeadSulphateXray) {
  const std::string folder = gsas_examples_directory();
  const ExperimentInfo info = read_real_file(folder + "/PBSO4X", 1);
  EXPECT_EQ(info.cell_volume, 318.895f);
  EXPECT_EQ(info.declared_atom_types, 3);
  ASSERT_EQ(info.atom_types.size(), 3);
  EXPECT_EQ(info.atom_types[1], "PB");
  EXPECT_EQ(info.atom_types[2], "S ");
  EXPECT_EQ(info.atom_types[3], "O ");
  ASSERT_EQ(info.form_factors.size(), 3);  // O, S, PB: one coefficients card each
  EXPECT_EQ(info.form_factors[1].name, " O");
  EXPECT_EQ(info.form_factors[2].name, " S");
  EXPECT_EQ(info.form_factors[3].name, "PB");
  expect_coefficients(info.form_factors[3],
                      {31.0617f, 0.6902f, 13.0637f, 2.3576f, 18.4420f, 8.6180f, 5.9696f, 47.2579f, 13.4118f});
  expect_coefficients(info.form_factors[2],
                      {6.9053f, 1.4679f, 5.2034f, 22.2151f, 1.4379f, 0.2536f, 1.5863f, 56.1720f, 0.8669f});

  // Cu Kα1/Kα2 with the ratio field blank (so 0.5), no zero shift, POLA 0.5, IPOLA 0.
  const HistogramSettings& h = histogram_settings(info, 1);
  expect_constants(h, {1.5405f, 1.5443f, 0.0f, 0.5f, 0, 0.0f, 0.5f, 10.0f, 159.97501f});
  EXPECT_EQ(h.scale, 25.067f);
  // Type 2 with its 18 terms: GU GV GW LX LY trns asym shft GP, and nine zeros.
  EXPECT_EQ(h.peak_shape, 2);
  EXPECT_EQ(h.term_count, 18);
  // Eighteen values are listed, and expect_terms also requires zeros from term 19 to the end of
  // the array.
  expect_terms(announced_profile_terms(info, 1),
               {2.0f, -2.0f, 5.0f, 1.22031f, 15.3751f, 0.0f, 4.95499f, 0.666618f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                0.0f, 0.0f, 0.0f, 0.0f},
               "PBSO4X");
}

TEST(RealExperimentFiles, JadariteSynchrotron) {
  const std::string folder = gsas_examples_directory();
  const ExperimentInfo info = read_real_file(folder + "/KRYPTONITE", 1);
  // One wavelength: the ratio field "0." means nothing.
  const HistogramSettings& h = histogram_settings(info, 1);
  expect_constants(h, {0.413529f, 0.0f, 0.0f, 0.99f, 0, 0.0f, 0.0f, 3.163f, 33.12f});
  // Type 3, 19 terms in five records: GU GV GW GP LX LY S/L H/L trns shft stec ptec.
  EXPECT_EQ(h.peak_shape, 3);
  EXPECT_EQ(h.term_count, 19);
  // Nineteen terms are announced but twelve are listed; terms 13 to 19 must come out as 0 from the
  // remaining records.
  expect_terms(announced_profile_terms(info, 1),
               {1.163f, -0.126f, 0.063f, 0.0f, 0.0599917f, 6.56576f, 0.0011f, 0.0011f, 0.0f, 0.0f, 1.60815f,
                0.0125425f},
               "KRYPTONITE");
}

TEST(RealExperimentFiles, FourTimeOfFlightBanks) {
  const std::string folder = gsas_examples_directory();
  // The file's extension is in lower case; the reader opens name + ".EXP".
  TemporaryDirectory directory;
  // A link under the upper-case name lets the reader find the file on a case-sensitive file system
  // without copying or renaming the example.
  ASSERT_EQ(symlink((folder + "/tof2.exp").c_str(), directory.file("tof2.EXP").c_str()), 0);
  const ExperimentInfo info = read_real_file(directory.file("tof2"), 4);
  EXPECT_FALSE(has_xray_histogram(info));
  EXPECT_EQ(info.form_factors.size(), 0);
  EXPECT_EQ(info.declared_atom_types, 7);
  ASSERT_EQ(info.atom_types.size(), 7);
  EXPECT_EQ(info.atom_types[1], "AL");
  EXPECT_EQ(info.atom_types[7], "H ");
  EXPECT_EQ(info.cell_volume, 254.580f);  // the first phase only

  // One row per detector bank, filled by position. The first three constants are instrument
  // constants 1 to 3, and `two_theta` is compared with the bank angle, whose sign is kept: banks 1
  // and 2 are at 151 and -151 degrees.
  struct Bank {
    int histogram;
    float difc, difa, zero, two_theta, low, high, scale;
  };
  const Bank banks[] = {
      {1, 5074.11f, -2.10f, 3.29f, 151.000f, 2.99958f, 23.99368f, 0.96231f},
      {2, 5073.42f, -1.73f, 5.11f, -151.000f, 2.99958f, 23.99368f, 1.0116f},
      {3, 3817.70f, -3.01f, -6.00f, 90.0f, 1.99878f, 23.99368f, 1.0230f},
      {4, 3807.24f, -1.77f, 1.17f, -90.00f, 2.00070f, 23.99368f, 1.0202f},
  };
  for (const Bank& b : banks) {
    const HistogramSettings& h = histogram_settings(info, b.histogram);
    // The histogram number is added to each message because the loop runs the same checks for four
    // banks.
    EXPECT_EQ(h.type, "PNT ") << b.histogram;
    EXPECT_EQ(h.peak_shape, 1) << b.histogram;
    EXPECT_EQ(h.term_count, 12) << b.histogram;
    EXPECT_EQ(h.instrument[1], b.difc) << b.histogram;
    EXPECT_EQ(h.instrument[2], b.difa) << b.histogram;
    EXPECT_EQ(h.instrument[3], b.zero) << b.histogram;
    EXPECT_EQ(h.bank_angle, b.two_theta) << b.histogram;
    EXPECT_EQ(h.range_low, b.low) << b.histogram;
    EXPECT_EQ(h.range_high, b.high) << b.histogram;
    EXPECT_EQ(h.scale, b.scale) << b.histogram;
  }
  // Type 1, phase 1: alp-0 alp-1 bet-0 bet-1 sig-0 sig-1 sig-2 rstr, then zeros.
  expect_terms(announced_profile_terms(info, 1),
               {0.0f, 5.0f, 0.281732e-1f, 0.712807e-2f, 0.0f, 0.458784e+2f, 0.0f, 0.538864e+1f}, "tof2 bank 1");
  // A second bank with other values at the same places shows that the terms are kept per
  // histogram: term 6 is 45.8784 for bank 1 and 88.859 here.
  expect_terms(announced_profile_terms(info, 2),
               {0.0f, 5.0f, 0.275585e-1f, 0.728077e-2f, 0.0f, 0.888590e+2f, 0.0f, 0.517763e+1f}, "tof2 bank 2");
}

}  // namespace
