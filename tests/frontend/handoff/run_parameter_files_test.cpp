// The Laue-class dialogue, the two run-parameter files of the analysis, and how the
// front end finds the analysis program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/parameter_files.h"
#include "handoff/analysis_launch.h"
#include "handoff/laue_class_dialogue.h"
#include "handoff/run_parameter_files.h"
#include "front_end_test_support.h"
#include "support/programs.h"

namespace {

// The letters as the menu and parameter_input.asc both list them.
const std::string laue_class_list =
    "\t\t\to - orthorhombic \n"
    "\t\t\tb - monoclinic (unique axis b)\n"
    "\t\t\tc - monoclinic (unique axis c)\n"
    "\t\t\ta - monoclinic (unique axis a)\n"
    "\t\t\tt - tetragonal\n"
    "\t\t\tr - trigonal (hexagonal axis settings assumed)\n"
    "\t\t\th - hexagonal\n"
    "     x - trigonal and hexagonal together\n"
    "\t\t\td - cubic\n";

const std::string menu = "\n Please enter the code letters for the Laue class symbols:\n\n" + laue_class_list;

const char* const retry = " Unrecognised codeword - please retype\n";

ChildStreams dialogue_streams(const std::string& answers, int expected_status) {
  return streams_of_child(answers, expected_status, [] { std::printf("letter %c\n", read_laue_class_letter()); });
}

// The console of a dialogue that ends with a letter, and nothing on standard error.
std::string dialogue(const std::string& answers, int expected_status) {
  const ChildStreams streams = dialogue_streams(answers, expected_status);
  EXPECT_EQ(streams.err, "");
  return streams.out;
}

TEST(LaueClassDialogue, RetriesWrongAnswersWithoutRepeatingTheMenu) {
  // Upper case, a leading blank and an empty line are all wrong; only the first
  // character of an answer counts.
  EXPECT_EQ(dialogue("O\n o\n\northorhombic\n", 0),
            menu + retry + retry + retry + "letter o\n");
}

TEST(LaueClassDialogue, AcceptsEveryListedLetter) {
  for (const char letter : std::string("obcatrhxd"))
    EXPECT_EQ(dialogue(std::string(1, letter) + "\n", 0), menu + "letter " + letter + "\n");
  // The last answer may lack its line end.
  EXPECT_EQ(dialogue("q\nt", 0), menu + retry + "letter t\n");
}

TEST(LaueClassDialogue, EndOfInputStopsInsteadOfAskingForever) {
  for (const char* answers : {"", "q\nz\n"}) {
    const ChildStreams stop = dialogue_streams(answers, 1);
    EXPECT_EQ(stop.out.rfind(menu, 0), 0u);
    EXPECT_EQ(stop.err, " End of input before a Laue class letter was given\n");
    EXPECT_EQ(stop.out.find("\nletter "), std::string::npos);
  }
}

using RunParameterFiles = ScratchDirectory;

// The files as the front end has always written them, byte for byte: the golden
// copies in tests/data/parameter_files, written for somename.hkl_weight, class o and
// sigma_multiply 5.
std::string golden_parameter_file(const char* name) {
  return read_file(std::filesystem::path(VANTREL_TEST_DATA_DIR) / "parameter_files" / name);
}

TEST_F(RunParameterFiles, AreTheGoldenFilesWhateverStoodThereBefore) {
  {
    std::ofstream edited("parameter_input.asc");
    edited << "edited by hand\nwith more lines than the writer leaves\n" << std::string(3000, 'z') << "\n";
  }
  write_run_parameter_files("somename.hkl_weight   ", 'o', 5.0);
  EXPECT_EQ(read_file("parameter_input.asc"), golden_parameter_file("parameter_input.asc"));
  EXPECT_EQ(read_file("advanced.asc"), golden_parameter_file("advanced.asc"));
}

// Each value stands on the line the analysis reads it from (common/parameter_files.h),
// at the start of the line, followed by its explanation.
TEST_F(RunParameterFiles, EachValueStandsOnItsSharedLine) {
  write_run_parameter_files("other.hkl_weight", 'x', 12.34567);
  const std::vector<std::string> input = read_lines("parameter_input.asc");
  ASSERT_EQ(input.size(), 23u);
  EXPECT_EQ(input[data_file_line - 1], "other.hkl_weight");
  EXPECT_EQ(input[laue_class_line - 1], "x");
  const std::vector<std::string> advanced = read_lines("advanced.asc");
  ASSERT_EQ(advanced.size(), 35u);
  const auto leading_number = [&](int line) { return std::stod(advanced[static_cast<size_t>(line - 1)]); };
  EXPECT_EQ(leading_number(sigma_multiply_line), 12.3457);
  EXPECT_EQ(leading_number(correlation_cutoff_line), 40.0);
  EXPECT_EQ(leading_number(max_monte_iteration_line), 500000.0);
  EXPECT_EQ(leading_number(tol_line), 2.0);
}

using AnalysisProgramSearch = ScratchDirectory;

void make_file(const std::filesystem::path& path, bool executable) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST_F(AnalysisProgramSearch, PrefersTheFolderOfTheFrontEndThenThePath) {
  const std::string here = directory.string();
  make_file(directory / "own" / "vantrel", true);
  make_file(directory / "plain" / "vantrel", false);  // not executable: skipped
  std::filesystem::create_directories(directory / "folder" / "vantrel");  // a folder: skipped
  make_file(directory / "on_path" / "vantrel", true);
  make_file(directory / "later" / "vantrel", true);
  const std::string path = here + "/plain:" + here + "/folder:" + here + "/on_path:" + here + "/later";

  EXPECT_EQ(find_analysis_program(here + "/own", path.c_str()), here + "/own/vantrel");
  EXPECT_EQ(find_analysis_program(here + "/missing", path.c_str()), here + "/on_path/vantrel");
  EXPECT_EQ(find_analysis_program("", path.c_str()), here + "/on_path/vantrel");
  EXPECT_EQ(find_analysis_program(here + "/missing", (here + "/plain").c_str()), "");
  EXPECT_EQ(find_analysis_program(here + "/missing", nullptr), "");
  EXPECT_EQ(find_analysis_program(here + "/missing", ""), "");

  // An empty entry of the search path is the working directory.
  make_file(directory / "vantrel", true);
  EXPECT_EQ(find_analysis_program(here + "/missing", (here + "/plain::" + here + "/later").c_str()), "./vantrel");
}

TEST(OwnExecutableDirectory, IsTheFolderOfThisTestProgram) {
  const std::string directory = own_executable_directory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").parent_path(), std::filesystem::path(directory));
}

}  // namespace
