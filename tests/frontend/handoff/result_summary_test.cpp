// The front end's summary of result.json: the best symbol, its space groups and its
// lead, and the files it cannot summarise.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "handoff/result_summary.h"
#include "test_files.h"

namespace {

// Checks the summary by writing small result.json texts to a temporary directory, reading each
// back with read_result_summary and comparing the outcome. A successful read gives a summary,
// whose printed line or best symbol is checked; a failed one gives no value and leaves its reason
// in the problem string. Entries are built from raw JSON fragments, so a score can be null and a
// group list empty, and every entry carries rank 1, leaving list order and score to tell symbols
// apart.
std::string symbol_json(const char* symbol, const char* score, const char* groups) {
  return std::string("{\"rank\": 1, \"symbol\": \"") + symbol + "\", \"score\": " + score + ", \"space_groups\": [" +
         groups + "]}";
}

TEST(ResultSummary, NamesTheBestSymbolItsSpaceGroupsAndItsLead) {
  struct Case {
    std::string symbols;
    const char* line;
  };
  // Leads are expected to three significant digits: 154.499 - 114.858 = 39.641 prints as 39.6, and
  // 94.7087 - 93.88 = 0.8287 as 0.829. A lone symbol has no runner-up, so its line ends without a
  // lead.
  const Case cases[] = {
      {symbol_json("P b c a", "154.499", "{\"name\": \"P b c a\", \"number\": 61}") + ", " +
           symbol_json("P - c a", "114.858", "{\"name\": \"P m c a\", \"number\": 57}, {\"name\": \"P 21 c a\", \"number\": 29}"),
       " Best-supported symbol: P b c a (space groups P b c a (61)), 39.6 ahead of P - c a"},
      {symbol_json("P n - a", "94.7087", "{\"name\": \"P n m a\", \"number\": 62}, {\"name\": \"P n 21 a\", \"number\": 33}") +
           ", " + symbol_json("P n c a", "93.88", ""),
       " Best-supported symbol: P n - a (space groups P n m a (62), P n 21 a (33)), 0.829 ahead of P n c a"},
      // A runner-up whose evidence underflowed (null) trails by an infinite lead.
      {symbol_json("P 1 21 1", "3.5", "") + ", " + symbol_json("P 1 c 1", "null", ""),
       " Best-supported symbol: P 1 21 1 (no space-group type), inf ahead of P 1 c 1"},
      {symbol_json("P - - -", "0", ""), " Best-supported symbol: P - - - (no space-group type)"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    write_file(dir.path / "result.json", "{\"format\": 1, \"symbols\": [" + c.symbols + "]}\n");
    std::string problem;
    const std::optional<ResultSummary> summary = read_result_summary(dir.file("result.json"), problem);
    // The assertion leaves the test on failure, so the empty optional is never dereferenced below.
    ASSERT_TRUE(summary.has_value()) << problem;
    EXPECT_EQ(result_summary_line(*summary), c.line);
  }
}

// Intensities without the reflections a centring forbids leave every primitive symbol
// tied with its centred one: among the symbols of the centring, the best and the
// runner-up are both of it.
TEST(ResultSummary, WithACentringComparesOnlyItsSymbols) {
  // Three symbols tie at 0, and P 41 - - lies between the two F symbols. Only a runner-up chosen
  // within F gives 0 - (-1300.5) = 1300.5, printed as 1.3e+03; P 41 - - would give 1.25e+03.
  const std::string symbols = symbol_json("P - - -", "0", "{\"name\": \"P m -3 m\", \"number\": 221}") + ", " +
                              symbol_json("P a - -", "0", "") + ", " +
                              symbol_json("F - - -", "0", "{\"name\": \"F m -3 m\", \"number\": 225}") + ", " +
                              symbol_json("P 41 - -", "-1249.36", "") + ", " + symbol_json("F d - -", "-1300.5", "");
  TemporaryDirectory dir;
  write_file(dir.path / "result.json", "{\"format\": 1, \"symbols\": [" + symbols + "]}\n");
  std::string problem;
  const std::optional<ResultSummary> centred = read_result_summary(dir.file("result.json"), problem, 'F');
  ASSERT_TRUE(centred.has_value()) << problem;
  EXPECT_EQ(result_summary_line(*centred),
            " Best-supported symbol: F - - - (space groups F m -3 m (225)), 1.3e+03 ahead of F d - -");
  // Without a lattice letter all five symbols compete, and the first listed of the tied ones is
  // expected as best.
  const std::optional<ResultSummary> all = read_result_summary(dir.file("result.json"), problem);
  ASSERT_TRUE(all.has_value()) << problem;
  EXPECT_EQ(all->best, "P - - -");
  EXPECT_FALSE(read_result_summary(dir.file("result.json"), problem, 'I').has_value());
  EXPECT_NE(problem.find("lists no symbol of the lattice I"), std::string::npos) << problem;
}

TEST(ResultSummary, FilesThatCannotBeSummarisedSayWhy) {
  struct Case {
    const char* text;  // nullptr: no file
    const char* problem;
  };
  // Valid JSON that is not an object gets the same message as truncated text, and a symbols value
  // that is not an array counts as an empty list.
  const Case cases[] = {
      {nullptr, "cannot open "},
      {"{\"format\": 1, \"symbols\": [", " is not JSON"},
      {"[1, 2]", " is not JSON"},
      {"{\"format\": 2, \"symbols\": []}", " is not of format 1"},
      {"{\"format\": 1, \"symbols\": []}", " lists no symbol"},
      {"{\"format\": 1, \"symbols\": 5}", " lists no symbol"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    // With nullptr nothing is written, so the new directory holds no result.json to open.
    if (c.text != nullptr) write_file(dir.path / "result.json", c.text);
    std::string problem;
    EXPECT_FALSE(read_result_summary(dir.file("result.json"), problem).has_value()) << c.problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace
