// Exactly overlapping reflections in whole runs: simulated refinements of crystals
// whose reflection sets overlap exactly (h k l with k h l under 4/m and m-3, sets the
// cubic or hexagonal metric puts together), through the front end and the analysis.
// The reflections of one d-spacing make one group of the weight file, so the data
// carry their summed intensity once, and the analysis keeps the blocks it used to
// lose to pairs correlated at 99 %.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"

namespace {

struct OverlapCase {
  const char* name;  // test name and experiment name
  const char* group;
  unsigned seed;
  double d_min, d_max;  // Å
  char laue_letter;
  int most_ignored;  // base integrals left out, at most
};

void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name << " (" << c.group << ")"; }

// With every reflection a group of its own these runs left out 43 of 85, 25 of 55,
// 7 of 54 and 5 of 62 base integrals; grouped, 11 of 86, and none in the others. The
// same crystals are among the whole-system cases, where their true symbols rank first.
const OverlapCase cases[] = {
    {"I41a", "I 41/a", 4, 1.1, 2.2, 't', 15},
    {"Ia3", "I a -3", 8, 1.0, 2.0, 'd', 3},
    {"Fd3m", "F d -3 m", 2, 0.9, 1.8, 'd', 2},
    {"R3c", "R -3 c", 3, 1.0, 2.0, 'r', 2},
};

struct RefinementRun {
  ProcessResult front_end;
  std::string listing;      // the reflection list the front end read
  std::string weight_file;  // somename.hkl_weight
};

RefinementRun run_simulated_refinement(const OverlapCase& c) {
  TemporaryDirectory work;
  const ProcessResult simulated = run_process(
      {.program = VANTREL_SIMULATE,
       .arguments = {"--group", c.group, "--seed", std::to_string(c.seed), "--dmin", std::to_string(c.d_min), "--dmax",
                     std::to_string(c.d_max), "--histogram", "1", "--out", ".", "--experiment", c.name},
       .working_directory = work.path});
  EXPECT_EQ(simulated.exit_status, 0) << simulated.err;
  RefinementRun run;
  run.front_end = run_process({.program = VANTREL_GSAS,
                               .arguments = {GSAS_STANDIN_DIR},
                               .working_directory = work.path,
                               .standard_input = std::string(c.name) + "\n1\n" + c.laue_letter + "\n"});
  run.listing = read_file(work.path / (std::string(c.name) + "_reflist_1.lst"));
  run.weight_file = read_file(work.path / "somename.hkl_weight");
  return run;
}

// The number printed after the given text in the analysis's diagnosis, or -1.
long diagnosis_number(const std::string& console, const std::string& text) {
  const size_t diagnosis = console.find("Diagnosis of calculation");
  const size_t at = diagnosis == std::string::npos ? diagnosis : console.find(text, diagnosis);
  return at == std::string::npos ? -1 : std::strtol(console.c_str() + at + text.size(), nullptr, 10);
}

using Hkl = std::vector<int>;

// The d-spacing of every listed reflection, as the text of its column: the front end
// computes each peak from this number.
std::map<Hkl, std::string> listed_d_spacings(const std::string& listing) {
  std::map<Hkl, std::string> d_of;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    // "%5d %3d%3d%3d%7.1f%5d%11.5f...": number, h, k, l, multiplicity, phase, d.
    if (line.size() < 42 || std::atoi(line.substr(0, 5).c_str()) < 1) continue;
    const Hkl hkl = {std::atoi(line.substr(6, 3).c_str()), std::atoi(line.substr(9, 3).c_str()),
                     std::atoi(line.substr(12, 3).c_str())};
    std::istringstream rest(line.substr(15));
    std::string multiplicity, phase, d;
    rest >> multiplicity >> phase >> d;
    d_of[hkl] = d;
  }
  return d_of;
}

// The group number of every reflection of the weight file.
std::map<Hkl, int> weight_file_groups(const std::string& weight_file) {
  std::map<Hkl, int> group_of;
  std::istringstream in(weight_file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Hkl hkl(3);
    std::string intensity, weight;
    int group = 0;
    if (fields >> hkl[0] >> hkl[1] >> hkl[2] >> intensity >> weight >> group) group_of[hkl] = group;
  }
  return group_of;
}

struct OverlapGroups : testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapGroups, ReflectionsOfOneDSpacingShareAGroupAndTheBlocksAreKept) {
  const OverlapCase& c = GetParam();
  const RefinementRun run = run_simulated_refinement(c);
  ASSERT_EQ(run.front_end.exit_status, 0) << run.front_end.out << run.front_end.err;

  // One group per d-spacing, and one d-spacing per group.
  const std::map<Hkl, std::string> d_of = listed_d_spacings(run.listing);
  const std::map<Hkl, int> group_of = weight_file_groups(run.weight_file);
  ASSERT_FALSE(group_of.empty());
  std::map<std::string, std::set<int>> groups_of_d;
  std::map<int, std::set<std::string>> d_of_group;
  for (const auto& [hkl, group] : group_of) {
    ASSERT_EQ(d_of.count(hkl), 1u) << hkl[0] << " " << hkl[1] << " " << hkl[2] << " is not listed";
    groups_of_d[d_of.at(hkl)].insert(group);
    d_of_group[group].insert(d_of.at(hkl));
  }
  for (const auto& [d, groups] : groups_of_d) EXPECT_EQ(groups.size(), 1u) << "d = " << d;
  for (const auto& [group, ds] : d_of_group) EXPECT_EQ(ds.size(), 1u) << "group " << group;
  EXPECT_LT(d_of_group.size(), group_of.size()) << "no reflections overlap exactly";

  const std::string& console = run.front_end.out;
  const long base = diagnosis_number(console, "The total number of base integrals calculated was = ");
  const long ignored = diagnosis_number(console, "and these ");
  ASSERT_GT(base, 0) << console;
  ASSERT_GE(ignored, 0) << console;
  std::printf("%-5s %-9s %zu lines in %zu groups; %ld base integrals, %ld ignored\n", c.name, c.group,
              group_of.size(), d_of_group.size(), base, ignored);
  EXPECT_LE(ignored, c.most_ignored);
}

INSTANTIATE_TEST_SUITE_P(SimulatedRefinements, OverlapGroups, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

}  // namespace
