// The malformed and the valid pattern and instrument files of the corpus
// (tests/corpus/pattern, tests/corpus/instrument), read through the library as no
// program reads them yet: each read ends as its folder's list says, a stop as one
// InputError that names the file. Any other exception, a crash or a sanitizer report
// fails the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus_cases.h"
#include "powder/input_error.h"
#include "powder/instrument_file.h"
#include "powder/pattern_file.h"

namespace {

const std::vector<CorpusFolder> library_folders = {{"pattern", "a pattern file"},
                                                   {"instrument", "an instrument parameter file"}};

// What the read shows: the message of its InputError, or a summary of what it read.
struct ReadOutcome {
  bool stopped = false;
  std::string text;
};

ReadOutcome read_corpus_file(const CorpusCase& c, const std::string& path) {
  ReadOutcome outcome;
  try {
    if (c.folder == "pattern") {
      const bool tof = c.file.rfind("tof_", 0) == 0;
      const powder::PowderPattern p = powder::read_pattern_file(
          path, tof ? powder::Abscissa::time_of_flight_microseconds : powder::Abscissa::two_theta_degrees);
      outcome.text = std::to_string(p.x.size()) + " points, " + p.layout;
    } else {
      const powder::InstrumentParameters p = powder::read_instrument_file(path);
      outcome.text =
          "bank " + std::to_string(p.bank) + ", " + p.type_code + ", profile set " + std::to_string(p.profile_set);
    }
  } catch (const powder::InputError& e) {
    outcome.stopped = true;
    outcome.text = e.what();
  }
  return outcome;
}

class LibraryCorpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(LibraryCorpus, ReadEndsAsListed) {
  const CorpusCase& c = GetParam();
  ASSERT_TRUE(c.problem.empty()) << c.problem;
  ASSERT_NE(c.outcome, Outcome::later_stop) << "a library read has no later step";
  const std::string path = (corpus_root() / c.folder / c.file).string();
  const ReadOutcome read = read_corpus_file(c, path);
  EXPECT_EQ(read.stopped, c.outcome == Outcome::stop) << read.text;
  EXPECT_NE(read.text.find(c.text), std::string::npos) << read.text;
  if (read.stopped) {
    EXPECT_EQ(read.text.rfind(path, 0), 0u) << "the message names the file: " << read.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LibraryCorpus, testing::ValuesIn(corpus_cases(library_folders)),
                         [](const testing::TestParamInfo<CorpusCase>& info) { return case_name(info.param); });

TEST(LibraryCorpusLists, ListEveryFileOfTheirFolderOnce) {
  for (const CorpusFolder& f : library_folders)
    for (const std::string& mismatch : list_mismatches(f.folder)) ADD_FAILURE() << mismatch;
}

}  // namespace
