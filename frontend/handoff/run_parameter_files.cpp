/*
 * Builds each of the two run-parameter files as a full list of lines in memory, then writes it out
 * in one go. The fixed text is laid out first with a placeholder where a value belongs, and the
 * placeholders are then overwritten by line number. Those numbers are shared constants, so a line
 * added to or taken from the fixed text above a value shifts the placeholder off its number.
 */
#include "handoff/run_parameter_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/laue_classes.h"
#include "common/parameter_files.h"
#include "support/files.h"
#include "support/text.h"

namespace {

// The lines of a file, numbered from 1; the value lines are set by their numbers.
using FileLines = std::vector<std::string>;

// Line numbers count from 1 and the vector from 0, so number 6 changes element 5. With at(), a
// number of 0 or one past the last line throws std::out_of_range: a line must exist before it is
// set.
void set_line(FileLines& lines, int number, const std::string& text) { lines.at(static_cast<size_t>(number - 1)) = text; }

void write_lines(const char* name, const FileLines& lines) {
  OutputFile file = open_output_file(name, "");
  for (const std::string& line : lines) std::fprintf(file.get(), "%s\n", line.c_str());
  close_output_file(file);
}

// snprintf cuts the result to 63 characters. The sigma_multiply line takes 47 besides its number,
// which leaves 16 for the number; 5.0 uses 8 of them.
std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The 23 lines of parameter_input.asc, the data file and the letter on their lines of
// common/parameter_files.h.
void write_parameter_input(const std::string& data_file_name, char laue_class) {
  FileLines lines = {
      "",
      "Below simply specify the input data file name and the Laue class of the data.",
      "",
      "",
      "INPUT DATA FILE:",
      "(the data file)",
      "",
      "LAUE CLASS:",
      "(the Laue class)",
      "",
      std::string(86, '-'),
      "",
      " The possible Laue class symbols which can be used above are:",
      "",
  };
  // One menu line per class follows the 14 lines above, so nine classes make up the 23. They stand
  // below both placeholders and cannot shift them.
  for (const LaueClass& c : laue_classes) lines.push_back(c.menu_line);
  set_line(lines, data_file_line, trim_blanks(data_file_name));
  set_line(lines, laue_class_line, std::string(1, laue_class));
  write_lines(parameter_input_file, lines);
}

// The 35 lines of advanced.asc: sigma_multiply, the correlation cutoff (40 percent
// unless the caller says otherwise), the iteration limit 500000 and the tolerance 2
// percent, each on its line of common/parameter_files.h.
void write_advanced(double sigma_multiply, int correlation_cutoff) {
  FileLines lines = {
      "",
      "The parameters below can be used to affect the execution time of the program (with a",
      "corresponding effect on the accuracy of the calculated numbers) and to modify the",
      "errors of the powder data file, which filename is specified in parameter_input.asc",
      "",
      "MODIFY INPUT DATA FILE",
      std::string(22, '-'),
      "(sigma_multiply)",
      " ",
      " ",
      "ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS",
      std::string(56, '-'),
      "(correlation_cutoff)",
      "(max_monte_iteration)",
      "(TOL)",
      "",
      "",
      std::string(86, '-'),
      "",
      "Short explanations:",
      "",
      "",
      "+     multiply the standard deviations of the powder data file by this number",
      "      (i.e. the square root of the diagonal elements of the correlation matrix)",
      "",
      "",
      "*     the correlation-cutoff value is a threshold value. This number must be between",
      "      0 and 100 and represents a percentage. If the correlation between two intensities",
      "      is less than this number then the program treats such intentities as uncorrelated.",
      "",
      "",
      "**    When correlation is present between peaks the Monte Carlo integration technique is",
      "      executed. max-Monte-Carlo-iterations is the maximum number of Monte Carlo iterations",
      "      executed to bring the accuracy below the tolerance parameter. Like the correlation-",
      "      cutoff parameter the tolerance represents a percentage value.",
  };
  set_line(lines, sigma_multiply_line, formatted("%8.4f        (rescale errors, for explanation see +)", sigma_multiply));
  std::string cutoff = std::to_string(correlation_cutoff);
  // Blanks fill the number up to 16 characters, "40" with 14 of them, so that its note starts in
  // column 17 as on the other three value lines.
  cutoff.resize(16, ' ');
  set_line(lines, correlation_cutoff_line, cutoff + "(correlation-cutoff value, for explanation see *)");
  set_line(lines, max_monte_iteration_line, "500000          (max Monte Carlo iterations, for explanation see **)");
  set_line(lines, tol_line, "2               (tolerance, for explanation see **)");
  write_lines(advanced_file, lines);
}

}  // namespace

// parameter_input.asc is written and closed before advanced.asc is begun, so an exception from the
// second step leaves the first file already replaced.
void write_run_parameter_files(const std::string& data_file_name, char laue_class, double sigma_multiply,
                               int correlation_cutoff) {
  write_parameter_input(data_file_name, laue_class);
  write_advanced(sigma_multiply, correlation_cutoff);
}
