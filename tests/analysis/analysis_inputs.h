#pragma once
// Inputs of whole runs of the analysis written by the tests, and its outputs read back:
// the two parameter files, a reflection-intensity file in the covariance form, and
// table.asc and the console text of a complete run.

#include <filesystem>
#include <string>
#include <vector>

struct Settings {
  double sigma_multiply = 1.0;
  double cutoff = 40.0;
  long max_iterations = 500000;
  double tol_percent = 2.0;
};

// parameter_input.asc naming the data file and the letter, and advanced.asc with the settings.
void write_parameter_files(const std::filesystem::path& dir, const std::string& data_name, char letter,
                           const Settings& s = Settings());

struct Line {
  int h, k, l;
  double intensity, sigma;
  std::vector<double> correlations;  // with the next groups, percent
  bool joins_previous = false;       // a further member of the group of the line before
};

// Covariance form (or weight form, with the sigmas as square roots of the weights),
// each line a group of its own unless it joins the one before.
std::string hkl_text(const std::vector<Line>& lines, int m);

struct TableRow {
  std::string listed_text, ranked_text;
  double listed_score, ranked_score;
};

// The rows of table.asc; a line that does not have the table's layout fails the test.
std::vector<TableRow> parse_table(const std::string& table);

// The console text of a complete run whose TOL is 2 percent.
std::string expected_stdout(const std::string& mean_prior, long nbase, long ignored);
