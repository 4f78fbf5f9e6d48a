// The Laue-class dialogue, the two run-parameter files of the analysis, and how the
// front end finds the analysis program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "handoff/analysis_launch.h"
#include "handoff/laue_class_dialogue.h"
#include "handoff/run_parameter_files.h"
#include "extract_test_support.h"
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

// The tests compare the console text whole, so this constant has to match the prompt byte for
// byte. The list part is shared with the check of parameter_input.asc, so a letter added to or
// reworded in one place must change in the other too.
const std::string menu = "\n Please enter the code letters for the Laue class symbols:\n\n" + laue_class_list;

const char* const retry = " Unrecognised codeword - please retype\n";

// Runs the dialogue in a child because it may end the process instead of returning. The letter it
// returns comes back only as the printed "letter" line, so one string holds the menu, the retries
// and the result in the order they appeared.
std::string dialogue(const std::string& answers, int expected_status) {
  return console_of_child(answers, expected_status, [] { std::printf("letter %c\n", read_laue_class_letter()); });
}

// Four answers go in: "O", " o" and the empty line cost one retry each, and "orthorhombic" is
// taken as o. The menu stands once at the front of the expected text, so printing it again would
// fail the comparison.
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
  // The first input ends before any answer, the second after two wrong ones. Both must end the
  // child with status 1.
  for (const char* answers : {"", "q\nz\n"}) {
    const std::string console = dialogue(answers, 1);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the console begins with the menu.
    EXPECT_EQ(console.rfind(menu, 0), 0u);
    EXPECT_NE(console.find(" End of input before a Laue class letter was given\n"), std::string::npos) << console;
    // The line break in front matters: the end-of-input message itself contains " letter ", and
    // only a result line starts with that word.
    EXPECT_EQ(console.find("\nletter "), std::string::npos);
  }
}

using RunParameterFiles = ScratchDirectory;

TEST_F(RunParameterFiles, ParameterInputHasItsTwentyThreeLines) {
  {
    // The old content is longer than the new, so any of it left behind would show in the
    // comparison below. The inner block closes the stream, which puts the text on disk before the
    // writer runs.
    std::ofstream edited("parameter_input.asc");
    edited << "edited by hand\nwith more lines than the writer leaves\n" << std::string(3000, 'z') << "\n";
  }
  // The blanks after the name must not reach the file: the expected line ends right after
  // "hkl_weight".
  write_parameter_input("somename.hkl_weight   ", 'o');
  const std::string expected =
      "\n"
      "Below simply specify the input data file name and the Laue class of the data.\n"
      "\n"
      "\n"
      "INPUT DATA FILE:\n"
      "somename.hkl_weight\n"
      "\n"
      "LAUE CLASS:\n"
      "o\n"
      "\n" +
      std::string(86, '-') +
      "\n"
      "\n"
      " The possible Laue class symbols which can be used above are:\n"
      "\n" +
      laue_class_list;
  EXPECT_EQ(read_file("parameter_input.asc"), expected);
  // Fourteen lines of heading and values plus the nine of the class list make 23.
  EXPECT_EQ(read_lines("parameter_input.asc").size(), 23u);
}

TEST_F(RunParameterFiles, AdvancedHasItsThirtyFiveLines) {
  write_advanced(5.0);
  const std::string expected =
      "\n"
      "The parameters below can be used to affect the execution time of the program (with a\n"
      "corresponding effect on the accuracy of the calculated numbers) and to modify the\n"
      "errors of the powder data file, which filename is specified in parameter_input.asc\n"
      "\n"
      "MODIFY INPUT DATA FILE\n" +
      std::string(22, '-') +
      "\n"
      "  5.0000        (rescale errors, for explanation see +)\n"
      " \n"
      " \n"
      "ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS\n" +
      std::string(56, '-') +
      "\n"
      "40              (correlation-cutoff value, for explanation see *)\n"
      "500000          (max Monte Carlo iterations, for explanation see **)\n"
      "2               (tolerance, for explanation see **)\n"
      "\n"
      "\n" +
      std::string(86, '-') +
      "\n"
      "\n"
      "Short explanations:\n"
      "\n"
      "\n"
      "+     multiply the standard deviations of the powder data file by this number\n"
      "      (i.e. the square root of the diagonal elements of the correlation matrix)\n"
      "\n"
      "\n"
      "*     the correlation-cutoff value is a threshold value. This number must be between\n"
      "      0 and 100 and represents a percentage. If the correlation between two intensities\n"
      "      is less than this number then the program treats such intentities as uncorrelated.\n"
      "\n"
      "\n"
      "**    When correlation is present between peaks the Monte Carlo integration technique is\n"
      "      executed. max-Monte-Carlo-iterations is the maximum number of Monte Carlo iterations\n"
      "      executed to bring the accuracy below the tolerance parameter. Like the correlation-\n"
      "      cutoff parameter the tolerance represents a percentage value.\n";
  EXPECT_EQ(read_file("advanced.asc"), expected);
  EXPECT_EQ(read_lines("advanced.asc").size(), 35u);

  // A second value on the same file checks rounding and width: 12.34567 becomes 12.3457, padded to
  // eight characters as 5.0 was. Index 7 is the eighth line, the one with the rescale factor.
  write_advanced(12.34567);
  EXPECT_EQ(read_lines("advanced.asc")[7], " 12.3457        (rescale errors, for explanation see +)");
}

using AnalysisProgramSearch = ScratchDirectory;

void make_file(const std::filesystem::path& path, bool executable) {
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream is closed at the end of this statement. A newly created file has no execute
  // permission, so the mode is set explicitly afterwards.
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
  // Both unusable entries come before on_path, so the search has to pass over them, and later
  // shows that the first usable match wins.
  const std::string path = here + "/plain:" + here + "/folder:" + here + "/on_path:" + here + "/later";

  // The front end's own folder wins even though the path also offers a usable program.
  EXPECT_EQ(find_analysis_program(here + "/own", path.c_str()), here + "/own/vantrel");
  EXPECT_EQ(find_analysis_program(here + "/missing", path.c_str()), here + "/on_path/vantrel");
  EXPECT_EQ(find_analysis_program("", path.c_str()), here + "/on_path/vantrel");
  // With no usable candidate the result is an empty string. The program directly in the scratch
  // directory is made only after these checks, so it cannot be found here.
  EXPECT_EQ(find_analysis_program(here + "/missing", (here + "/plain").c_str()), "");
  EXPECT_EQ(find_analysis_program(here + "/missing", nullptr), "");
  EXPECT_EQ(find_analysis_program(here + "/missing", ""), "");

  // An empty entry of the search path is the working directory.
  make_file(directory / "vantrel", true);
  // The two colons enclose the empty entry: plain is skipped, then ./vantrel is found before later
  // is reached.
  EXPECT_EQ(find_analysis_program(here + "/missing", (here + "/plain::" + here + "/later").c_str()), "./vantrel");
}

TEST(OwnExecutableDirectory, IsTheFolderOfThisTestProgram) {
  const std::string directory = own_executable_directory();
  ASSERT_FALSE(directory.empty());
  // The canonical path has its symbolic links resolved, and paths compare element by element, so
  // the returned folder must be free of links and have no trailing slash.
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").parent_path(), std::filesystem::path(directory));
}

}  // namespace
