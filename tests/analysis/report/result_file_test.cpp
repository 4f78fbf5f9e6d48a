// result.json against the other outputs of the same run, on the golden runs: every
// score reads back as the rounded score of table.asc, every symbol stands at its rank
// with the absent reflections and space groups of symbols.asc, and the parameters and
// the diagnosis are those the run read and printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"
#include "vantrel_version.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path golden = fs::path(VANTREL_TEST_DATA_DIR) / "golden";

std::string single_blanks(const std::string& text) {
  std::istringstream in(text);
  std::string word, joined;
  while (in >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// The ranked column of table.asc: after the bar, a symbol of 11 characters and a score
// printed "%10.6g".
struct TableEntry {
  std::string symbol;
  std::string score;
};
std::vector<TableEntry> ranked_column(const std::string& table) {
  std::vector<TableEntry> entries;
  const std::vector<std::string> lines = lines_of(table);
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::string right = lines[i].substr(lines[i].find('|') + 1);
    entries.push_back({single_blanks(right.substr(0, right.size() - 10)), right.substr(right.size() - 10)});
  }
  return entries;
}

std::string table_score(const json& score) {
  if (score.is_null()) return "      -inf";  // the only non-finite score a table holds
  char text[32];
  std::snprintf(text, sizeof text, "%10.6g", score.get<double>());
  return text;
}

// The number printed after the given text on the console, as text.
std::string printed_after(const std::string& console, const std::string& text) {
  const size_t at = console.find(text);
  if (at == std::string::npos) return "";
  const size_t start = at + text.size();
  return console.substr(start, console.find_first_of(",\n ", start) - start);
}

// The fields of a line of symbols.asc, between its bars.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (std::istringstream in(line); std::getline(in, field, '|');) fields.push_back(single_blanks(field));
  return fields;
}

std::string space_group_text(const json& groups) {
  std::string text;
  for (const json& g : groups)
    text += (text.empty() ? "" : ", ") + g["name"].get<std::string>() + " (" + std::to_string(g["number"].get<int>()) + ")";
  return text;
}

class GoldenResult : public testing::TestWithParam<std::string> {};

TEST_P(GoldenResult, AgreesWithTheTableTheSymbolsAndTheConsole) {
  const fs::path expected = golden / GetParam() / "expected";
  TemporaryDirectory dir;
  for (const fs::directory_entry& entry : fs::directory_iterator(golden / GetParam() / "input"))
    fs::copy_file(entry.path(), dir.path / entry.path().filename());
  // The golden outputs are those of the importance sampling.
  const ProcessResult run = run_process(
      {.program = VANTREL_PROGRAM, .arguments = {"--integration=sampling"}, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  ASSERT_EQ(read_file(dir.path / "table.asc"), read_file(expected / "table.asc")) << "the golden table itself";

  const json result = json::parse(read_file(dir.path / "result.json"));
  EXPECT_EQ(result["format"], 1);
  EXPECT_EQ(result["program"], "vantrel");
  EXPECT_EQ(result["version"], VANTREL_VERSION);

  // Every symbol at its rank, its score the table's once rounded as the table rounds.
  const std::vector<TableEntry> table = ranked_column(read_file(dir.path / "table.asc"));
  const json& symbols = result["symbols"];
  ASSERT_EQ(symbols.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(symbols[i]["rank"], i + 1);
    EXPECT_EQ(symbols[i]["symbol"], table[i].symbol) << i + 1;
    EXPECT_EQ(table_score(symbols[i]["score"]), table[i].score) << table[i].symbol;
  }
  // Ranked best first: no score below one after it.
  for (size_t i = 1; i < symbols.size(); ++i) {
    if (!symbols[i - 1]["score"].is_null() && !symbols[i]["score"].is_null()) {
      EXPECT_GE(symbols[i - 1]["score"].get<double>(), symbols[i]["score"].get<double>());
    }
  }

  // The evidence and the space groups as symbols.asc shows them.
  const std::vector<std::string> lines = lines_of(read_file(dir.path / "symbols.asc"));
  ASSERT_EQ(lines.size(), symbols.size() + 2);
  for (size_t i = 0; i < symbols.size(); ++i) {
    const std::vector<std::string> f = fields_of(lines[i + 2]);
    ASSERT_EQ(f.size(), 8u) << lines[i + 2];
    EXPECT_EQ(f[0], std::to_string(i + 1));
    EXPECT_EQ(f[1], symbols[i]["symbol"]);
    EXPECT_EQ(f[3], std::to_string(symbols[i]["absent_count"].get<int>()));
    const json& strongest = symbols[i]["strongest_absent"];
    for (size_t k = 0; k < 3; ++k) {
      if (k >= strongest.size()) {
        EXPECT_EQ(f[4 + k], "") << lines[i + 2];
        continue;
      }
      const json& r = strongest[k];
      char shown[96];
      std::snprintf(shown, sizeof shown, "%d %d %d %.5g %.2f%s", r["h"].get<int>(), r["k"].get<int>(), r["l"].get<int>(),
                    r["intensity"].get<double>(), r["i_over_sigma"].get<double>(), r["shares_intensity"] ? "*" : "");
      EXPECT_EQ(f[4 + k], shown) << lines[i + 2];
      EXPECT_DOUBLE_EQ(r["intensity"].get<double>() / r["sigma"].get<double>(), r["i_over_sigma"].get<double>());
    }
    const std::string groups = space_group_text(symbols[i]["space_groups"]);
    if (!groups.empty()) {
      EXPECT_EQ(f[7], groups) << lines[i + 2];
    }
  }

  // The parameters read and the diagnosis printed.
  const std::vector<std::string> parameters = lines_of(read_file(dir.path / "parameter_input.asc"));
  const std::vector<std::string> advanced = lines_of(read_file(dir.path / "advanced.asc"));
  EXPECT_EQ(result["laue_class"]["letter"], parameters[8].substr(0, 1));
  EXPECT_EQ(result["parameters"]["data_file"], single_blanks(parameters[5]));
  EXPECT_EQ(result["parameters"]["sigma_multiply"].get<double>(), std::stod(advanced[7]));
  EXPECT_EQ(result["parameters"]["correlation_cutoff"].get<double>(), std::stod(advanced[12]));
  EXPECT_EQ(result["parameters"]["max_monte_iteration"].get<int>(), std::stoi(advanced[13]));
  EXPECT_NEAR(result["parameters"]["tol_percent"].get<double>(), std::stod(advanced[14]), 1e-12);
  EXPECT_EQ(result["parameters"]["integration"], "sampling");
  char mean_prior[64];
  std::snprintf(mean_prior, sizeof mean_prior, "%f", result["mean_prior"].get<double>());
  EXPECT_EQ(mean_prior, printed_after(run.out, "The mean prior value was calculated to = "));
  EXPECT_EQ(std::to_string(result["diagnosis"]["base_integrals"].get<int>()),
            printed_after(run.out, "The total number of base integrals calculated was = "));
  EXPECT_EQ(std::to_string(result["diagnosis"]["ignored_integrals"].get<int>()), printed_after(run.out, "where "));
}

std::vector<std::string> golden_runs_with_a_table() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(golden))
    if (fs::exists(entry.path() / "expected" / "table.asc")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenResult, testing::ValuesIn(golden_runs_with_a_table()),
                         [](const testing::TestParamInfo<std::string>& info) { return "case_" + info.param; });

// A run that stops writes no result.json.
TEST(ResultFile, NoneFromARunThatStops) {
  TemporaryDirectory dir;
  for (const fs::directory_entry& entry : fs::directory_iterator(golden / "34_err_bad_extension" / "input"))
    fs::copy_file(entry.path(), dir.path / entry.path().filename());
  const ProcessResult run = run_process({.program = VANTREL_PROGRAM, .working_directory = dir.path});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(fs::exists(dir.path / "result.json"));
}

}  // namespace
