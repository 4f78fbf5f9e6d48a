// The analysis program on malformed inputs: every file of the corpus folders of its
// three input files, and inputs too large or too odd to keep as files (missing files,
// directories, unreadable files, huge lines and line counts), each run as a process in
// a fresh folder with the valid files of the corpus for its other inputs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corpus_cases.h"
#include "replay_checks.h"

namespace {

namespace fs = std::filesystem;

const std::string vantrel = VANTREL_PROGRAM;

const std::vector<CorpusFolder> corpus_folders = {
    {"parameter_input", "parameter_input.asc"},
    {"advanced", "advanced.asc"},
    {"hkl", "data.hkl"},
    {"hkl_weight", "data.hkl_weight"},
};

// A valid run of the analysis: both parameter files and both data files.
FileContents valid_inputs(const char* parameter_base = "parameter_input.asc") {
  return {{"parameter_input.asc", base_file(parameter_base)},
          {"advanced.asc", base_file("advanced.asc")},
          {"data.hkl", base_file("data.hkl")},
          {"data.hkl_weight", base_file("data.hkl_weight")}};
}

// table.asc of an earlier run, which a run that stops must leave alone.
const FileContents earlier_table = {{"table.asc", "the probability table of an earlier run\n"}};

// Runs the analysis in the folder and checks the outcome; the input files, whatever
// the run does, are only read.
void expect_analysis_outcome(const ReplayFolder& folder, const Expected& expected) {
  const FileContents inputs = input_files_in(folder.work, corpus_folders);
  const ProcessResult run = replay_run(vantrel, {}, folder.work, "");
  expect_outcome(run, expected, folder.work, earlier_table);
  for (const std::string& name : changed_files(folder.work, inputs)) ADD_FAILURE() << "the run changed its input " << name;
}

class AnalysisCorpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(AnalysisCorpus, EndsAsListed) {
  const CorpusCase& c = GetParam();
  ASSERT_TRUE(c.problem.empty()) << c.problem;
  const fs::path input = corpus_root() / c.folder / c.file;
  ASSERT_TRUE(fs::is_regular_file(input)) << input << " is listed but missing";

  ReplayFolder folder;
  // A file of the weight form is read when parameter_input.asc names one.
  FileContents files =
      valid_inputs(c.folder == "hkl_weight" ? "parameter_input_weight.asc" : "parameter_input.asc");
  files[folder_named(corpus_folders, c.folder).stands_for] = read_file(input);
  write_files(folder.work, files);
  write_files(folder.work, earlier_table);
  expect_analysis_outcome(folder, {c.outcome, c.to_stderr, c.text});
}

INSTANTIATE_TEST_SUITE_P(Files, AnalysisCorpus, testing::ValuesIn(corpus_cases(corpus_folders)),
                         [](const testing::TestParamInfo<CorpusCase>& info) { return case_name(info.param); });

TEST(AnalysisCorpusLists, ListEveryFileOfTheirFolderOnce) {
  for (const CorpusFolder& f : corpus_folders)
    for (const std::string& mismatch : list_mismatches(f.folder)) ADD_FAILURE() << mismatch;
}

// Inputs made in the folder by the test itself.

void remove_parameter_input(const fs::path& work) { fs::remove(work / "parameter_input.asc"); }
void remove_advanced(const fs::path& work) { fs::remove(work / "advanced.asc"); }
void remove_data_file(const fs::path& work) { fs::remove(work / "data.hkl"); }

void replace_by_directory(const fs::path& path) {
  fs::remove(path);
  fs::create_directory(path);
}
void parameter_input_is_directory(const fs::path& work) { replace_by_directory(work / "parameter_input.asc"); }
void advanced_is_directory(const fs::path& work) { replace_by_directory(work / "advanced.asc"); }
void data_file_is_directory(const fs::path& work) { replace_by_directory(work / "data.hkl"); }

void advanced_unreadable(const fs::path& work) { fs::permissions(work / "advanced.asc", fs::perms::none); }
void data_file_unreadable(const fs::path& work) { fs::permissions(work / "data.hkl", fs::perms::none); }

// parameter_input.asc with another line 6.
void name_line(const fs::path& work, const std::string& name) {
  std::string text = base_file("parameter_input.asc");
  const std::string line = "\ndata.hkl\n";
  text.replace(text.find(line), line.size(), "\n" + name + "\n");
  write_files(work, {{"parameter_input.asc", text}});
}
void name_of_100000_characters(const fs::path& work) { name_line(work, std::string(100000, 'n') + ".hkl"); }
void name_of_a_deep_missing_path(const fs::path& work) {
  std::string name;
  for (int i = 0; i < 2000; ++i) name += "missing/";
  name_line(work, name + "data.hkl");
}

void write_data(const fs::path& work, const std::string& text) { write_files(work, {{"data.hkl", text}}); }

// One reflection with four million correlation values, all zero: a line of 16 MB.
void one_line_of_4000000_correlations(const fs::path& work) {
  std::string line = "1 0 0 10.0 1.0 1";
  line.reserve(16'000'100);
  for (int j = 0; j < 4'000'000; ++j) line += " 0.0";
  write_data(work, line + "\n");
}

// 16 MB of letters without a line end.
void one_line_of_16_megabytes_of_letters(const fs::path& work) { write_data(work, std::string(16'000'000, 'x')); }

// 100000 uncorrelated reflections.
void lines_100000(const fs::path& work) {
  std::string text;
  for (int i = 1; i <= 100000; ++i)
    text += std::to_string(i % 7) + " " + std::to_string(i % 5) + " " + std::to_string(i % 3) + " " +
            std::to_string(10 + i % 50) + ".0 3.0 " + std::to_string(i) + "\n";
  write_data(work, text);
}

// 3000 reflections each correlated at 90 percent with the next: one block too large to
// integrate.
void chain_of_3000_correlated(const fs::path& work) {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "1 0 0 10.0 1.0 " + std::to_string(i) + " 90.0\n";
  write_data(work, text);
}

// A million blank lines after the data: they end the data at the first of them.
void million_blank_lines_after_the_data(const fs::path& work) {
  write_data(work, base_file("data.hkl") + std::string(1'000'000, '\n'));
}

struct GeneratedCase {
  const char* name;
  void (*prepare)(const fs::path& work);
  Expected expected;
  bool needs_permissions = false;  // the case means nothing to a user who may read anything
};

const GeneratedCase generated_cases[] = {
    {"MissingParameterInput", remove_parameter_input,
     {Outcome::stop, true, "Couldn't open file \"parameter_input.asc\" in mode \"r\".\n"}},
    {"MissingAdvanced", remove_advanced, {Outcome::stop, true, "Couldn't open file \"advanced.asc\" in mode \"r\".\n"}},
    {"MissingDataFile", remove_data_file, {Outcome::stop, true, "Couldn't open file \"data.hkl\" in mode \"r\".\n"}},
    {"ParameterInputIsADirectory", parameter_input_is_directory,
     {Outcome::stop, true, "Couldn't open file \"parameter_input.asc\" in mode \"r\".\n"}},
    {"AdvancedIsADirectory", advanced_is_directory,
     {Outcome::stop, true, "Couldn't open file \"advanced.asc\" in mode \"r\".\n"}},
    {"DataFileIsADirectory", data_file_is_directory,
     {Outcome::stop, true, "Couldn't open file \"data.hkl\" in mode \"r\".\n"}},
    {"AdvancedUnreadable", advanced_unreadable,
     {Outcome::stop, true, "Couldn't open file \"advanced.asc\" in mode \"r\".\n"}, true},
    {"DataFileUnreadable", data_file_unreadable,
     {Outcome::stop, true, "Couldn't open file \"data.hkl\" in mode \"r\".\n"}, true},
    {"NameOf100000Characters", name_of_100000_characters, {Outcome::stop, true, "nnnn.hkl\" in mode \"r\".\n"}},
    {"NameOfADeepMissingPath", name_of_a_deep_missing_path,
     {Outcome::stop, true, "missing/data.hkl\" in mode \"r\".\n"}},
    {"OneLineOf4000000Correlations", one_line_of_4000000_correlations,
     {Outcome::run, false, "** Probability table is saved in table.asc **"}},
    {"OneLineOf16MegabytesOfLetters", one_line_of_16_megabytes_of_letters,
     {Outcome::stop, false, "The input format of data.hkl is invalid\n"}},
    {"Lines100000", lines_100000, {Outcome::run, false, "The total number of base integrals calculated was = 100000,"}},
    {"ChainOf3000Correlated", chain_of_3000_correlated, {Outcome::stop, false, "than 1000 groups, too many to integrate"}},
    {"MillionBlankLinesAfterTheData", million_blank_lines_after_the_data,
     {Outcome::run, false, "The total number of base integrals calculated was = 6,"}},
};

void PrintTo(const GeneratedCase& c, std::ostream* os) { *os << c.name; }

class AnalysisInput : public testing::TestWithParam<GeneratedCase> {};

TEST_P(AnalysisInput, EndsAsExpected) {
  const GeneratedCase& c = GetParam();
  if (c.needs_permissions && geteuid() == 0) GTEST_SKIP() << "every file is readable to root";
  ReplayFolder folder;
  write_files(folder.work, valid_inputs());
  write_files(folder.work, earlier_table);
  c.prepare(folder.work);
  expect_analysis_outcome(folder, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Made, AnalysisInput, testing::ValuesIn(generated_cases),
                         [](const testing::TestParamInfo<GeneratedCase>& info) { return std::string(info.param.name); });

}  // namespace
