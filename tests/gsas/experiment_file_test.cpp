// The experiment-file reader on cards laid out as GSAS writes them, and on real files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gsas/experiment_file.h"
#include "gsas_test_support.h"
#include "support/program_stop.h"

namespace {

// Checks read_experiment_file by writing cards to a .EXP file in a temporary directory and
// comparing the returned ExperimentInfo, the console text or the exit status. Input that should
// succeed mostly goes through read(), which captures standard output around the reader call and
// keeps it in console. Input that should fail mostly runs in a death-test child, where
// exit_status_of turns the stop into a status that std::exit passes on. The last tests read real
// GSAS examples and skip themselves when that folder is not available. The reader's lists count
// from 1, while the expected values sit in vectors that count from 0.
struct ExperimentFixture : testing::Test {
  TemporaryDirectory directory;
  // Members are initialised in the order of their declaration, so directory has to stay above this
  // line. The name has no extension, because read() adds .EXP when writing and the reader adds it
  // when opening.
  std::string name = directory.file("sample");

  ExperimentInfo read(const std::vector<std::string>& cards, const char* line_end = "\n") {
    write_text_file(name + ".EXP", joined_lines(cards, line_end));
    // The capture has to exist before the reader is called, since the histogram count is printed
    // during that call.
    StdoutCapture capture;
    ExperimentInfo info = read_experiment_file(name);
    console = capture.text();
    return info;
  }
  std::string console;
};

// The ASSERT leaves only this helper, not the calling test. It keeps the loop from indexing a list
// of the wrong length, and the caller then goes on with its own checks.
void expect_coefficients(const FormFactorEntry& entry, const std::vector<float>& expected) {
  ASSERT_EQ(entry.coefficients.size(), 9);
  // EXPECT_EQ on floats allows no tolerance, so the reader must arrive at the same float as the
  // compiler does for the literal. The streamed k tells which coefficient differs.
  for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(entry.coefficients[k], expected[static_cast<size_t>(k - 1)]) << k;
}

TEST_F(ExperimentFixture, ReadsEveryRecordOfAnXrayExperiment) {
  const ExperimentInfo info = read(xray_experiment_cards());
  EXPECT_EQ(console, " There are 2 histograms in this file\n\n");
  EXPECT_EQ(info.histogram_count, 2);
  EXPECT_EQ(info.radiation_type, "PXC");
  EXPECT_TRUE(is_xray(info));
  EXPECT_EQ(info.cell_volume, 47.569f);
  EXPECT_EQ(info.declared_atom_types, 2);
  ASSERT_EQ(info.atom_types.size(), 2);
  EXPECT_EQ(info.atom_types[1], "ZN");
  // Atom types keep the blank behind a one-letter name, whereas form factors carry it in front ("
  // O" below). The two are therefore not equal as strings and need same_element to be matched.
  EXPECT_EQ(info.atom_types[2], "O ");

  // Only the coefficients cards (column 9 blank) are entries.
  ASSERT_EQ(info.form_factors.size(), 2);
  // Entries have a numbering of their own: O is form factor 1 here but atom type 2, so an atom
  // type's index must not be used to pick its form factor.
  EXPECT_EQ(info.form_factors[1].name, " O");
  expect_coefficients(info.form_factors[1],
                      {3.0485f, 13.2771f, 2.2868f, 5.7011f, 1.5463f, 0.3239f, 0.8670f, 32.9089f, 0.2508f});
  EXPECT_EQ(info.form_factors[2].name, "ZN");
  expect_coefficients(info.form_factors[2],
                      {14.0743f, 3.2655f, 7.0318f, 0.2333f, 5.1652f, 10.3163f, 2.4100f, 58.7097f, 1.3041f});

  const HistogramSettings& h1 = histogram_settings(info, 1);
  EXPECT_EQ(h1.peak_shape, 2);
  const std::vector<float> p1 = {2.0f, -2.0f, 5.0f, 1.22031f, 15.3751f, 0.0f, 4.95499f, 0.666618f, 0.1f, 0.2f};
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(h1.profile[k], p1[static_cast<size_t>(k - 1)]) << "P" << k;
  EXPECT_EQ(h1.instrument[1], 1.5405f);
  EXPECT_EQ(h1.instrument[2], 1.5443f);
  EXPECT_EQ(h1.instrument[3], 0.0f);
  EXPECT_EQ(h1.scale, 25.067f);
  EXPECT_EQ(h1.bank_angle, 151.0f);  // the second value of the card
  EXPECT_EQ(h1.range_low, 10.0f);
  EXPECT_EQ(h1.range_high, 159.97501f);

  const HistogramSettings& h2 = histogram_settings(info, 2);
  EXPECT_EQ(h2.peak_shape, 3);
  const std::vector<float> p2 = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(h2.profile[k], p2[static_cast<size_t>(k - 1)]) << "P" << k;
  EXPECT_EQ(h2.instrument[1], 0.7f);
  EXPECT_EQ(h2.scale, 0.96231f);
  EXPECT_EQ(h2.bank_angle, 0.0f);
  EXPECT_EQ(h2.range_high, 60.0f);

  // Beyond the count nothing is read, not even a card that could not be.
  EXPECT_EQ(histogram_settings(info, 3).scale, 0.0f);
}

TEST_F(ExperimentFixture, WindowsLineEndsReadTheSame) {
  // A carriage return left on the card would follow the last value directly, as behind PXC in "
  // EXPR  HTYP1  PXC".
  const ExperimentInfo info = read(xray_experiment_cards(), "\r\n");
  EXPECT_EQ(info.histogram_count, 2);
  EXPECT_EQ(info.radiation_type, "PXC");
  EXPECT_EQ(histogram_settings(info, 1).range_high, 159.97501f);
  EXPECT_EQ(info.form_factors.size(), 2);
}

TEST_F(ExperimentFixture, RadiationTypeAfterTheCountIsNotSeen) {
  // The type is taken only from cards ahead of the count. Here the count comes first, so the type
  // keeps its initial "---", is_xray is false, and the O card is passed over although it holds
  // nine numbers.
  const ExperimentInfo info = read({" EXPR  NHST     1", " EXPR  HTYP1  PXC", " AFAC  O     3.0485 1 2 3 4 5 6 7 8"});
  EXPECT_EQ(info.radiation_type, "---");
  EXPECT_FALSE(is_xray(info));
  EXPECT_EQ(info.form_factors.size(), 0);  // form factors are read for X-ray data only
}

TEST_F(ExperimentFixture, TimeOfFlightPassesFormFactorCardsOver) {
  std::vector<std::string> cards = xray_experiment_cards();
  // This overwrites the second card of the shared list, so that list must keep its radiation-type
  // card in this place. A PXC card left elsewhere would compete with this one.
  cards[1] = " EXPR  HTYP1  PNT";
  const ExperimentInfo info = read(cards);
  EXPECT_EQ(info.radiation_type, "PNT");
  EXPECT_EQ(info.form_factors.size(), 0);
  EXPECT_EQ(info.atom_types.size(), 2);
  EXPECT_EQ(info.cell_volume, 47.569f);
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
  // Four AFAC cards give three entries, because the O_ card has an underscore in column 9.
  ASSERT_EQ(info.form_factors.size(), 3);
  EXPECT_EQ(info.form_factors[1].name, " H");
  // The numbers stand in fields of seven characters from column 13 on and may touch.
  // ".49300210.5109.322912" is 0.493002, 10.5109 and 0.322912, which splitting at blanks could not
  // find.
  expect_coefficients(info.form_factors[1],
                      {0.493002f, 10.5109f, 0.322912f, 26.1257f, 0.140191f, 3.14236f, 0.040810f, 57.7997f, 0.003038f});
  EXPECT_EQ(info.form_factors[2].name, " O");
  EXPECT_EQ(info.form_factors[3].name, " S");
  // The third and fourth fields touch on the card: "5.203422.2151" is 5.2034 followed by 22.2151.
  EXPECT_EQ(info.form_factors[3].coefficients[4], 22.2151f);
  // The one atom-type card stands between the O_ card and the S card, so it would be lost if the
  // reader skipped a card too many after an element.
  ASSERT_EQ(info.atom_types.size(), 1);
  EXPECT_EQ(info.cell_volume, 318.895f);
}

TEST_F(ExperimentFixture, CountsAboveNineShowAsAStarAndTheirRecordsAreNotKeyed) {
  std::vector<std::string> cards = {" EXPR  NHST    12"};
  // The histogram number is the single character in column 6. Card 3 reads "HST  3HSCALE  3.5", so
  // each histogram gets a scale that no other has.
  for (int v = 1; v <= 9; ++v) cards.push_back("HST  " + std::to_string(v) + "HSCALE  " + std::to_string(v) + ".5");
  // A two-digit number does not fit the one-character key and shows as a star. The 99.0 must not
  // turn up under any histogram.
  cards.push_back("HST  *HSCALE  99.0");
  const ExperimentInfo info = read(cards);
  EXPECT_EQ(console, " There are * histograms in this file\n\n");
  EXPECT_EQ(info.histogram_count, 12);
  // Halves are exact in binary, so v + 0.5f equals the value read from the card without rounding.
  for (int v = 1; v <= 9; ++v) EXPECT_EQ(histogram_settings(info, v).scale, static_cast<float>(v) + 0.5f);
  // 10 to 12 lie within the count of 12 but have no records of their own, while 0 and -1 lie below
  // the first histogram. All of them must give zeroed settings instead of an access outside the
  // list.
  for (int v : {10, 11, 12, 0, -1}) {
    const HistogramSettings& none = histogram_settings(info, v);
    EXPECT_EQ(none.scale, 0.0f);
    EXPECT_EQ(none.range_low, 0.0f);
    EXPECT_EQ(none.peak_shape, 0);
  }
}

TEST_F(ExperimentFixture, MoreThanTwentyAtomTypesAndFormFactorsAreAllKept) {
  // The radiation type has to precede the count, or the AFAC cards added below would not be read.
  std::vector<std::string> cards = {" EXPR  HTYP1  PXC", " EXPR  NHST     1", " EXPR  NATYP   25"};
  for (int i = 1; i <= 25; ++i) {
    char name[3];
    // Two letters from A to E give 25 different names: i = 1 is "AA", i = 7 is "BB" (6 / 5 = 1, 6
    // % 5 = 1) and i = 25 is "EE". The three bytes hold both letters and the terminating NUL.
    std::snprintf(name, sizeof name, "%c%c", 'A' + (i - 1) / 5, 'A' + (i - 1) % 5);
    char atom_type[32];
    // The width of 2 keeps the name in the same columns for "ATYP 1" and "ATYP25".
    std::snprintf(atom_type, sizeof atom_type, " EXPR ATYP%2d  %s", i, name);
    cards.push_back(atom_type);
    char coefficients[64];
    // Nine fields of seven characters make 63, which with the NUL fills the 64 bytes exactly.
    // "%7.4f" stays seven wide up to 99.9999; a wider first number would shift the other fields
    // and cut off the end.
    std::snprintf(coefficients, sizeof coefficients, "%7.4f 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 7.0000 8.0000",
                  static_cast<double>(i));
    // " AFAC " puts the name in columns 7 and 8. The four blanks leave column 9 empty, which marks
    // a coefficients card, and let the numbers start in column 13.
    cards.push_back(std::string(" AFAC ") + name + "    " + coefficients);
  }
  const ExperimentInfo info = read(cards);
  ASSERT_EQ(info.atom_types.size(), 25);
  ASSERT_EQ(info.form_factors.size(), 25);
  EXPECT_EQ(info.atom_types[25], "EE");
  EXPECT_EQ(info.form_factors[25].name, "EE");
  // The first coefficient is the card's own number, so 25 shows that entry 25 came from card 25
  // and did not overwrite an earlier one.
  EXPECT_EQ(info.form_factors[25].coefficients[1], 25.0f);
  EXPECT_EQ(info.form_factors[21].coefficients[9], 8.0f);
}

TEST(SameElement, NamesCompareWithoutBlanks) {
  EXPECT_TRUE(same_element("O ", " O"));
  EXPECT_TRUE(same_element("PB", "PB"));
  // Dropping the blank must not turn the comparison into one of prefixes, or sulphur would match
  // silicon.
  EXPECT_FALSE(same_element("S ", "SI"));
  EXPECT_FALSE(same_element("O ", " S"));
}

TEST(ExperimentFileErrors, StopNamingTheFileAndTheRecord) {
  struct Case {
    std::vector<std::string> cards;
    // A regular expression that may match anywhere in the output, so a case can give just the part
    // of the message it is about.
    const char* message;
  };
  // Record numbers count every line, blank ones too: in the third case the empty line is record 2
  // and the bad card record 3. The two short O cards hold seven numbers followed by text, and
  // eight numbers with the ninth missing. Counts of 0 and -3 can be read as numbers, but end like
  // a file without any count card.
  const Case cases[] = {
      {{" EXPR  NHST     1", "HAP1 1PRCF 3   0.100000E+00"},
       "Read error in file .*sample.EXP, record 2: cannot read profile coefficients 9 and 10"},
      {{" EXPR  NHST     1", "HAP1 1PRCF 1   1.0 2.0 3.0"}, "record 2: cannot read profile coefficients 1 to 4"},
      {{" EXPR  NHST     1", "", "HST  1 ICONS  1.540500  1.544300"}, "record 3: cannot read three instrument constants"},
      {{" EXPR  NHST     1", "HST  1HSCALE  Y"}, "cannot read the histogram scale"},
      {{" EXPR  NHST     1", "HST  1BNKPAR  1.2495"}, "cannot read the bank angle"},
      {{" EXPR  NHST     1", "HST  1 TRNGE  10.0,"}, "cannot read the data range"},
      {{" EXPR  NHST     1", "HAP1 1PRCF    2.5"}, "cannot read the peak-shape type"},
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
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    const std::string name = directory.file("sample");
    write_text_file(name + ".EXP", joined_lines(c.cards));
    // EXPECT_EXIT runs the block in a child process and matches the pattern against its standard
    // error. The reader reports on standard output, so show_only_stdout_to_death_test has to come
    // before the call. Without std::exit the block would simply end and the test would fail.
    EXPECT_EXIT(
        {
          show_only_stdout_to_death_test();
          std::exit(exit_status_of([&] { read_experiment_file(name); }));
        },
        testing::ExitedWithCode(1), c.message)
        << c.cards.back();
  }
}

TEST(ExperimentFileErrors, MissingFileIsNamed) {
  TemporaryDirectory directory;
  // The name is given with blanks at both ends. If the trailing ones were kept, the message would
  // say "absent  .EXP" and the pattern would not match.
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        std::exit(exit_status_of([&] { read_experiment_file("  " + directory.file("absent") + "  "); }));
      },
      testing::ExitedWithCode(1), "Cannot open file .*/absent.EXP for reading");
  // A directory can be opened for reading, but the first read from it fails. That leads to a
  // message other than the one for a missing file, with no record read yet.
  ASSERT_EQ(mkdir(directory.file("folder.EXP").c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        std::exit(exit_status_of([&] { read_experiment_file(directory.file("folder")); }));
      },
      testing::ExitedWithCode(1), "Cannot read file .*/folder.EXP after record 0");
}

TEST(ExperimentFileErrors, AStopReturnsToTheCallerWithItsStatus) {
  // The stop unwinds to the caller instead of ending the process, so that main, the
  // tests and the fuzz targets all see it as an exit status.
  TemporaryDirectory directory;
  StdoutCapture capture;
  const int status = exit_status_of([&] { read_experiment_file(directory.file("absent")); });
  const std::string console = capture.text();
  EXPECT_EQ(status, 1);
  // The stop message goes to standard output and begins with a blank. The surrounding blanks of
  // the search text also make sure that the file name stands there whole.
  EXPECT_NE(console.find(" Cannot open file " + directory.file("absent.EXP") + " for reading"), std::string::npos)
      << console;
  // A single count card is all the reader needs to succeed; the other records are optional.
  write_text_file(directory.file("one.EXP"), " EXPR  NHST     1\n");
  StdoutCapture quiet;
  // A callable that returns normally gives status 0, so 0 here means that no stop occurred.
  EXPECT_EQ(exit_status_of([&] { read_experiment_file(directory.file("one")); }), 0);
  quiet.text();
}

TEST(ExperimentFileErrors, AnotherHistogramsUnreadableRecordDoesNoHarm) {
  TemporaryDirectory directory;
  const std::string name = directory.file("sample");
  // The same "HSCALE  Y" stops the run when it belongs to histogram 1. With a count of 1 the card
  // of histogram 2 is not parsed at all, and the good card behind it is still read.
  write_text_file(name + ".EXP", joined_lines({" EXPR  NHST     1", "HST  2HSCALE  Y", "HST  1HSCALE  2.0"}));
  StdoutCapture capture;
  const ExperimentInfo info = read_experiment_file(name);
  capture.text();
  EXPECT_EQ(histogram_settings(info, 1).scale, 2.0f);
}

TEST(RealExperimentFiles, LeadSulphateXray) {
  const std::string folder = gsas_examples_directory();
  // GTEST_SKIP returns from the test, so nothing below runs with an empty folder name.
  if (folder.empty()) GTEST_SKIP() << "no shared GSAS examples";
  StdoutCapture capture;
  const ExperimentInfo info = read_experiment_file(folder + "/PBSO4X");
  EXPECT_EQ(capture.text(), " There are 1 histograms in this file\n\n");
  EXPECT_EQ(info.radiation_type, "PXC");
  EXPECT_EQ(info.cell_volume, 318.895f);
  EXPECT_EQ(info.declared_atom_types, 3);
  ASSERT_EQ(info.atom_types.size(), 3);
  EXPECT_EQ(info.atom_types[1], "PB");
  EXPECT_EQ(info.atom_types[2], "S ");
  EXPECT_EQ(info.atom_types[3], "O ");
  ASSERT_EQ(info.form_factors.size(), 3);  // O, S, PB: one coefficients card each
  // The form factors come as O, S, PB while the atom types above come as PB, S, O, so the two
  // lists have to be matched by name.
  EXPECT_EQ(info.form_factors[1].name, " O");
  EXPECT_EQ(info.form_factors[2].name, " S");
  EXPECT_EQ(info.form_factors[3].name, "PB");
  expect_coefficients(info.form_factors[3],
                      {31.0617f, 0.6902f, 13.0637f, 2.3576f, 18.4420f, 8.6180f, 5.9696f, 47.2579f, 13.4118f});
  expect_coefficients(info.form_factors[2],
                      {6.9053f, 1.4679f, 5.2034f, 22.2151f, 1.4379f, 0.2536f, 1.5863f, 56.1720f, 0.8669f});
  const HistogramSettings& h = histogram_settings(info, 1);
  EXPECT_EQ(h.peak_shape, 2);
  EXPECT_EQ(h.profile[1], 2.0f);
  EXPECT_EQ(h.profile[4], 1.22031f);
  EXPECT_EQ(h.profile[5], 15.3751f);
  EXPECT_EQ(h.profile[8], 0.666618f);
  EXPECT_EQ(h.profile[10], 0.0f);
  EXPECT_EQ(h.instrument[1], 1.5405f);
  EXPECT_EQ(h.instrument[2], 1.5443f);
  EXPECT_EQ(h.scale, 25.067f);
  EXPECT_EQ(h.range_low, 10.0f);
  EXPECT_EQ(h.range_high, 159.97501f);
}

TEST(RealExperimentFiles, FourTimeOfFlightBanks) {
  const std::string folder = gsas_examples_directory();
  if (folder.empty()) GTEST_SKIP() << "no shared GSAS examples";
  // The file's extension is in lower case; the reader opens name + ".EXP".
  TemporaryDirectory directory;
  // The link offers the file under the upper-case extension without copying or renaming anything
  // in the shared folder.
  ASSERT_EQ(symlink((folder + "/tof2.exp").c_str(), directory.file("tof2.EXP").c_str()), 0);
  StdoutCapture capture;
  const ExperimentInfo info = read_experiment_file(directory.file("tof2"));
  EXPECT_EQ(capture.text(), " There are 4 histograms in this file\n\n");
  EXPECT_EQ(info.radiation_type, "PNT");
  EXPECT_FALSE(is_xray(info));
  EXPECT_EQ(info.form_factors.size(), 0);
  EXPECT_EQ(info.declared_atom_types, 7);
  ASSERT_EQ(info.atom_types.size(), 7);
  EXPECT_EQ(info.atom_types[1], "AL");
  EXPECT_EQ(info.atom_types[7], "H ");
  EXPECT_EQ(info.cell_volume, 254.580f);  // the first phase only

  // The first three floats are compared with instrument[1] to instrument[3] and two_theta with
  // bank_angle. The rows below are filled by position, so their order must follow this
  // declaration.
  struct Bank {
    int histogram;
    float difc, difa, zero, two_theta, low, high, scale;
  };
  // Banks 1 and 2 differ in the sign of their angle, 151 against -151, so a reader that lost the
  // sign would be noticed.
  const Bank banks[] = {
      {1, 5074.11f, -2.10f, 3.29f, 151.000f, 2.99958f, 23.99368f, 0.96231f},
      {2, 5073.42f, -1.73f, 5.11f, -151.000f, 2.99958f, 23.99368f, 1.0116f},
      {3, 3817.70f, -3.01f, -6.00f, 90.0f, 1.99878f, 23.99368f, 1.0230f},
      {4, 3807.24f, -1.77f, 1.17f, -90.00f, 2.00070f, 23.99368f, 1.0202f},
  };
  for (const Bank& b : banks) {
    const HistogramSettings& h = histogram_settings(info, b.histogram);
    EXPECT_EQ(h.peak_shape, 1) << b.histogram;
    EXPECT_EQ(h.instrument[1], b.difc) << b.histogram;
    EXPECT_EQ(h.instrument[2], b.difa) << b.histogram;
    EXPECT_EQ(h.instrument[3], b.zero) << b.histogram;
    EXPECT_EQ(h.bank_angle, b.two_theta) << b.histogram;
    EXPECT_EQ(h.range_low, b.low) << b.histogram;
    EXPECT_EQ(h.range_high, b.high) << b.histogram;
    EXPECT_EQ(h.scale, b.scale) << b.histogram;
  }
  const HistogramSettings& h2 = histogram_settings(info, 2);
  // Coefficients 2 and 3 stand on the first profile card, which holds 1 to 4, and 6 and 8 on a
  // later one. The values with exponents are 0.0275585, 88.859 and 5.17763.
  EXPECT_EQ(h2.profile[2], 5.0f);
  EXPECT_EQ(h2.profile[3], 0.275585e-1f);
  EXPECT_EQ(h2.profile[6], 0.888590e+2f);
  EXPECT_EQ(h2.profile[8], 0.517763e+1f);
}

}  // namespace
