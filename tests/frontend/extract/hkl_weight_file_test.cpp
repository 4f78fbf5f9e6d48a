// The .hkl_weight writer: fixed columns, the weight form of the analysis (intensity,
// square root of the diagonal weight, correlations of the weight matrix in percent),
// and lines that still read back when a value outgrows its column.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "extract/hkl_weight_file.h"
#include "extract/peak_profiles.h"
#include "front_end_test_support.h"

namespace {

using HklWeightFile = ScratchDirectory;

// A container whose weight band is set by hand: band[k] = {W(k,k), W(k,k+1), ...}.
ReflectionContainer with_band(const std::vector<PeakSpec>& peaks, const std::vector<std::vector<double>>& band) {
  const int32_t max_neighbours = static_cast<int32_t>(band.front().size()) - 1;
  ReflectionContainer r = kept_reflections(peaks, max_neighbours);
  for (int32_t k = 1; k <= r.kept_count; ++k) r.weight_band[k] = one_based<OneBased>(band[static_cast<size_t>(k - 1)]);
  return r;
}

// For a band set by hand, with no two peaks coinciding: the writer takes the band as it
// is and needs no histogram.
const DataContainer no_histogram;

TEST_F(HklWeightFile, FixedColumns) {
  const ReflectionContainer r = with_band({{10, 1, 12.5f, 2.0f, 1, -2, 3}, {11, 1, 3.0f, 0.5f, -10, 0, 120}},
                                          {{4.0, 1.0, 0.0}, {9.0, 0.0, 0.0}});
  write_hkl_weight("somename.hkl_weight  ", r, no_histogram, 2.0);
  EXPECT_EQ(read_file("somename.hkl_weight"),
            //   h    k    l             I             s     group  correlations
            "    1   -2    3      25.00000      4.000000     1   16.7    0.0\n"
            "  -10    0  120       6.00000      1.500000     2    0.0    0.0\n");
}

TEST_F(HklWeightFile, NoNeighboursEndsTheLineAfterTheGroupNumber) {
  const ReflectionContainer r = with_band({{10, 1, 1.0f, 1.0f}}, {{1.0}});
  write_hkl_weight("somename.hkl_weight", r, no_histogram, 1.0);
  EXPECT_EQ(read_file("somename.hkl_weight"), "    1    0    0       1.00000      1.000000     1\n");
}

TEST_F(HklWeightFile, NoKeptReflectionGivesAnEmptyFile) {
  const ReflectionContainer r = kept_reflections({}, -1);
  write_hkl_weight("somename.hkl_weight", r, no_histogram, 1.0);
  ASSERT_TRUE(std::filesystem::exists("somename.hkl_weight"));
  EXPECT_EQ(read_file("somename.hkl_weight"), "");
}

// Reads the file as the analysis does: blank-separated fields h k l I s group c1..cm,
// with the same m on every line.
struct ReadBack {
  std::vector<int32_t> h, k, l, group;
  std::vector<double> intensity, s;
  std::vector<std::vector<double>> correlation;
};

ReadBack read_back(const std::string& name) {
  ReadBack b;
  size_t fields_per_line = 0;
  for (const std::string& line : read_lines(name)) {
    const std::vector<std::string> f = split_fields(line);
    if (fields_per_line == 0) fields_per_line = f.size();
    EXPECT_EQ(f.size(), fields_per_line) << line;
    if (f.size() < 6) continue;
    b.h.push_back(std::atoi(f[0].c_str()));
    b.k.push_back(std::atoi(f[1].c_str()));
    b.l.push_back(std::atoi(f[2].c_str()));
    b.intensity.push_back(std::strtod(f[3].c_str(), nullptr));
    b.s.push_back(std::strtod(f[4].c_str(), nullptr));
    b.group.push_back(std::atoi(f[5].c_str()));
    std::vector<double> c;
    for (size_t i = 6; i < f.size(); ++i) c.push_back(std::strtod(f[i].c_str(), nullptr));
    b.correlation.push_back(c);
  }
  return b;
}

// Reflections with their profiles and weight band on the histogram they were sampled on.
struct Profiled {
  DataContainer data;
  ReflectionContainer reflections;
};

Profiled profiled(const std::vector<PeakSpec>& peaks, int32_t max_neighbours, DataContainer data) {
  Profiled p{std::move(data), kept_reflections(peaks, max_neighbours)};
  cal_profiles(p.reflections, p.data, ProfileModel::gaussian);
  cal_weight_band(p.reflections, p.data);
  return p;
}

// Overlapping peaks with different Lorentz factors, profiled on a histogram.
Profiled overlapping_reflections() {
  std::vector<PeakSpec> peaks;
  for (int32_t i = 0; i < 20; ++i) {
    const float f = static_cast<float>(i);
    peaks.push_back({20.0f + 1.2f * f, 1.5f + 0.02f * f, 30.0f + 3.0f * f, 0.7f + 0.1f * f, i, i % 3, -i});
  }
  return profiled(peaks, 14, even_histogram(0.0f, 0.25f, 400, 3.0f));
}

// W'(i,j) = L_i L_j W(i,j), the weight matrix of the intensities I = J / L.
double intensity_weight(const ReflectionContainer& r, int32_t i, int32_t j) {
  if (j < i) return intensity_weight(r, j, i);
  if (j - i > r.max_neighbours) return 0.0;
  return static_cast<double>(r.lorentz[i]) * r.lorentz[j] * r.weight_band[i][j - i + 1];
}

// The 0.1-percent print step of a correlation, in units of the weight matrix.
double correlation_step(const ReflectionContainer& r, int32_t i, int32_t j) {
  return 0.0006 * std::sqrt(intensity_weight(r, i, i) * intensity_weight(r, j, j));
}

TEST_F(HklWeightFile, ReadsBackAsTheWeightMatrixOfTheScaledIntensities) {
  const Profiled p = overlapping_reflections();
  const ReflectionContainer& r = p.reflections;
  const double scale = 0.37;
  write_hkl_weight("somename.hkl_weight", r, p.data, scale);

  const ReadBack b = read_back("somename.hkl_weight");
  ASSERT_EQ(b.h.size(), 20u);
  for (int32_t i = 1; i <= 20; ++i) {
    const size_t row = static_cast<size_t>(i - 1);
    EXPECT_EQ(b.group[row], i);
    EXPECT_EQ(b.h[row], r.h[i]);
    EXPECT_EQ(b.k[row], r.k[i]);
    EXPECT_EQ(b.l[row], r.l[i]);
    EXPECT_NEAR(b.intensity[row], r.intensity[i] * scale, 5e-6);
    // The analysis squares field 5 for the diagonal.
    const double w_ii = intensity_weight(r, i, i);
    EXPECT_NEAR(b.s[row] * b.s[row], w_ii, 1e-5 * w_ii);
    ASSERT_EQ(b.correlation[row].size(), 14u);
    for (int32_t m = 1; m <= 14; ++m) {
      const double c = b.correlation[row][static_cast<size_t>(m - 1)];
      if (i + m > 20) {
        EXPECT_EQ(c, 0.0);  // no partner: the last line holds only zeros
        continue;
      }
      // The analysis rebuilds W'(i,i+m) = c/100 · s_i · s_(i+m); the Lorentz factors
      // cancel in c.
      const double rebuilt = c / 100.0 * b.s[row] * b.s[row + static_cast<size_t>(m)];
      EXPECT_NEAR(rebuilt, intensity_weight(r, i, i + m), correlation_step(r, i, i + m)) << i << " " << m;
      EXPECT_LE(std::fabs(c), 100.0);
    }
  }
  // Neighbours overlap: the file does carry correlations.
  EXPECT_GT(b.correlation[0][0], 10.0);
}

// One block as the analysis program's reader formed it.
struct Block {
  std::vector<std::vector<int32_t>> hkl;                   // first reflection of each group
  std::vector<std::vector<std::vector<int32_t>>> members;  // further members of each group
  std::vector<double> intensity;
  std::vector<std::vector<double>> weight;
};

std::vector<Block> analysis_blocks(const std::string& file, const std::string& cutoff) {
  const RunResult run = run_program(READ_BACK_BLOCKS, {file, cutoff}, "");
  EXPECT_EQ(run.status, 0) << run.console << run.errors;
  std::istringstream in(run.console);
  std::string word;
  int32_t count = 0;
  in >> word >> count;
  EXPECT_EQ(word, "blocks");
  std::vector<Block> blocks(static_cast<size_t>(count > 0 ? count : 0));
  for (Block& block : blocks) {
    int32_t n = 0;
    in >> word >> n;
    for (int32_t i = 0; i < n; ++i) {
      std::vector<int32_t> hkl(3);
      double intensity = 0.0;
      int32_t further = 0;
      in >> word >> hkl[0] >> hkl[1] >> hkl[2] >> intensity >> further;
      std::vector<std::vector<int32_t>> members(static_cast<size_t>(further > 0 ? further : 0),
                                                std::vector<int32_t>(3));
      for (std::vector<int32_t>& member : members) in >> member[0] >> member[1] >> member[2];
      block.hkl.push_back(hkl);
      block.members.push_back(members);
      block.intensity.push_back(intensity);
    }
    block.weight.assign(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n)));
    for (auto& row : block.weight)
      for (double& w : row) in >> w;
  }
  return blocks;
}

TEST_F(HklWeightFile, TheAnalysisReaderGetsTheWeightMatrixBack) {
  const Profiled p = overlapping_reflections();
  const ReflectionContainer& r = p.reflections;
  const double scale = 2.5;
  write_hkl_weight("somename.hkl_weight", r, p.data, scale);
  // Cutoff 0: every correlation written links its groups, so the reader rebuilds the
  // whole band; a cutoff of 100 leaves every reflection a block of its own.
  for (const char* cutoff : {"0", "100"}) {
    const std::vector<Block> blocks = analysis_blocks("somename.hkl_weight", cutoff);
    int32_t i = 0;  // reflection number of the block's first group, minus 1
    for (const Block& block : blocks) {
      const int32_t n = static_cast<int32_t>(block.intensity.size());
      for (int32_t a = 1; a <= n; ++a) {
        const int32_t ra = i + a;
        EXPECT_EQ(block.hkl[static_cast<size_t>(a - 1)], (std::vector<int32_t>{r.h[ra], r.k[ra], r.l[ra]}));
        EXPECT_NEAR(block.intensity[static_cast<size_t>(a - 1)], r.intensity[ra] * scale, 5e-6);
        for (int32_t c = 1; c <= n; ++c) {
          const int32_t rc = i + c;
          const double tolerance = ra == rc ? 1e-5 * intensity_weight(r, ra, ra) : correlation_step(r, ra, rc);
          EXPECT_NEAR(block.weight[static_cast<size_t>(a - 1)][static_cast<size_t>(c - 1)],
                      intensity_weight(r, ra, rc), tolerance)
              << "cutoff " << cutoff << " reflections " << ra << " " << rc;
        }
      }
      i += n;
    }
    EXPECT_EQ(i, 20) << "cutoff " << cutoff;
    EXPECT_EQ(blocks.size(), std::string(cutoff) == "0" ? 1u : 20u);
  }
}

TEST_F(HklWeightFile, CoincidentReflectionsReadBackAsOneGroupOfOneIntensity) {
  struct Case {
    const char* what;
    std::vector<PeakSpec> peaks;  // members of a group share position, width and Lorentz factor
    int32_t max_neighbours;
    std::vector<int32_t> sizes;  // members of each group, in file order
  };
  // Neighbouring groups overlap, so with cutoff 0 the reader makes one block of all of
  // them, and its matrix shows every coupling the file carries.
  const Case cases[] = {
      {"a pair", {{20, 1.5f, 30, 0.8f, 1, 2, 3}, {20, 1.5f, 10, 0.8f, 2, 1, 3}}, 1, {2}},
      {"a pair, then two reflections on their own",
       {{20, 1.5f, 30, 0.8f, 1, 2, 3}, {20, 1.5f, 10, 0.8f, 2, 1, 3}, {21, 1.5f, 12, 0.9f, 0, 0, 4},
        {21.7f, 1.6f, 40, 1.0f, 1, 1, 4}},
       3,
       {2, 1, 1}},
      {"a triple between reflections on their own",
       {{19, 1.5f, 5, 0.7f, 1, 0, 0}, {20, 1.5f, 30, 0.8f, 3, 3, 3}, {20, 1.5f, 10, 0.8f, 5, 1, 1},
        {20, 1.5f, 7, 0.8f, 1, 1, 5}, {21, 1.5f, 12, 0.9f, 0, 0, 4}},
       4,
       {1, 3, 1}},
      // The band of the reflections reaches 2 ahead; group 3 lies 3 reflections after
      // the last member of group 1.
      {"two pairs and a reflection, a band of two",
       {{20, 1.5f, 30, 0.8f, 1, 2, 3}, {20, 1.5f, 10, 0.8f, 2, 1, 3}, {21, 1.5f, 12, 0.9f, 1, 4, 0},
        {21, 1.5f, 3, 0.9f, 4, 1, 0}, {22, 1.5f, 40, 1.0f, 2, 2, 2}},
       2,
       {2, 2, 1}},
  };
  const double scale = 0.5;
  for (const Case& c : cases) {
    const Profiled p = profiled(c.peaks, c.max_neighbours, rising_variance_histogram());
    const ReflectionContainer& r = p.reflections;
    write_hkl_weight("somename.hkl_weight", r, p.data, scale);
    auto hkl = [&](int32_t i) { return std::vector<int32_t>{r.h[i], r.k[i], r.l[i]}; };

    // One line per reflection; the lines of a group carry one group number and the
    // group's values, and differ only in their Miller indices.
    const std::vector<std::string> lines = read_lines("somename.hkl_weight");
    ASSERT_EQ(lines.size(), c.peaks.size()) << c.what;
    std::vector<int32_t> firsts;  // reflection number of each group's first member
    for (int32_t g = 0, first = 1; g < static_cast<int32_t>(c.sizes.size()); first += c.sizes[static_cast<size_t>(g)], ++g) {
      firsts.push_back(first);
      for (int32_t i = first; i < first + c.sizes[static_cast<size_t>(g)]; ++i) {
        const std::string& line = lines[static_cast<size_t>(i - 1)];
        const std::vector<std::string> fields = split_fields(line);
        ASSERT_EQ(fields.size(), 6u + static_cast<size_t>(c.max_neighbours)) << c.what;
        EXPECT_EQ(fields[5], std::to_string(g + 1)) << c.what;
        EXPECT_EQ(line.substr(15), lines[static_cast<size_t>(first - 1)].substr(15)) << c.what;
      }
    }

    const std::vector<Block> blocks = analysis_blocks("somename.hkl_weight", "0");
    ASSERT_EQ(blocks.size(), 1u) << c.what;
    const Block& block = blocks[0];
    ASSERT_EQ(block.hkl.size(), c.sizes.size()) << c.what;
    // W'(a,b) = L_a L_b W(a,b) between the groups of the first members a and b.
    auto group_weight = [&](size_t a, size_t b) {
      const int32_t i = firsts[a], j = firsts[b];
      return static_cast<double>(r.lorentz[i]) * r.lorentz[j] *
             reference_weight(p.data, r.position[i], r.fwhm[i], r.position[j], r.fwhm[j]);
    };
    for (size_t g = 0; g < c.sizes.size(); ++g) {
      const int32_t first = firsts[g];
      const int32_t last = first + c.sizes[g] - 1;
      EXPECT_EQ(block.hkl[g], hkl(first)) << c.what;
      std::vector<std::vector<int32_t>> further;
      for (int32_t i = first + 1; i <= last; ++i) further.push_back(hkl(i));
      EXPECT_EQ(block.members[g], further) << c.what;
      double intensity = 0.0;
      for (int32_t i = first; i <= last; ++i) intensity += static_cast<double>(r.intensity[i]);
      EXPECT_NEAR(block.intensity[g], intensity * scale, 5e-6) << c.what;
      // Couplings reach max_neighbours groups ahead, however many reflections that is.
      for (size_t h = 0; h < c.sizes.size(); ++h) {
        const size_t apart = g > h ? g - h : h - g;
        const double expected = apart <= static_cast<size_t>(c.max_neighbours) ? group_weight(g, h) : 0.0;
        const double tolerance =
            g == h ? 1e-5 * expected : 0.0006 * std::sqrt(group_weight(g, g) * group_weight(h, h));
        EXPECT_NEAR(block.weight[g][h], expected, tolerance) << c.what << ": groups " << g + 1 << " " << h + 1;
      }
    }
  }
}

TEST_F(HklWeightFile, ZeroDiagonalWritesZeroCorrelationsAndNoNotANumber) {
  // Reflection 2 has an empty window: its diagonal is 0 and so are its couplings.
  const ReflectionContainer r =
      with_band({{10, 1}, {11, 1}, {12, 1}}, {{4.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
  write_hkl_weight("somename.hkl_weight", r, no_histogram, 1.0);
  const std::string text = read_file("somename.hkl_weight");
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  const ReadBack b = read_back("somename.hkl_weight");
  ASSERT_EQ(b.s.size(), 3u);
  EXPECT_EQ(b.s[1], 0.0);
  EXPECT_EQ(b.correlation[0][0], 0.0);
  EXPECT_EQ(b.correlation[1][0], 0.0);
  EXPECT_EQ(b.correlation[1][1], 0.0);
  EXPECT_DOUBLE_EQ(b.correlation[0][1], 50.0);  // 1 and 3 are still coupled

  // The analysis drops the weightless reflection: its one-group block has a zero
  // matrix, which is not positive definite, and it takes no part in the scores.
  const std::vector<Block> blocks = analysis_blocks("somename.hkl_weight", "100");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].weight[0][0], 4.0);
  EXPECT_EQ(blocks[1].weight[0][0], 1.0);
}

TEST_F(HklWeightFile, ValuesTooWideForTheirColumnsStaySeparated) {
  struct Case {
    float intensity;
    double scale;
    double weight;
    double coupling;
  };
  const Case cases[] = {
      {1.0e9f, 1.0, 1.0, 0.5},         // 19 characters in a 14-character column
      {-1.0e9f, 1.0, 1.0, -0.5},       // a negative one right after l
      {-3.0e8f, 1.0e3, 1.0e20, 0.0},   // both real columns overflow
      {1.0f, 1.0, 1.0e30, 1.0e30},     // a correlation of exactly 100 after a huge weight
  };
  for (const Case& c : cases) {
    const ReflectionContainer r = with_band({{10, 1, c.intensity, 1.0f, -999, -99, -99}, {11, 1, 1.0f, 1.0f}},
                                            {{c.weight, c.coupling}, {c.weight, 0.0}});
    write_hkl_weight("somename.hkl_weight", r, no_histogram, c.scale);
    const ReadBack b = read_back("somename.hkl_weight");
    ASSERT_EQ(b.h.size(), 2u);
    EXPECT_EQ(b.h[0], -999);
    EXPECT_EQ(b.k[0], -99);
    EXPECT_EQ(b.l[0], -99);
    EXPECT_DOUBLE_EQ(b.intensity[0], static_cast<double>(c.intensity) * c.scale);
    EXPECT_NEAR(b.s[0], std::sqrt(c.weight), 1e-6 * std::sqrt(c.weight));
    EXPECT_EQ(b.group[0], 1);
    EXPECT_EQ(b.group[1], 2);
    ASSERT_EQ(b.correlation[0].size(), 1u);
    EXPECT_NEAR(b.correlation[0][0], 100.0 * c.coupling / c.weight, 0.05);

    // And the analysis program's reader takes the line as it was meant.
    const std::vector<Block> blocks = analysis_blocks("somename.hkl_weight", "100");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].hkl[0], (std::vector<int32_t>{-999, -99, -99}));
    // A block of one group holds no negative intensity: the reader sets it to 0.
    EXPECT_DOUBLE_EQ(blocks[0].intensity[0], std::max(0.0, static_cast<double>(c.intensity) * c.scale));
    EXPECT_NEAR(blocks[0].weight[0][0], c.weight, 1e-6 * c.weight);
  }
}

}  // namespace
