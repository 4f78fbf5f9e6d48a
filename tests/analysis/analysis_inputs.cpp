/*
 * Builds the input files of a run as text in fixed layouts and takes its table apart again by
 * column. The layouts count: values are placed by line or column, so a blank line or a changed
 * width alters what is read. parse_table reports through EXPECT, which lets a test go on after a
 * mismatch.
 */
#include "analysis_inputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "test_files.h"

void write_parameter_files(const std::filesystem::path& dir, const std::string& data_name, char letter,
                           const Settings& s) {
  write_file(dir / "parameter_input.asc",
             "\nBelow simply specify the input data file name and the Laue class of the data.\n\n\n"
             "INPUT DATA FILE:\n" + data_name + "\n\nLAUE CLASS:\n" + std::string(1, letter) + "\n\n");
  char text[512];
  std::snprintf(text, sizeof text,
                "\nheading\n\n\n\nMODIFY INPUT DATA FILE\n----\n%8.4f        (rescale errors)\n \n \n"
                "ADJUST\n----\n%g              (cutoff)\n%ld          (iterations)\n%g               (tolerance)\n\n",
                s.sigma_multiply, s.cutoff, s.max_iterations, s.tol_percent);
  write_file(dir / "advanced.asc", text);
}

std::string hkl_text(const std::vector<Line>& lines, int m) {
  std::ostringstream s;
  int group = 0;
  for (const Line& line : lines) {
    char text[128];
    // The number rises before it is printed, so groups start at 1: joins_previous of false, true,
    // false gives 1, 1, 2. The first line must not join, or it would get 0.
    std::snprintf(text, sizeof text, "%5d%5d%5d%14.5f%14.6f%6d", line.h, line.k, line.l, line.intensity, line.sigma,
                  line.joins_previous ? group : ++group);
    s << text;
    for (int j = 0; j < m; ++j) {
      // Missing correlations are filled with 0.0 and those beyond m are dropped: {50} with m = 2
      // prints 50.0 and 0.0.
      std::snprintf(text, sizeof text, " %6.1f", j < static_cast<int>(line.correlations.size()) ? line.correlations[j] : 0.0);
      s << text;
    }
    s << "\n";
  }
  return s.str();
}

std::vector<TableRow> parse_table(const std::string& table) {
  std::vector<TableRow> rows;
  std::istringstream in(table);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Listed as in cryst.             sorted table");
  std::getline(in, line);
  EXPECT_EQ(line, "handbook");
  std::getline(in, line);
  EXPECT_EQ(line, "");
  while (std::getline(in, line)) {
    // "%10s %10.6g    |   %12s %10.6g" with 11-character symbol texts
    EXPECT_EQ(line.size(), 11u + 1 + 10 + 4 + 1 + 3 + 12 + 1 + 10) << line;
    // Another length would shift the columns, and a short line could make substr or stod throw, so
    // the row is left out and callers see it in the row count too.
    if (line.size() != 53) continue;
    EXPECT_EQ(line.substr(22, 8), "    |   ");
    // The second symbol starts at 31, not 30, because its 11 characters are right-aligned in a
    // field of 12.
    rows.push_back({line.substr(0, 11), line.substr(31, 11), std::stod(line.substr(12, 10)),
                    std::stod(line.substr(43, 10))});
  }
  return rows;
}

// The mean prior is passed as text because the comparison is byte for byte; a test can hand back
// the digits the run printed.
std::string expected_stdout(const std::string& mean_prior, long nbase, long ignored) {
  return "\n**********************************************************\nVantrel Version 2006\n\n"
         "Please wait while base integrals are calculated.... Thank-you\n"
         "Please wait while remaining integrals are calculated\n"
         "\n----------------------------------------------------------\nDiagnosis of calculation : \n\n"
         "The mean prior value was calculated to = " + mean_prior + "\n\n"
         "The total number of base integrals calculated was = " + std::to_string(nbase) + ",\n"
         "where " + std::to_string(ignored) + " of these have a relative error bigger than 2 percent\n"
         "and these " + std::to_string(ignored) + " integrals are ignored.\n"
         "----------------------------------------------------------\n\n"
         "\n** Probability table is saved in table.asc **"
         "\n**********************************************************\n";
}
