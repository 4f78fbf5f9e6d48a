/*
 * Reads the ranked symbols of the analysis result and condenses them into one console line.
 * Reading checks the file step by step and, at the first thing that does not fit, returns nothing
 * and leaves the reason in problem. The printing function passes that reason on and returns
 * normally, so a missing summary does not stop the program.
 */
#include "handoff/result_summary.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "support/fortran_output.h"

namespace {

using nlohmann::json;

// The score as the table would round it; a null score is one that underflowed.
std::string score_text(const json& score) {
  if (!score.is_number()) return "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", score.get<double>());
  return text;
}

}  // namespace

std::optional<ResultSummary> read_result_summary(const std::string& path, std::string& problem, char centring) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions switched off, malformed text gives a discarded value, which the next test
  // catches.
  const json result = json::parse(text.str(), nullptr, false);
  if (result.is_discarded() || !result.is_object()) {
    problem = path + " is not JSON";
    return std::nullopt;
  }
  if (result.value("format", 0) != 1) {
    problem = path + " is not of format 1";
    return std::nullopt;
  }
  // The reference keeps the returned temporary alive to the end of the function, and the pointers
  // in ranked point into it.
  const json& symbols = result.value("symbols", json::array());
  if (!symbols.is_array() || symbols.empty() || !symbols[0].is_object()) {
    problem = path + " lists no symbol";
    return std::nullopt;
  }
  // The symbols compared, in the file's order (ranked): all, or those of the centring.
  std::vector<const json*> ranked;
  for (const json& symbol : symbols) {
    if (!symbol.is_object()) continue;
    const std::string name = symbol.value("symbol", "");
    if (centring == '\0' || (!name.empty() && name[0] == centring)) ranked.push_back(&symbol);
  }
  // Without a centring this cannot happen, because the first entry is already known to be an
  // object; the message therefore has a real letter to name.
  if (ranked.empty()) {
    problem = path + " lists no symbol of the lattice " + std::string(1, centring);
    return std::nullopt;
  }
  ResultSummary summary;
  const json& best = *ranked[0];
  summary.best = best.value("symbol", "");
  // Two groups are joined as "I222 (23), I212121 (24)"; with none the text stays empty and the
  // summary line says so.
  for (const json& group : best.value("space_groups", json::array())) {
    if (!summary.space_groups.empty()) summary.space_groups += ", ";
    summary.space_groups += group.value("name", "") + " (" + std::to_string(group.value("number", 0)) + ")";
  }
  if (ranked.size() > 1) {
    const json& next = *ranked[1];
    summary.runner_up = next.value("symbol", "");
    // A missing score is treated like a null one. The key is checked first because a const JSON
    // object must not be indexed by a key it lacks.
    const json& first = best.contains("score") ? best["score"] : json();
    const json& second = next.contains("score") ? next["score"] : json();
    // The lead is a difference of scores: -12.3 against -15.8 gives "3.5". When only the
    // runner-up's score is null, the lead is "inf".
    if (first.is_number() && second.is_number()) {
      char lead[32];
      std::snprintf(lead, sizeof lead, "%.3g", first.get<double>() - second.get<double>());
      summary.lead = lead;
    } else {
      summary.lead = first.is_number() ? "inf" : score_text(first);
    }
  }
  return summary;
}

std::string result_summary_line(const ResultSummary& summary) {
  std::string line = " Best-supported symbol: " + summary.best;
  line += summary.space_groups.empty() ? " (no space-group type)" : " (space groups " + summary.space_groups + ")";
  // With a single symbol compared there is no runner-up, and the line ends after the space groups.
  if (!summary.runner_up.empty()) line += ", " + summary.lead + " ahead of " + summary.runner_up;
  return line;
}

void print_result_summary(char centring) {
  std::string problem;
  const std::optional<ResultSummary> summary = read_result_summary("result.json", problem, centring);
  if (!summary) {
    print_stop_line("The result of the analysis cannot be summarised: ", problem);
    return;
  }
  std::printf("%s\n", result_summary_line(*summary).c_str());
}
