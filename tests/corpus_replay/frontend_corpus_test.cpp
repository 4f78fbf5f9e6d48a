// The front end on malformed GSAS files: every file of the corpus folders of the
// experiment file and the two listings, and inputs too large or too odd to keep as
// files, each in a run of vantrel_gsas with the GSAS stand-ins in a fresh folder: the
// valid refinement of the corpus for the other files, experiment FZ, histogram 1,
// Laue class o.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corpus_cases.h"
#include "replay_checks.h"

namespace {

namespace fs = std::filesystem;

const std::string front_end = VANTREL_GSAS_PROGRAM;
const std::string standin_directory = GSAS_STANDIN_DIR;

const std::string standard_answers = "FZ\n1\no\n";

const std::vector<CorpusFolder> corpus_folders = {
    {"exp", "FZ.EXP"},
    {"hstdmp", "FZ_hstdmp_1.lst"},
    {"reflist", "FZ_reflist_1.lst"},
};

FileContents valid_refinement() {
  FileContents files;
  for (const CorpusFolder& f : corpus_folders) files[f.stands_for] = base_file(f.stands_for);
  return files;
}

// Files that a run writes after it has read the GSAS files, as an earlier run left
// them. A stop in the readers leaves all of them alone; a stop in a later step at
// least those of the analysis and the last dumps.
const FileContents analysis_files = {
    {"somename.hkl_weight", "intensities of an earlier run\n"},
    {"parameter_input.asc", "parameters of an earlier run\n"},
    {"advanced.asc", "settings of an earlier run\n"},
    {"table.asc", "the probability table of an earlier run\n"},
    {"testout.hkl", "dump of an earlier run\n"},
    {"testout.bragg", "dump of an earlier run\n"},
};

FileContents files_after_reading() {
  FileContents files = analysis_files;
  for (const char* name : {"FZ.bragg", "FZ.xray", "FZ.inst", "FZ.profile", "calculated_pattern.txt"})
    files[name] = "side file of an earlier run\n";
  return files;
}

ProcessResult run_front_end_in(const ReplayFolder& folder, const std::string& answers = standard_answers) {
  return replay_run(front_end, {standin_directory}, folder.work, answers);
}

// The GSAS files are only read, whatever the run does: inputs are the experiment
// file and the listings the run started with.
void expect_front_end_outcome(const ProcessResult& run, const Expected& expected, const fs::path& work,
                              const FileContents& earlier, const FileContents& inputs) {
  FileContents must_stay = earlier;
  if (expected.outcome == Outcome::later_stop) must_stay = analysis_files;
  expect_outcome(run, expected, work, must_stay);
  for (const std::string& name : changed_files(work, inputs)) ADD_FAILURE() << "the run changed its input " << name;
  // The dialogue and the console lines go to standard output, why the front end
  // stops to standard error; a run that ends well writes nothing there.
  if (expected.outcome == Outcome::run) {
    EXPECT_EQ(run.err, "");
  }
  if (expected.to_stderr) {
    EXPECT_EQ(run.out.find(expected.text), std::string::npos) << "also on standard output";
  }
}

class FrontEndCorpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(FrontEndCorpus, EndsAsListed) {
  const CorpusCase& c = GetParam();
  ASSERT_TRUE(c.problem.empty()) << c.problem;
  const fs::path input = corpus_root() / c.folder / c.file;
  ASSERT_TRUE(fs::is_regular_file(input)) << input << " is listed but missing";

  ReplayFolder folder;
  FileContents files = valid_refinement();
  files[folder_named(corpus_folders, c.folder).stands_for] = read_file(input);
  write_files(folder.work, files);
  const FileContents earlier = files_after_reading();
  write_files(folder.work, earlier);
  expect_front_end_outcome(run_front_end_in(folder), {c.outcome, c.to_stderr, c.text}, folder.work, earlier, files);
}

INSTANTIATE_TEST_SUITE_P(Files, FrontEndCorpus, testing::ValuesIn(corpus_cases(corpus_folders)),
                         [](const testing::TestParamInfo<CorpusCase>& info) { return case_name(info.param); });

TEST(FrontEndCorpusLists, ListEveryFileOfTheirFolderOnce) {
  for (const CorpusFolder& f : corpus_folders)
    for (const std::string& mismatch : list_mismatches(f.folder)) ADD_FAILURE() << mismatch;
}

// Inputs made in the folder by the test itself.

void remove_experiment_file(const fs::path& work) { fs::remove(work / "FZ.EXP"); }
void experiment_file_is_directory(const fs::path& work) {
  fs::remove(work / "FZ.EXP");
  fs::create_directory(work / "FZ.EXP");
}
void experiment_file_unreadable(const fs::path& work) { fs::permissions(work / "FZ.EXP", fs::perms::none); }
// Without its prepared listing the stand-in writes one without a header, as a failed
// GSAS program would.
void remove_histogram_dump(const fs::path& work) { fs::remove(work / "FZ_hstdmp_1.lst"); }
void remove_reflection_list(const fs::path& work) { fs::remove(work / "FZ_reflist_1.lst"); }

void write_one(const fs::path& work, const char* name, const std::string& text) { write_files(work, {{name, text}}); }

// One point and one reflection more than the room the front end starts with: the
// storage grows.
void histogram_dump_of_15001_points(const fs::path& work) {
  std::string text = " RecNo     TOF(ms)        Iobs     Sigma\n";
  for (int i = 1; i <= 15001; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%8d   %9.6f       100.0     10.00\n", i, 19.0 + 0.0005 * i);
    text += line;
  }
  write_one(work, "FZ_hstdmp_1.lst", text);
}

// Reflections all at one d-spacing: the listing is read whole, and the analysis then
// refuses the one block of all of them.
std::string reflection_list_of(int count) {
  std::string text = "  Iref   h  k  l   Mult Phas    d-space           Fosq     TOF(ms)\n";
  text.reserve(text.size() + 50 * static_cast<size_t>(count));
  char line[64];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "%5d   1  0  0    2.0    1    2.40000       100.0\n", i % 100000);
    text += line;
  }
  return text;
}

void reflection_list_of_10001_reflections(const fs::path& work) {
  write_one(work, "FZ_reflist_1.lst", reflection_list_of(10001));
}

// One reflection past the most the front end takes.
void reflection_list_past_the_limit(const fs::path& work) {
  write_one(work, "FZ_reflist_1.lst", reflection_list_of(1'000'001));
}

// A million lines of text and no header.
void histogram_dump_of_a_million_text_lines(const fs::path& work) {
  std::string text;
  for (int i = 0; i < 1'000'000; ++i) text += "no data here\n";
  write_one(work, "FZ_hstdmp_1.lst", text);
}

// The experiment file with one record of 8 MB in front.
void experiment_record_of_8_megabytes(const fs::path& work) {
  write_one(work, "FZ.EXP", std::string(8'000'000, 'E') + "\n" + base_file("FZ.EXP"));
}

struct GeneratedCase {
  const char* name;
  void (*prepare)(const fs::path& work);
  std::string answers;
  Expected expected;
  bool needs_permissions = false;
};

const GeneratedCase generated_cases[] = {
    {"MissingExperimentFile", remove_experiment_file, "FZ\n1\no\n",
     {Outcome::stop, true, " no experiment file FZ.EXP in this folder\n"}},
    {"ExperimentFileIsADirectory", experiment_file_is_directory, "FZ\n1\no\n",
     {Outcome::stop, true, " no experiment file FZ.EXP in this folder\n"}},
    {"ExperimentFileUnreadable", experiment_file_unreadable, "FZ\n1\no\n",
     {Outcome::stop, true, " Cannot open file FZ.EXP for reading: Permission denied\n"}, true},
    {"MissingHistogramDump", remove_histogram_dump, "FZ\n1\no\n",
     {Outcome::stop, true, "no line starting \" RecNo\": hstdmp wrote no histogram listing"}},
    {"MissingReflectionList", remove_reflection_list, "FZ\n1\no\n",
     {Outcome::stop, true, "no line starting \"  Iref\": reflist wrote no reflection list"}},
    {"HistogramDumpOf15001Points", histogram_dump_of_15001_points, "FZ\n1\no\n",
     {Outcome::run, false, " Number of points in Bragg profile 15001\n"}},
    // Read whole; the analysis then refuses one exact-overlap group of 10001 reflections
    // (its evidence lies beyond the range of doubles), so the front end ends with status 1.
    {"ReflectionListOf10001Reflections", reflection_list_of_10001_reflections, "FZ\n1\no\n",
     {Outcome::analysis_stopped, false, " Number of reflections is 10001\n"}},
    {"ReflectionListPastTheLimit", reflection_list_past_the_limit, "FZ\n1\no\n",
     {Outcome::stop, true,
      " Sorry maximum number of points exceeded\n"
      " get_bragg_tempy.ref lists more than 1000000 reflections, the most the front end takes\n"}},
    {"HistogramDumpOfAMillionTextLines", histogram_dump_of_a_million_text_lines, "FZ\n1\no\n",
     {Outcome::stop, true, "End of file get_bragg_tempy.hst after record 1000000: no line starting \" RecNo\""}},
    {"ExperimentRecordOf8Megabytes", experiment_record_of_8_megabytes, "FZ\n1\no\n",
     {Outcome::run, false, "End of vantrel subroutine"}},
    // Names that no GSAS run can have made listings for: a name too long for a file
    // name, which no experiment file can have, and one cut short by a NUL.
    {"ExperimentNameOf5000Characters", nullptr, std::string(5000, 'N') + "\n1\no\n",
     {Outcome::stop, true, "NNNN.EXP in this folder\n"}},
    {"ExperimentNameWithANulByte", nullptr, std::string("FZ.EXP\0\n1\no\n", 12),
     {Outcome::stop, true, "no line starting \" RecNo\": hstdmp wrote no histogram listing"}},
    {"NoConsoleInput", nullptr, "", {Outcome::stop, true, "End of console input: no reply for the GSAS filename"}},
    {"ConsoleEndsBeforeTheHistogram", nullptr, "FZ\n\n\n",
     {Outcome::stop, true, "End of console input: no reply for the histogram number"}},
    {"HistogramReplyOfLetters", nullptr, "FZ\nbank one\n", {Outcome::stop, true, " Sorry entry is of the wrong type,\n"}},
    {"HistogramReplyOf2147483648", nullptr, "FZ\n2147483648\n",
     {Outcome::stop, true, " Sorry entry is of the wrong type,\n"}},
    // A histogram that the experiment file does not have: refused before GSAS runs.
    {"HistogramReplyNegative", nullptr, "FZ\n-3\no\n",
     {Outcome::stop, true, " Histogram -3 is not in FZ.EXP, which has 1 histograms\n"}},
    {"HistogramReplyOfNulBytes", nullptr, std::string("FZ\n\0\0\0\n", 7),
     {Outcome::stop, true, " Sorry entry is of the wrong type,\n"}},
};

void PrintTo(const GeneratedCase& c, std::ostream* os) { *os << c.name; }

class FrontEndInput : public testing::TestWithParam<GeneratedCase> {};

TEST_P(FrontEndInput, EndsAsExpected) {
  const GeneratedCase& c = GetParam();
  if (c.needs_permissions && geteuid() == 0) GTEST_SKIP() << "every file is readable to root";
  ReplayFolder folder;
  write_files(folder.work, valid_refinement());
  const FileContents earlier = files_after_reading();
  write_files(folder.work, earlier);
  if (c.prepare != nullptr) c.prepare(folder.work);
  const FileContents inputs = input_files_in(folder.work, corpus_folders);
  expect_front_end_outcome(run_front_end_in(folder, c.answers), c.expected, folder.work, earlier, inputs);
}

INSTANTIATE_TEST_SUITE_P(Made, FrontEndInput, testing::ValuesIn(generated_cases),
                         [](const testing::TestParamInfo<GeneratedCase>& info) { return std::string(info.param.name); });

}  // namespace
