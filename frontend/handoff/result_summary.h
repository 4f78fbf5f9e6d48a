#pragma once
// What the front end says of the analysis's result once it has ended: the
// best-supported extinction symbol, its space-group types and its lead over the next,
// read from the result.json that the analysis wrote (format 1).

#include <optional>
#include <string>

struct ResultSummary {
  std::string best;          // the best symbol, "P b c a"
  std::string space_groups;  // "P b c a (61)", or "" when the symbol stands for none
  std::string runner_up;     // "" when the class has one symbol
  std::string lead;          // the best score minus the runner-up's, "39.6"; "" without a runner-up
};

// The summary of the result file, or nothing (with the reason in problem) when it
// cannot be read or is of another format. With a centring letter ('F'), only the
// symbols of that lattice are compared, best and runner-up: when the intensities hold
// none of the reflections the centring forbids, the symbols of the other centrings
// score as if they had it and tie with its own.
std::optional<ResultSummary> read_result_summary(const std::string& path, std::string& problem,
                                                 char centring = '\0');

// The console line of the summary:
// " Best-supported symbol: P b c a (space groups P b c a (61)), 39.6 ahead of P - c a".
std::string result_summary_line(const ResultSummary& summary);

// Prints the line for result.json of the working directory, or on standard error why
// it cannot; with a centring, among the symbols of that lattice.
void print_result_summary(char centring = '\0');
