/*
 * Writes the two run-parameter files as fixed text with three values filled in: the data file
 * name, the Laue class and the error rescale factor. Each writer opens, fills and closes its own
 * file, so either can be called alone. The correlation cutoff, iteration limit and tolerance are
 * literal text in the format string, so changing them means editing that text.
 */
#include "extract/run_parameter_files.h"

#include <cstdio>

#include "extract/laue_classes.h"
#include "support/files.h"
#include "support/text.h"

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
  // Continues on the same stream, so it has to come after the heading that introduces the symbols.
  put_laue_class_lines(file.get());
  close_output_file(file);
}

void write_advanced(double error_rescale_factor) {
  OutputFile file = open_output_file("advanced.asc", "");
  // The arguments must keep the order of the conversions: 22 dashes, the factor, 56 dashes, 86
  // dashes. The factor is rounded to four decimals and right-aligned in eight columns, so 1.5 is
  // written with two leading blanks as 1.5000; from 1000 on it takes nine columns and pushes its
  // note to the right. A percent sign added to the text would have to be doubled.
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

void write_run_parameter_files(const std::string& data_file_name, char laue_class, double error_rescale_factor) {
  write_parameter_input(data_file_name, laue_class);
  write_advanced(error_rescale_factor);
}
