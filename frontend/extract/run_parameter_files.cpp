#include "extract/run_parameter_files.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "extract/analysis_launch.h"
#include "support/console.h"
#include "support/files.h"
#include "support/program_stop.h"
#include "support/text.h"

namespace {

// The letters the analysis knows, as the menu and parameter_input.asc list them.
const char* const laue_class_lines[] = {
    "\t\t\to - orthorhombic ",
    "\t\t\tb - monoclinic (unique axis b)",
    "\t\t\tc - monoclinic (unique axis c)",
    "\t\t\ta - monoclinic (unique axis a)",
    "\t\t\tt - tetragonal",
    "\t\t\tr - trigonal (hexagonal axis settings assumed)",
    "\t\t\th - hexagonal",
    "     x - trigonal and hexagonal together",
    "\t\t\td - cubic",
};

const char* const accepted_letters = "obcatrhxd";

void put_lines(std::FILE* file, const char* const* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) std::fprintf(file, "%s\n", lines[i]);
}

}  // namespace

char read_laue_class_letter() {
  std::printf("\n Please enter the code letters for the Laue class symbols:\n\n");
  put_lines(stdout, laue_class_lines, std::size(laue_class_lines));
  std::string answer;
  for (;;) {
    if (!read_console_line(answer)) {
      std::printf(" End of input before a Laue class letter was given\n");
      stop_program(1);
    }
    const char letter = answer.empty() ? ' ' : answer[0];
    if (letter != '\0' && std::strchr(accepted_letters, letter) != nullptr) return letter;
    std::printf(" Unrecognised codeword - please retype\n");
  }
}

void write_parameter_input(const std::string& data_file_name, char laue_class) {
  const std::string dashes(86, '-');
  OutputFile file = open_output_file("parameter_input.asc", "");
  std::fprintf(file.get(),
               "\n"
               "Below simply specify the input data file name and the Laue class of the data.\n"
               "\n"
               "\n"
               "INPUT DATA FILE:\n"
               "%s\n"
               "\n"
               "LAUE CLASS:\n"
               "%c\n"
               "\n"
               "%s\n"
               "\n"
               " The possible Laue class symbols which can be used above are:\n"
               "\n",
               trim_blanks(data_file_name).c_str(), laue_class, dashes.c_str());
  put_lines(file.get(), laue_class_lines, std::size(laue_class_lines));
  close_output_file(file);
}

void write_advanced(double error_rescale_factor) {
  OutputFile file = open_output_file("advanced.asc", "");
  std::fprintf(file.get(),
               "\n"
               "The parameters below can be used to affect the execution time of the program (with a\n"
               "corresponding effect on the accuracy of the calculated numbers) and to modify the\n"
               "errors of the powder data file, which filename is specified in parameter_input.asc\n"
               "\n"
               "MODIFY INPUT DATA FILE\n"
               "%s\n"
               "%8.4f        (rescale errors, for explanation see +)\n"
               " \n"
               " \n"
               "ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS\n"
               "%s\n"
               "40              (correlation-cutoff value, for explanation see *)\n"
               "500000          (max Monte Carlo iterations, for explanation see **)\n"
               "2               (tolerance, for explanation see **)\n"
               "\n"
               "\n"
               "%s\n"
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
               "      cutoff parameter the tolerance represents a percentage value.\n",
               std::string(22, '-').c_str(), error_rescale_factor, std::string(56, '-').c_str(),
               std::string(86, '-').c_str());
  close_output_file(file);
}

void write_run_parameter_files(const std::string& data_file_name, double error_rescale_factor) {
  const char letter = read_laue_class_letter();
  write_parameter_input(data_file_name, letter);
  write_advanced(error_rescale_factor);
  run_analysis();
}
