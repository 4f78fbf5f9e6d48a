// symbols.asc on whole runs of the analysis program: the evidence against each symbol
// on data whose strongest forbidden reflections are known, the standard deviation each
// form of the data file gives, the space-group types on the bundled example, and that
// only a complete run replaces the file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_inputs.h"
#include "process_runner.h"
#include "symbols/laue_classes.h"
#include "test_files.h"

namespace {

const std::string vantrel = VANTREL_PROGRAM;

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line of symbols.asc, split at its bars; the columns keep their blanks, except
// the reflections, which are trimmed ("" for an empty place).
struct SymbolLine {
  std::string rank, symbol, score, absent;
  std::vector<std::string> reflections;
  std::string groups;
};

struct SymbolsFile {
  std::vector<std::string> header;
  std::vector<SymbolLine> lines;
};

SymbolsFile parse_symbols_file(const std::string& text) {
  SymbolsFile file;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (file.header.size() < 2) {
      EXPECT_EQ(line.substr(0, 2), "# ") << line;
      file.header.push_back(line);
      continue;
    }
    std::vector<std::string> columns;
    size_t start = 0;
    for (size_t bar; (bar = line.find(" | ", start)) != std::string::npos; start = bar + 3)
      columns.push_back(line.substr(start, bar - start));
    columns.push_back(line.substr(start));
    EXPECT_EQ(columns.size(), 8u) << line;
    if (columns.size() != 8) continue;
    EXPECT_EQ(columns[1].size(), 11u) << "the symbol text as stored: " << line;
    file.lines.push_back({trimmed(columns[0]), columns[1], trimmed(columns[2]), trimmed(columns[3]),
                          {trimmed(columns[4]), trimmed(columns[5]), trimmed(columns[6])}, columns[7]});
  }
  return file;
}

std::vector<size_t> bar_positions(const std::string& line) {
  std::vector<size_t> bars;
  for (size_t bar = line.find(" | "); bar != std::string::npos; bar = line.find(" | ", bar + 1)) bars.push_back(bar);
  return bars;
}

const SymbolLine* line_of(const SymbolsFile& file, const std::string& symbol) {
  for (const SymbolLine& line : file.lines)
    if (line.symbol == symbol) return &line;
  ADD_FAILURE() << "no line for \"" << symbol << "\"";
  return nullptr;
}

// The ranks, symbols and scores are those of the ranked column of table.asc, every line
// has its space-group types, and no temporary file is left behind.
void expect_companion_of_table(const std::filesystem::path& dir, const SymbolsFile& file, char letter) {
  const std::vector<TableRow> table = parse_table(read_file(dir / "table.asc"));
  ASSERT_EQ(file.lines.size(), table.size());
  ASSERT_EQ(static_cast<int>(file.lines.size()), select_laue_class(letter).count);
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(file.lines[i].rank, std::to_string(i + 1));
    EXPECT_EQ(file.lines[i].symbol, table[i].ranked_text);
    EXPECT_EQ(std::stod(file.lines[i].score), table[i].ranked_score) << file.lines[i].symbol;
    EXPECT_NE(file.lines[i].groups.find(" ("), std::string::npos) << file.lines[i].symbol << ": " << file.lines[i].groups;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "symbols.asc.part"));
}

// General reflections no orthorhombic symbol forbids, with axial reflections of known
// strength, a correlated pair among them.
std::vector<Line> orthorhombic_data() {
  return {
      {1, 2, 3, 120.0, 4.0, {}},   {2, 1, 3, 95.0, 4.0, {}},   {1, 2, 4, 80.0, 3.5, {}},   {2, 3, 1, 140.0, 5.0, {}},
      {3, 1, 2, 60.0, 3.0, {}},    {1, 3, 5, 110.0, 4.5, {}},  {3, 2, 4, 75.0, 3.0, {}},
      {5, 0, 0, 8.0, 4.0, {}},     // I/σ 1 (σ = 4 times sigma_multiply 2)
      {1, 0, 0, 600.0, 6.0, {}},   // 50
      {7, 0, 0, -20.0, 5.0, {}},   // a lone negative intensity: taken as 0
      {3, 0, 0, 90.0, 3.0, {50}},  // 15, correlated with the next reflection
      {2, 1, 4, 70.0, 3.0, {}},
      {0, 0, 1, 30.0, 5.0, {}},    // 3
      {0, 0, 3, 400.0, 4.0, {}},   // 50, but 2 1 3 overlaps it exactly and is allowed by 00l conditions
      {2, 1, 3, 0.0, 0.0, {}, true},
  };
}

TEST(SymbolsFile, EvidenceNamesTheAbsentReflectionsOfLargestIOverSigma) {
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl", hkl_text(orthorhombic_data(), 1));
  Settings settings;
  settings.sigma_multiply = 2.0;
  write_parameter_files(dir.path, "data.hkl", 'o', settings);
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const SymbolsFile file = parse_symbols_file(read_file(dir.path / "symbols.asc"));
  expect_companion_of_table(dir.path, file, 'o');
  ASSERT_EQ(file.header.size(), 2u);
  EXPECT_NE(file.header[0].find("sig: field 5 of the data file, times sigma_multiply"), std::string::npos)
      << file.header[0];
  const std::string text = read_file(dir.path / "symbols.asc");
  std::istringstream in(text);
  std::string title, line;
  std::getline(in, title);
  std::getline(in, title);
  while (std::getline(in, line))
    EXPECT_EQ(bar_positions(line), bar_positions(title)) << "fixed columns under their titles:\n" << title << "\n" << line;

  struct Case {
    const char* symbol;
    const char* absent;
    std::vector<std::string> reflections;
    const char* groups;
  };
  const Case cases[] = {
      // h00 with h odd: 1 0 0, 3 0 0, 5 0 0 and 7 0 0, the strongest first.
      {"P 21 -  -  ", "4", {"1   0   0         600    50.00", "3   0   0          90    15.00", "5   0   0           8     1.00"},
       "P 21 2 2 (17)"},
      // 00l with l odd: 0 0 3 is the stronger, but an allowed reflection shares its intensity.
      {"P -  -  21 ", "2", {"0   0   1          30     3.00", "0   0   3         400    50.00*", ""}, "P 2 2 21 (17)"},
      // h00 with h odd and 00l with l odd; the lone negative intensity counts as 0.
      {"P 21 -  21 ", "6", {"1   0   0         600    50.00", "3   0   0          90    15.00", "0   0   1          30     3.00"},
       "P 21 2 21 (18)"},
      {"P -  -  -  ", "0", {"", "", ""}, "P m m m (47), P m m 2 (25), P 2 2 2 (16)"},
  };
  for (const Case& c : cases) {
    const SymbolLine* line = line_of(file, c.symbol);
    if (line == nullptr) continue;
    EXPECT_EQ(line->absent, c.absent) << c.symbol;
    EXPECT_EQ(line->reflections, c.reflections) << c.symbol;
    EXPECT_EQ(line->groups, c.groups) << c.symbol;
  }
}

// General reflections for the mean prior, and 1 0 0 correlated with 1 2 3.
std::vector<Line> correlated_pair_data(double weight_or_sigma, double correlation) {
  std::vector<Line> lines = orthorhombic_data();
  lines.resize(7);
  lines.push_back({1, 0, 0, 250.0, weight_or_sigma, {correlation}});
  lines.push_back({1, 2, 3, 100.0, weight_or_sigma, {}});
  return lines;
}

TEST(SymbolsFile, WeightFormShowsTheDeviationOfTheInverseWeightMatrix) {
  // Weights 0.1² on the diagonal, correlation 60 percent: the inverse of the weight
  // matrix has 1/(0.01·(1 − 0.36)) on its diagonal, σ = 12.5 and not 1/0.1.
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl_weight", hkl_text(correlated_pair_data(0.1, 60.0), 1));
  write_parameter_files(dir.path, "data.hkl_weight", 'o');
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const SymbolsFile file = parse_symbols_file(read_file(dir.path / "symbols.asc"));
  expect_companion_of_table(dir.path, file, 'o');
  EXPECT_NE(file.header[0].find("sig: the square root of the diagonal of the inverse of the block's weight matrix"),
            std::string::npos)
      << file.header[0];
  const SymbolLine* line = line_of(file, "P 21 -  -  ");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->absent, "1");
  EXPECT_EQ(line->reflections, (std::vector<std::string>{"1   0   0         250    20.00", "", ""}));
}

TEST(SymbolsFile, OnlyTheBlocksThatTakePartInTheScoresCount) {
  // Ten sampling iterations: the correlated pair misses the tolerance of the sampler
  // and is ignored, the lone 3 0 0 counts.
  TemporaryDirectory dir;
  std::vector<Line> lines = correlated_pair_data(20.0, 60.0);
  lines.push_back({3, 0, 0, 70.0, 20.0, {}});
  write_file(dir.path / "data.hkl", hkl_text(lines, 1));
  Settings settings;
  settings.max_iterations = 10;
  write_parameter_files(dir.path, "data.hkl", 'o', settings);
  const ProcessResult run =
      run_process({.program = vantrel, .arguments = {"--integration=sampling"}, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  ASSERT_NE(run.out.find("where 1 of these have a relative error bigger"), std::string::npos) << run.out;
  const SymbolsFile file = parse_symbols_file(read_file(dir.path / "symbols.asc"));
  const SymbolLine* line = line_of(file, "P 21 -  -  ");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->absent, "1");
  EXPECT_EQ(line->reflections, (std::vector<std::string>{"3   0   0          70     3.50", "", ""}));
}

TEST(SymbolsFile, RunThatStopsLeavesTheEarlierFile) {
  struct Case {
    const char* why;
    std::string data;
    char letter;
  };
  const Case cases[] = {
      {"Laue class not valid, after the data are read", hkl_text(orthorhombic_data(), 1), 'A'},
      {"mean prior not positive", hkl_text({{1, 2, 3, -50, 5, {}}, {2, 1, 3, -40, 5, {}}}, 1), 'o'},
      {"correlation beyond 100 percent", hkl_text({{1, 2, 3, 50, 5, {101}}, {2, 1, 3, 40, 5, {}}}, 1), 'o'},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    write_file(dir.path / "data.hkl", c.data);
    write_parameter_files(dir.path, "data.hkl", c.letter);
    write_file(dir.path / "symbols.asc", "an earlier file\n");
    write_file(dir.path / "result.json", "an earlier result\n");
    const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
    EXPECT_EQ(run.exit_status, 1) << c.why;
    EXPECT_EQ(read_file(dir.path / "symbols.asc"), "an earlier file\n") << c.why;
    EXPECT_EQ(read_file(dir.path / "result.json"), "an earlier result\n") << c.why;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "result.json.part")) << c.why;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "symbols.asc.part")) << c.why;
  }
}

// table.asc, symbols.asc and result.json are replaced together or not at all: whichever of them
// cannot be written (a full device, an unopenable temporary, a folder in the place of
// a file, a folder that takes no file), both earlier files stay as they were, no
// temporary is left behind, and the run ends with the one line of the failure and
// status 1, without the diagnosis that says the table was saved.
TEST(OutputFiles, AFileThatCannotBeWrittenLeavesBothEarlierFiles) {
  struct Case {
    const char* what;
    void (*prepare)(const std::filesystem::path& dir);
    const char* message;
  };
  const bool full_device = std::filesystem::exists("/dev/full");
  // The superuser writes into any folder: this case is left out for it, by its name.
  const std::string unwritable_folder = "a folder that takes no new file";
  const Case cases[] = {
      {"the table's temporary on a full device",
       [](const std::filesystem::path& d) { std::filesystem::create_symlink("/dev/full", d / "table.asc.part"); },
       "Couldn't write file \"table.asc.part\".\n"},
      {"the symbols' temporary on a full device, after the table's was written",
       [](const std::filesystem::path& d) { std::filesystem::create_symlink("/dev/full", d / "symbols.asc.part"); },
       "Couldn't write file \"symbols.asc.part\".\n"},
      {"the result's temporary on a full device, after the other two were written",
       [](const std::filesystem::path& d) { std::filesystem::create_symlink("/dev/full", d / "result.json.part"); },
       "Couldn't write file \"result.json.part\".\n"},
      {"a folder where result.json would go",
       [](const std::filesystem::path& d) {
         std::filesystem::remove(d / "result.json");
         std::filesystem::create_directory(d / "result.json");
         write_file(d / "result.json" / "kept", "kept\n");
       },
       "Couldn't replace file \"result.json\" by \"result.json.part\".\n"},
      {"the symbols' temporary cannot be opened",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d / "symbols.asc.part");
         write_file(d / "symbols.asc.part" / "kept", "kept\n");
       },
       "Couldn't open file \"symbols.asc.part\" in mode \"w\".\n"},
      {"a folder where symbols.asc would go, after table.asc was ready",
       [](const std::filesystem::path& d) {
         std::filesystem::remove(d / "symbols.asc");
         std::filesystem::create_directory(d / "symbols.asc");
         write_file(d / "symbols.asc" / "kept", "kept\n");
       },
       "Couldn't replace file \"symbols.asc\" by \"symbols.asc.part\".\n"},
      {unwritable_folder.c_str(),
       [](const std::filesystem::path& d) {
         std::filesystem::permissions(d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       },
       "Couldn't open file \"table.asc.part\" in mode \"w\".\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!full_device && std::string(c.message).find("write file") != std::string::npos) continue;
    if (geteuid() == 0 && c.what == unwritable_folder) continue;
    TemporaryDirectory dir;
    write_file(dir.path / "data.hkl", hkl_text(orthorhombic_data(), 1));
    write_parameter_files(dir.path, "data.hkl", 'o');
    write_file(dir.path / "table.asc", "an earlier table\n");
    write_file(dir.path / "symbols.asc", "an earlier file\n");
    write_file(dir.path / "result.json", "an earlier result\n");
    c.prepare(dir.path);
    const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out.find("Probability table is saved"), std::string::npos) << run.out;
    EXPECT_EQ(read_file(dir.path / "table.asc"), "an earlier table\n");
    if (std::filesystem::is_directory(dir.path / "symbols.asc")) {
      EXPECT_EQ(read_file(dir.path / "symbols.asc" / "kept"), "kept\n");
    } else {
      EXPECT_EQ(read_file(dir.path / "symbols.asc"), "an earlier file\n");
    }
    if (std::filesystem::is_directory(dir.path / "result.json")) {
      EXPECT_EQ(read_file(dir.path / "result.json" / "kept"), "kept\n");
    } else {
      EXPECT_EQ(read_file(dir.path / "result.json"), "an earlier result\n");
    }
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.path / "table.asc.part")) << "the temporary is removed";
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.path / "symbols.asc.part")) << "the temporary is removed";
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.path / "result.json.part")) << "the temporary is removed";
  }
}

// A table.asc that is a link to a full device no longer swallows the table: the new
// table takes the name of the link, as a file of its own.
TEST(OutputFiles, ATableThatLinksToAFullDeviceIsReplacedByTheTable) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  TemporaryDirectory dir;
  write_file(dir.path / "data.hkl", hkl_text(orthorhombic_data(), 1));
  write_parameter_files(dir.path, "data.hkl", 'o');
  std::filesystem::create_symlink("/dev/full", dir.path / "table.asc");
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path / "table.asc"));
  EXPECT_EQ(read_file(dir.path / "table.asc").rfind("Listed as in cryst.", 0), 0u);
}

TEST(SymbolsFile, BundledExampleRanksPbcaFirstWithItsSpaceGroupType) {
  TemporaryDirectory dir;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTREL_SOURCE_DIR) + "/examples/pbca_weight"))
    std::filesystem::copy_file(entry.path(), dir.path / entry.path().filename());
  write_file(dir.path / "symbols.asc", "an earlier file\n");
  const ProcessResult run = run_process({.program = vantrel, .working_directory = dir.path});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const SymbolsFile file = parse_symbols_file(read_file(dir.path / "symbols.asc"));
  expect_companion_of_table(dir.path, file, 'o');
  ASSERT_FALSE(file.lines.empty());
  EXPECT_EQ(file.lines[0].symbol, "P b  c  a  ");
  EXPECT_EQ(file.lines[0].groups, "P b c a (61)");
}

}  // namespace
