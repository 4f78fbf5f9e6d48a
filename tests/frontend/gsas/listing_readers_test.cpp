// The histogram-dump and reflection-list readers on listings laid out as GSAS writes
// them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gsas/listing_readers.h"
#include "gsas_test_support.h"
#include "common/program_stop.h"

namespace {

// Both readers are tested through one file path, so even stops from the reflection list name
// get_bragg_tempy.hst. Each helper overwrites that file before reading it. The dataset and refl_d
// live as long as the test, so a second read in the same test also shows whether state left by the
// first one is replaced.
struct ListingFixture : testing::Test {
  TemporaryDirectory directory;
  std::string path = directory.file("get_bragg_tempy.hst");
  FrontEndDataset dataset = make_empty_dataset(5, 4);
  // The d-spacings are kept outside the reflection table and handed to the reader as a separate
  // argument. The size 4 matches the default room of read_reflections.
  OneBased<float> refl_d = OneBased<float>(4);
  std::string console;

  // The room is the capacity the reader is told it may fill at first, the limit the most points it
  // may accept. The default of 5 matches the points the dataset is made with.
  void read_dump(const std::string& text, int32_t room = 5, int32_t limit = point_limit) {
    write_file(path, text);
    StdoutCapture capture;
    read_histogram_dump(path, room, dataset.points, limit);
    // The text has to be fetched while the capture is still in scope. It is kept in a member so
    // that the test body can compare it afterwards.
    console = capture.text();
  }
  void read_reflections(const std::string& text, int32_t room = 4, int32_t limit = reflection_limit) {
    write_file(path, text);
    StdoutCapture capture;
    read_reflection_list(path, room, dataset.reflections, refl_d, limit);
    console = capture.text();
  }
  // For death tests: the console must not be captured in the dying child, and the
  // stop's status becomes the child's.
  void expect_stop(bool reflection_list, const std::string& text, const std::string& message, int32_t room = 4,
                   int32_t limit = 0) {
    // The file is written before the death test starts, so the child finds it. The child's changes
    // to the dataset are lost with its process, and the parent's dataset stays as it was before
    // the call.
    write_file(path, text);
    EXPECT_EXIT(
        {
          show_only_stderr_to_death_test();
          std::exit(exit_status_of([&] {
            // A limit of 0 selects the reader's own default limit. The message is a regular
            // expression searched for in the child's stderr, so parentheses and asterisks in it
            // must be escaped.
            if (reflection_list)
              read_reflection_list(path, room, dataset.reflections, refl_d, limit > 0 ? limit : reflection_limit);
            else
              read_histogram_dump(path, room, dataset.points, limit > 0 ? limit : point_limit);
          }));
        },
        testing::ExitedWithCode(1), message);
  }
};

TEST_F(ListingFixture, DumpTakesConsecutiveRecordsOnly) {
  // 1, 2, 3 are taken; 5 would have to be 4, so it and all after it are passed over.
  read_dump(histogram_dump_listing({{1, 2.5, 10.0}, {2, 2.75, 11.0}, {3, 3.0, 12.5}, {5, 3.5, 13.0}, {6, 3.75, 14.0}}));
  const HistogramPoints& p = dataset.points;
  ASSERT_EQ(p.point_count, 3);
  EXPECT_EQ(p.point_x[1], 2.5f * 1000.0f);
  EXPECT_EQ(p.point_x[3], 3.0f * 1000.0f);
  EXPECT_EQ(p.point_y[2], 11.0f);
  EXPECT_EQ(p.point_y[3], 12.5f);
  // Record 5 was not stored under its place in the sequence either: slot 4 keeps its initial zero.
  EXPECT_EQ(p.point_x[4], 0.0f);
  // The whole console text is compared, so any additional line of output from the reader fails the
  // test.
  EXPECT_EQ(console,
            " --------------------------------------------->\n"
            " Number of points in Bragg profile 3\n\n");
}

// Points 1 to 4 are collected across a page heading, a repeated header and a totals line. The
// second table starts again at 1 where 5 is expected, so neither of its lines is taken and the
// count stays 4.
TEST_F(ListingFixture, DumpPassesOverTextRepeatedHeadersAndASecondTable) {
  std::string text = histogram_dump_listing({{1, 1.001, 5.0}, {2, 1.002, 6.0}});
  text += "\n Page 2 of the dump\n RecNo  TOF(ms)      Intensity\n";
  text += "       3    1.003000        7.0000\n";
  text += "  Totals   are not data\n\n";
  text += "       4    1.004,8.0\n";  // comma separated: free format
  text += " RecNo  second table\n       1    9.000000        1.0000\n       2    9.500000        1.0000\n";
  read_dump(text);
  const HistogramPoints& p = dataset.points;
  ASSERT_EQ(p.point_count, 4);
  // The comparison is exact, so the expected value is formed as the stored one must be: 1.003
  // rounded to single precision, then multiplied by 1000 in single precision. Another order of
  // rounding can differ in the last bit.
  EXPECT_EQ(p.point_x[3], 1.003f * 1000.0f);
  EXPECT_EQ(p.point_x[4], 1.004f * 1000.0f);
  EXPECT_EQ(p.point_y[4], 8.0f);
}

// A header with no data below it is a valid, empty listing. Only a missing header stops the
// reader, as the cases of ErrorsNameTheFileAndTheRecord show.
TEST_F(ListingFixture, DumpWithoutDataLinesGivesNoPoints) {
  read_dump(" title\n RecNo  TOF(ms)      Intensity\n\n end of dump\n");
  EXPECT_EQ(dataset.points.point_count, 0);
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(dataset.points.point_x[i], 0.0f);
    EXPECT_EQ(dataset.points.point_y[i], 0.0f);
  }
  EXPECT_NE(console.find(" Number of points in Bragg profile 0\n"), std::string::npos);
}

// Point i lies at 1 + 0.5·i ms with intensity 10·i, so five points run from 1.5 to 3.5 ms. These
// values are exact in single precision, and the steady rise keeps the check on the abscissa's
// order out of the growth test.
std::vector<DumpPoint> rising_points(int count) {
  std::vector<DumpPoint> points;
  for (int i = 1; i <= count; ++i) points.push_back({i, 1.0 + 0.5 * i, 10.0 * i});
  return points;
}

TEST_F(ListingFixture, DumpGrowsPastItsRoomUpToItsLimit) {
  // Room for 2, limit 5: the storage grows to take every point of the listing.
  read_dump(histogram_dump_listing(rising_points(5)), 2, 5);
  const HistogramPoints& p = dataset.points;
  ASSERT_EQ(p.point_count, 5);
  // The storage may grow beyond what is needed, hence at least 5 and not exactly 5. The assertion
  // ends the test before the loop could index past a short array.
  ASSERT_GE(p.point_x.size(), 5);
  ASSERT_GE(p.point_y.size(), 5);
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(p.point_x[i], static_cast<float>(1.0 + 0.5 * i) * 1000.0f);
    EXPECT_EQ(p.point_y[i], static_cast<float>(10 * i));
  }
  EXPECT_NE(console.find(" Number of points in Bragg profile 5\n"), std::string::npos);

  // One point past the limit is refused, with the message scripts look for and the limit.
  expect_stop(false, histogram_dump_listing(rising_points(6)),
              "Sorry maximum number of points exceeded\n"
              " .*get_bragg_tempy.hst lists more than 5 histogram points, the most the front end takes",
              2, 5);
}

TEST_F(ListingFixture, DumpRefusesAnAbscissaThatTurnsBack) {
  struct Case {
    std::vector<double> x;
    const char* message;  // empty: the points are taken
  };
  // Equal neighbours neither set nor break the direction. In 4, 3, 3, 3.5 the fall is reported as
  // lasting to point 3, the last one before the turn. In 2, 2, 1, 3 the direction is known only at
  // point 3, yet the run is still named from point 1. Abscissas are given in ms and reported times
  // 1000, so 1.5 appears as 1500.0.
  const Case cases[] = {
      {{1, 2, 3, 1.5, 2.5}, "it rises from point 1 \\(x = 1000.0\\) to point 3 \\(x = 3000.0\\), "
                            "then falls at point 4 \\(x = 1500.0\\)"},
      {{4, 3, 3, 3.5}, "it falls from point 1 \\(x = 4000.0\\) to point 3 \\(x = 3000.0\\), "
                       "then rises at point 4 \\(x = 3500.0\\)"},
      {{2, 2, 1, 3}, "it falls from point 1 \\(x = 2000.0\\) to point 3 \\(x = 1000.0\\), then rises at point 4"},
      {{1, 2, 2, 3}, ""},  // equal neighbours
      {{3, 2, 2, 1}, ""},  // falling throughout
      {{2, 2, 2}, ""},
  };
  for (const Case& c : cases) {
    std::vector<DumpPoint> points;
    // The points are numbered without a gap. A gap would make the reader pass over the rest, and
    // the turn in the abscissa might never be seen.
    for (size_t i = 0; i < c.x.size(); ++i) points.push_back({static_cast<int>(i + 1), c.x[i], 5.0});
    const std::string text = histogram_dump_listing(points);
    if (*c.message == '\0') {
      read_dump(text);
      EXPECT_EQ(dataset.points.point_count, static_cast<int32_t>(c.x.size()));
    } else {
      expect_stop(false, text, std::string("The histogram points in .*get_bragg_tempy.hst are not in order of their "
                                           "abscissa:\n ") + c.message, 5);
    }
  }
}

// The reader hands on whatever number it can parse, so zero, negative and NaN deviations are
// stored as listed and do not stop it.
TEST_F(ListingFixture, DumpReadsTheStandardDeviationBesideEachIntensity) {
  read_dump(histogram_dump_listing({{1, 2.5, 10.0, "3.16"}, {2, 2.75, 0.0, "1.00"}, {3, 3.0, 12.5, "0.00"},
                                    {4, 3.25, 14.0, "-2.5"}, {5, 3.5, 13.0, "NaN"}}));
  const HistogramPoints& p = dataset.points;
  ASSERT_EQ(p.point_count, 5);
  EXPECT_TRUE(p.sigma_listed);
  EXPECT_EQ(p.point_sigma[1], 3.16f);
  EXPECT_EQ(p.point_sigma[2], 1.0f);
  EXPECT_EQ(p.point_sigma[3], 0.0f);
  EXPECT_EQ(p.point_sigma[4], -2.5f);
  // NaN is unequal to itself, so EXPECT_EQ could not succeed here.
  EXPECT_TRUE(std::isnan(p.point_sigma[5]));
  EXPECT_EQ(p.point_y[5], 13.0f);

  // Reading a listing without deviations into the same dataset must clear the flag that the first
  // read set.
  read_dump(histogram_dump_listing({{1, 2.5, 10.0}, {2, 2.75, 11.0}}));
  EXPECT_FALSE(dataset.points.sigma_listed);
  EXPECT_EQ(dataset.points.point_count, 2);
}

// Three lines precede the data, so point 1 is record 4 and point 2 is record 5, where each case
// goes wrong. The asterisks earn an extra explanation that other unreadable text does not. In a
// mixture, the first line that differs from those before it is the one named.
TEST_F(ListingFixture, DumpStopsOnAnUnreadableStandardDeviationOrAMixtureOfLines) {
  struct Case {
    std::vector<DumpPoint> points;
    const char* message;
  };
  const Case cases[] = {
      {{{1, 1.0, 5.0, "1.0"}, {2, 2.0, 5.0, "*******"}},
       "record 5: cannot read the standard deviation of the intensity \\(GSAS wrote asterisks: the number "
       "overflowed its field\\) from\n        2    2.000000        5.0000   \\*\\*\\*\\*\\*\\*\\*"},
      {{{1, 1.0, 5.0, "1.0"}, {2, 2.0, 5.0, "abc"}}, "record 5: cannot read the standard deviation of the intensity from"},
      {{{1, 1.0, 5.0, "1.0"}, {2, 2.0, 5.0}, {3, 3.0, 5.0, "1.0"}},
       "list a standard deviation on some lines and not on others:\n record 5 has none, the points before it have one"},
      {{{1, 1.0, 5.0}, {2, 2.0, 5.0, "2.0"}},
       "list a standard deviation on some lines and not on others:\n record 5 has one, the points before it have none"},
  };
  for (const Case& c : cases) expect_stop(false, histogram_dump_listing(c.points), c.message, 5);
}

// Only the signed indices decide. The repeats of 1 1 0 have other d-spacings (1.9, 1.7 and 1.6)
// and are still refused, while 1 1 0 and -1 -1 0 share all their listed quantities and are both
// taken.
TEST_F(ListingFixture, ReflectionListedTwiceStopsNamingIt) {
  // 1 1 0 comes again as reflection 4 (and 5): the first repeat is named with its first place.
  const std::vector<ListedReflection> listed = {{1, 2, 0, 0, 2.0, 0, 2.0, 1.0}, {2, 1, 1, 0, 4.0, 0, 1.9, 1.0},
                                                {3, 1, 0, 1, 4.0, 0, 1.8, 1.0}, {4, 1, 1, 0, 4.0, 0, 1.7, 1.0},
                                                {5, 1, 1, 0, 4.0, 0, 1.6, 1.0}};
  expect_stop(true, reflection_list_listing(listed),
              "lists the reflection 1 1 0 twice, as reflections 2 and 4:\n each reflection must be listed once", 5);
  // Friedel mates and equivalents are other reflections.
  read_reflections(reflection_list_listing({{1, 1, 1, 0, 4.0, 0, 1.9, 1.0}, {2, -1, -1, 0, 4.0, 0, 1.9, 1.0},
                                            {3, 1, 0, 1, 4.0, 0, 1.8, 1.0}}));
  EXPECT_EQ(dataset.reflections.reflection_count, 3);
}

TEST_F(ListingFixture, MissingListingIsCreatedEmptyAndReported) {
  const std::string absent = directory.file("get_bragg_tempy.ref");
  // expect_stop would write the listing first, so this test starts its own child on a path where
  // nothing has been written.
  EXPECT_EXIT(
      {
        show_only_stderr_to_death_test();
        std::exit(exit_status_of([&] { read_reflection_list(absent, 4, dataset.reflections, refl_d); }));
      },
      testing::ExitedWithCode(1), "End of file .*get_bragg_tempy.ref after record 0: no line starting \"  Iref\"");
  // Unlike changes to memory, a file made by the child process is visible to the parent.
  EXPECT_TRUE(std::filesystem::exists(absent));
}

TEST_F(ListingFixture, ReflectionListTakesEveryNumberedLine) {
  std::string text = reflection_list_listing({{1, 1, 0, 0, 6.0, 0, 4.757563, 120.5}, {7, -1, 2, 3, 12.0, 1, 2.1, 0.25}});
  text += "\n Page 2\n Iref   h  k  l   repeated header\n";
  text += reflection_list_line({123, -10, -11, 12, 2.0, 0, 0.43, 8.0}) + "\n";  // h runs into the number
  text += "   Number of reflections listed above\n";
  read_reflections(text);
  const ReflectionTable& t = dataset.reflections;
  ASSERT_EQ(t.reflection_count, 3);
  EXPECT_EQ(t.refl_h[1], 1);
  EXPECT_EQ(t.refl_k[1], 0);
  EXPECT_EQ(t.refl_intensity[1], 120.5f * 6.0f);
  EXPECT_EQ(refl_d[1], 4.757563f);
  EXPECT_EQ(t.refl_h[2], -1);
  EXPECT_EQ(t.refl_l[2], 3);
  EXPECT_EQ(t.refl_intensity[2], 0.25f * 12.0f);
  EXPECT_EQ(t.refl_h[3], -10);
  EXPECT_EQ(t.refl_k[3], -11);
  EXPECT_EQ(t.refl_l[3], 12);
  EXPECT_EQ(refl_d[3], 0.43f);
  EXPECT_EQ(t.refl_intensity[3], 16.0f);
  // The peak quantities are not the readers' business.
  EXPECT_EQ(t.refl_position[1], 0.0f);
  EXPECT_EQ(console,
            " --------------------------------------------->\n"
            " Number of reflections is 3\n\n");
}

// Reflection i carries the indices i, -i, 2i and the intensity 2 · 10i = 20i, so a value stored in
// the wrong slot or array shows up. Its d-spacing falls from 2.75 to 1.25.
TEST_F(ListingFixture, ReflectionListGrowsPastItsRoomUpToItsLimit) {
  std::vector<ListedReflection> listed;
  for (int i = 1; i <= 7; ++i) listed.push_back({i, i, -i, 2 * i, 2.0, 0, 3.0 - 0.25 * i, 10.0 * i});
  read_reflections(reflection_list_listing(listed), 2, 7);
  const ReflectionTable& t = dataset.reflections;
  ASSERT_EQ(t.reflection_count, 7);
  for (const OneBased<int32_t>* a : {&t.refl_h, &t.refl_k, &t.refl_l}) EXPECT_GE(a->size(), 7);
  // The arrays that the reader leaves unfilled must grow along with the filled ones, as must the
  // separate refl_d. The cast gives the braced list one element type, since refl_d is not const
  // here while the members of t are.
  for (const OneBased<float>* a : {&t.refl_intensity, &t.refl_position, &t.refl_fwhm, &t.refl_lorentz,
                                   static_cast<const OneBased<float>*>(&refl_d)})
    EXPECT_GE(a->size(), 7);
  for (int32_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(t.refl_h[i], i);
    EXPECT_EQ(t.refl_k[i], -i);
    EXPECT_EQ(t.refl_l[i], 2 * i);
    EXPECT_EQ(t.refl_intensity[i], 20.0f * static_cast<float>(i));
    EXPECT_EQ(refl_d[i], static_cast<float>(3.0 - 0.25 * i));
  }

  // An eighth reflection exceeds the limit of 7 by one.
  listed.push_back({8, 8, 0, 0, 1.0, 0, 1.0, 1.0});
  expect_stop(true, reflection_list_listing(listed),
              "Sorry maximum number of points exceeded\n"
              " .*get_bragg_tempy.hst lists more than 7 reflections, the most the front end takes",
              2, 7);
}

TEST_F(ListingFixture, ErrorsNameTheFileAndTheRecord) {
  struct Case {
    bool reflection_list;
    std::string text;
    const char* message;
  };
  // Record numbers count every line, blank ones included, and stay 0 for an empty file. A line
  // that begins with a fitting number counts as data, so a defect later in it stops the reader.
  // The range check applies to the stored value: 1.0e36 ms fits single precision but 1.0e39 after
  // scaling does not, and r1 and r3 of 1.0e30 each fit while their product does not.
  const Case cases[] = {
      {false, "", "End of file .*get_bragg_tempy.hst after record 0: no line starting \" RecNo\""},
      {false, " Stand-in GSAS program: the listing could not be made\n\n",
       "End of file .*get_bragg_tempy.hst after record 2: no line starting \" RecNo\""},
      {false, histogram_dump_listing({{1, 1, 1}}) + "       2    2.0\n",
       "Read error in file .*get_bragg_tempy.hst, record 5: cannot read an abscissa and an intensity"},
      {false, histogram_dump_listing({{1, 1, 1}}) + "       2    1.0e36   1.0\n",
       "record 5: cannot read an abscissa within the single-precision range"},
      {true, " title\n RecNo wrong listing\n",
       "End of file .*get_bragg_tempy.hst after record 2: no line starting \"  Iref\""},
      {true, reflection_list_listing({}) + "     1  1  x  0     1.0    0   1.0   1.0\n",
       "Read error in file .*get_bragg_tempy.hst, record 4: cannot read the Miller indices h, k, l"},
      {true, reflection_list_listing({}) + "     1  1  0  0     1.0  0.5   1.0   1.0\n",
       "record 4: cannot read r1, an integer, the d-spacing and r3"},
      {true, reflection_list_listing({}) + "     1  1  0  0     1.0    0   1.0\n",
       "record 4: cannot read r1, an integer, the d-spacing and r3"},
      {true, reflection_list_listing({}) + "     1  1  0  0     1.0e30    0   1.0  1.0e30\n",
       "record 4: cannot read an intensity r1\\*r3 within the single-precision range"},
  };
  for (const Case& c : cases) expect_stop(c.reflection_list, c.text, c.message, c.reflection_list ? 4 : 5);
}

}  // namespace
