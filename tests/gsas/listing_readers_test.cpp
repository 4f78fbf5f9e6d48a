// The histogram-dump and reflection-list readers on listings laid out as GSAS writes
// them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gsas/listing_readers.h"
#include "gsas_test_support.h"
#include "support/program_stop.h"

namespace {

// Checks the readers of two text listings, a dump of histogram points and a list of reflections,
// by writing made-up listings to a file and reading them into a small dataset. Both readers first
// look for a heading line, then take the numbered lines that qualify and pass over other text; a
// line that qualifies but cannot be read stops the run. read_dump and read_reflections keep the
// console text for comparison, while their uncaptured twins serve the death tests, whose child has
// to let the message out. The capacity is handed over separately from the arrays, so it must not
// exceed their size.
struct ListingFixture : testing::Test {
  TemporaryDirectory directory;
  // Both readers are given this path, so the messages about reflection lists name the .hst file as
  // well.
  std::string path = directory.file("get_bragg_tempy.hst");
  // The sizes 5 and 4 go with the default capacities of the read functions below. Enlarging a
  // default alone would let a reader run past the arrays.
  FrontEndDataset dataset = make_empty_dataset(5, 4);
  // The d-spacings are returned in an array of their own beside the reflection table, so it needs
  // the same 4 places.
  OneBased<float> refl_d = OneBased<float>(4);
  std::string console;

  void read_dump(const std::string& text, int32_t capacity = 5) {
    write_text_file(path, text);
    StdoutCapture capture;
    read_histogram_dump(path, capacity, dataset.points);
    console = capture.text();
  }
  // For death tests: the console must not be captured in the dying child.
  void read_dump_uncaptured(const std::string& text, int32_t capacity = 5) {
    write_text_file(path, text);
    read_histogram_dump(path, capacity, dataset.points);
  }
  void read_reflections_uncaptured(const std::string& text, int32_t capacity = 4) {
    write_text_file(path, text);
    read_reflection_list(path, capacity, dataset.reflections, refl_d);
  }
  void read_reflections(const std::string& text, int32_t capacity = 4) {
    write_text_file(path, text);
    StdoutCapture capture;
    read_reflection_list(path, capacity, dataset.reflections, refl_d);
    console = capture.text();
  }
};

TEST_F(ListingFixture, DumpTakesConsecutiveRecordsOnly) {
  // 1, 2, 3 are taken; 5 would have to be 4, so it and all after it are passed over.
  read_dump(histogram_dump_listing({{1, 2.5, 10.0}, {2, 2.75, 11.0}, {3, 3.0, 12.5}, {5, 3.5, 13.0}, {6, 3.75, 14.0}}));
  const HistogramPoints& p = dataset.points;
  // A record is taken only if its number is one more than the count so far. After 3 the reader
  // waits for 4, so neither 5 nor 6 can be accepted.
  ASSERT_EQ(p.point_count, 3);
  // The abscissa is stored multiplied by 1000. The expected value is formed in single precision in
  // the same way, so that the exact comparison holds.
  EXPECT_EQ(p.point_x[1], 2.5f * 1000.0f);
  EXPECT_EQ(p.point_x[3], 3.0f * 1000.0f);
  EXPECT_EQ(p.point_y[2], 11.0f);
  EXPECT_EQ(p.point_y[3], 12.5f);
  // The place behind the last point taken keeps the zero of the empty dataset, so the rejected
  // record 5 was not stored there.
  EXPECT_EQ(p.point_x[4], 0.0f);
  EXPECT_EQ(console,
            " --------------------------------------------->\n"
            " Number of points in Bragg profile 3\n\n");
}

TEST_F(ListingFixture, DumpPassesOverTextRepeatedHeadersAndASecondTable) {
  std::string text = histogram_dump_listing({{1, 1.001, 5.0}, {2, 1.002, 6.0}});
  // A page break and a second heading stand between records 2 and 3 and must neither end the table
  // nor restart the count.
  text += "\n Page 2 of the dump\n RecNo  TOF(ms)      Intensity\n";
  text += "       3    1.003000        7.0000\n";
  text += "  Totals   are not data\n\n";
  text += "       4    1.004,8.0\n";  // comma separated: free format
  // The second table starts again at 1 while the reader waits for 5. There is still room for a
  // fifth point, so it is the number and not the capacity that keeps these lines out.
  text += " RecNo  second table\n       1    9.000000        1.0000\n       2    9.500000        1.0000\n";
  read_dump(text);
  const HistogramPoints& p = dataset.points;
  ASSERT_EQ(p.point_count, 4);
  EXPECT_EQ(p.point_x[3], 1.003f * 1000.0f);
  EXPECT_EQ(p.point_x[4], 1.004f * 1000.0f);
  EXPECT_EQ(p.point_y[4], 8.0f);
}

TEST_F(ListingFixture, DumpWithoutDataLinesGivesNoPoints) {
  // A heading without data is a valid, empty dump. Only a listing that lacks the heading stops the
  // run.
  read_dump(" title\n RecNo  TOF(ms)      Intensity\n\n end of dump\n");
  EXPECT_EQ(dataset.points.point_count, 0);
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(dataset.points.point_x[i], 0.0f);
    EXPECT_EQ(dataset.points.point_y[i], 0.0f);
  }
  EXPECT_NE(console.find(" Number of points in Bragg profile 0\n"), std::string::npos);
}

TEST_F(ListingFixture, DumpFillsItsCapacityExactly) {
  // The capacity of 3 is smaller than the arrays, so the limit tested is the argument and not the
  // array size.
  read_dump(histogram_dump_listing({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), 3);
  EXPECT_EQ(dataset.points.point_count, 3);
  const std::string over = histogram_dump_listing({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  // The fourth consecutive record is one more than the capacity, and the run stops instead of
  // dropping it silently.
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        std::exit(exit_status_of([&] { read_dump_uncaptured(over, 3); }));
      },
      testing::ExitedWithCode(1), "Sorry maximum number of points exceeded");
}

TEST_F(ListingFixture, MissingListingIsCreatedEmptyAndReported) {
  const std::string absent = directory.file("get_bragg_tempy.ref");
  // A missing listing is not reported as a file that cannot be opened. The reader creates it empty
  // and then fails to find the heading, hence the end of file after record 0.
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        std::exit(exit_status_of([&] { read_reflection_list(absent, 4, dataset.reflections, refl_d); }));
      },
      testing::ExitedWithCode(1), "End of file .*get_bragg_tempy.ref after record 0: no line starting \"  Iref\"");
  // The file was created by the child process but remains on disk, so the parent can see it.
  // Changes the child made to dataset are lost with it.
  EXPECT_TRUE(path_exists(absent));
}

TEST_F(ListingFixture, ReflectionListTakesEveryNumberedLine) {
  // The numbers 1, 7 and 123 have gaps. Unlike the dump, this list takes such lines and stores
  // them one after another in places 1 to 3.
  std::string text = reflection_list_listing({{1, 1, 0, 0, 6.0, 0, 4.757563, 120.5}, {7, -1, 2, 3, 12.0, 1, 2.1, 0.25}});
  text += "\n Page 2\n Iref   h  k  l   repeated header\n";
  text += reflection_list_line({123, -10, -11, 12, 2.0, 0, 0.43, 8.0}) + "\n";  // h runs into the number
  text += "   Number of reflections listed above\n";
  read_reflections(text);
  const ReflectionTable& t = dataset.reflections;
  ASSERT_EQ(t.reflection_count, 3);
  EXPECT_EQ(t.refl_h[1], 1);
  EXPECT_EQ(t.refl_k[1], 0);
  // The intensity is the product of the first and last real numbers on the line, here 6.0 * 120.5
  // = 723; for the third reflection it is 2.0 * 8.0 = 16.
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

TEST_F(ListingFixture, ReflectionListFillsItsCapacityExactly) {
  std::vector<ListedReflection> four;
  // The values are the number, h, k, l, r1, an integer, the d-spacing and r3, in the order of the
  // listing.
  for (int i = 1; i <= 4; ++i) four.push_back({i, i, 0, 0, 1.0, 0, 1.0, 1.0});
  read_reflections(reflection_list_listing(four));
  EXPECT_EQ(dataset.reflections.reflection_count, 4);
  four.push_back({5, 5, 0, 0, 1.0, 0, 1.0, 1.0});
  const std::string over = reflection_list_listing(four);
  // The fifth reflection goes beyond the default capacity of 4. The message speaks of points for
  // reflections too.
  EXPECT_EXIT(
      {
        show_only_stdout_to_death_test();
        std::exit(exit_status_of([&] { read_reflections_uncaptured(over); }));
      },
      testing::ExitedWithCode(1), "Sorry maximum number of points exceeded");
}

TEST_F(ListingFixture, ErrorsNameTheFileAndTheRecord) {
  struct Case {
    // Chooses which of the two readers gets the text.
    bool reflection_list;
    std::string text;
    const char* message;
  };
  // A listing with one point takes four lines, so the line added to it is record 5; an empty
  // reflection list takes three. 1.0e36 fits a float by itself, but times 1000 it is 1e39, above
  // the largest float of about 3.4e38. In the same way r1 and r3 of 1.0e30 each fit, but their
  // product of 1e60 does not.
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
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          show_only_stdout_to_death_test();
          std::exit(exit_status_of([&] {
            // The uncaptured forms are needed here, since a capture in the child would swallow the
            // message that the pattern is to match.
            if (c.reflection_list) read_reflections_uncaptured(c.text);
            else read_dump_uncaptured(c.text);
          }));
        },
        testing::ExitedWithCode(1), c.message);
}

}  // namespace
