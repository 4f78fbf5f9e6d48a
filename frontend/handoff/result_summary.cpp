#include "handoff/result_summary.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

std::optional<ResultSummary> read_result_summary(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const json result = json::parse(text.str(), nullptr, false);
  if (result.is_discarded() || !result.is_object()) {
    problem = path + " is not JSON";
    return std::nullopt;
  }
  if (result.value("format", 0) != 1) {
    problem = path + " is not of format 1";
    return std::nullopt;
  }
  const json& symbols = result.value("symbols", json::array());
  if (!symbols.is_array() || symbols.empty() || !symbols[0].is_object()) {
    problem = path + " lists no symbol";
    return std::nullopt;
  }
  ResultSummary summary;
  const json& best = symbols[0];
  summary.best = best.value("symbol", "");
  for (const json& group : best.value("space_groups", json::array())) {
    if (!summary.space_groups.empty()) summary.space_groups += ", ";
    summary.space_groups += group.value("name", "") + " (" + std::to_string(group.value("number", 0)) + ")";
  }
  if (symbols.size() > 1 && symbols[1].is_object()) {
    summary.runner_up = symbols[1].value("symbol", "");
    const json& first = best.contains("score") ? best["score"] : json();
    const json& second = symbols[1].contains("score") ? symbols[1]["score"] : json();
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
  if (!summary.runner_up.empty()) line += ", " + summary.lead + " ahead of " + summary.runner_up;
  return line;
}

void print_result_summary() {
  std::string problem;
  const std::optional<ResultSummary> summary = read_result_summary("result.json", problem);
  if (!summary) {
    print_stop_line("The result of the analysis cannot be summarised: ", problem);
    return;
  }
  std::printf("%s\n", result_summary_line(*summary).c_str());
}
