#include "bench_dataset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Uniform and normal numbers from the fully specified 64-bit Mersenne twister, so that
// a seed gives the same file with every standard library.
struct Noise {
  std::mt19937_64 bits;
  double uniform() { return static_cast<double>(bits() >> 11) * 0x1p-53; }  // [0, 1)
  double normal() {
    const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));
    return radius * std::cos(2.0 * std::acos(-1.0) * uniform());
  }
  double exponential() { return -std::log(1.0 - uniform()); }
};

struct Peak {
  int h, k, l;
  double d;
};

struct Group {
  std::vector<Peak> members;
  double t;          // time of flight of its first member
  double intensity;  // true, the sum over its members
};

// The cell and the d range of the 300-reflection pattern the datasets are scaled from.
constexpr double cell_a = 10.21, cell_b = 8.73, cell_c = 12.94;
constexpr double d_min = 1.3, d_max = 3.0;
constexpr double base_resolution = 0.0025;
constexpr double microseconds_per_angstrom = 5000.0;

// Reflection conditions of P b c a: 0kl k = 2n, h0l l = 2n, hk0 h = 2n.
bool absent_in_pbca(int h, int k, int l) {
  return (h == 0 && k % 2 != 0) || (k == 0 && l % 2 != 0) || (l == 0 && h % 2 != 0);
}

// The reflections of one octant (mmm) with d_min <= d <= d_max in the cell scaled by s.
std::vector<Peak> reflections_of_cell(double s) {
  const double a = cell_a * s, b = cell_b * s, c = cell_c * s;
  std::vector<Peak> peaks;
  for (int h = 0; h <= static_cast<int>(a / d_min); ++h)
    for (int k = 0; k <= static_cast<int>(b / d_min); ++k)
      for (int l = 0; l <= static_cast<int>(c / d_min); ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const double d = 1.0 / std::sqrt(h * h / (a * a) + k * k / (b * b) + l * l / (c * c));
        if (d >= d_min && d <= d_max) peaks.push_back({h, k, l, d});
      }
  return peaks;
}

// The cell scale whose reflection count comes closest to the target.
double scale_for(int target) {
  double lo = 0.2, hi = 20.0;
  for (int step = 0; step < 50; ++step) {
    const double mid = 0.5 * (lo + hi);
    if (static_cast<int>(reflections_of_cell(mid).size()) < target)
      lo = mid;
    else
      hi = mid;
  }
  const long below = static_cast<long>(reflections_of_cell(lo).size());
  const long above = static_cast<long>(reflections_of_cell(hi).size());
  return std::labs(below - target) < std::labs(above - target) ? lo : hi;
}

// A symmetric band matrix: row i holds the elements (i, i), (i, i+1), ... as far as
// anything was added.
struct Band {
  std::vector<std::vector<double>> rows;
  double get(int i, int j) const {  // i <= j
    const std::vector<double>& row = rows[static_cast<size_t>(i)];
    const size_t offset = static_cast<size_t>(j - i);
    return offset < row.size() ? row[offset] : 0.0;
  }
  void add(int i, int j, double value) {
    std::vector<double>& row = rows[static_cast<size_t>(i)];
    const size_t offset = static_cast<size_t>(j - i);
    if (row.size() <= offset) row.resize(offset + 1, 0.0);
    row[offset] += value;
  }
  int width() const {
    size_t w = 0;
    for (const auto& row : rows) w = std::max(w, row.size());
    return static_cast<int>(w) - 1;
  }
};

// Noise with covariance W⁻¹ for the band matrix W: ε = L⁻ᵀ·z with W = L·Lᵀ and z
// standard normal; L has the band of W.
std::vector<double> correlated_noise(const Band& w, Noise& noise) {
  const int n = static_cast<int>(w.rows.size());
  const int band = w.width();
  // lower[i][q] = L(i, i - q)
  std::vector<std::vector<double>> lower(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(band) + 1));
  auto L = [&](int i, int j) -> double& { return lower[static_cast<size_t>(i)][static_cast<size_t>(i - j)]; };
  for (int j = 0; j < n; ++j) {
    double diagonal = w.get(j, j);
    for (int q = std::max(0, j - band); q < j; ++q) diagonal -= L(j, q) * L(j, q);
    if (!(diagonal > 0.0)) {
      std::fprintf(stderr, "bench dataset: weight matrix not positive definite at group %d\n", j + 1);
      std::exit(1);
    }
    L(j, j) = std::sqrt(diagonal);
    for (int i = j + 1; i <= std::min(n - 1, j + band); ++i) {
      double value = w.get(j, i);
      for (int q = std::max(0, i - band); q < j; ++q) value -= L(i, q) * L(j, q);
      L(i, j) = value / L(j, j);
    }
  }
  std::vector<double> eps(static_cast<size_t>(n));
  for (double& e : eps) e = noise.normal();
  for (int i = n - 1; i >= 0; --i) {
    double value = eps[static_cast<size_t>(i)];
    for (int k = i + 1; k <= std::min(n - 1, i + band); ++k) value -= L(k, i) * eps[static_cast<size_t>(k)];
    eps[static_cast<size_t>(i)] = value / L(i, i);
  }
  return eps;
}

}  // namespace

BenchDataset write_orthorhombic_dataset(const std::string& path, int target, uint64_t seed, int copies,
                                        double width_factor) {
  Noise noise{std::mt19937_64(seed)};
  const double s = scale_for(target);
  std::vector<Peak> peaks = reflections_of_cell(s);
  // Ascending d, as on a time-of-flight axis; exact overlaps become neighbours.
  std::sort(peaks.begin(), peaks.end(), [](const Peak& x, const Peak& y) {
    if (x.d != y.d) return x.d < y.d;
    return x.h != y.h ? x.h < y.h : (x.k != y.k ? x.k < y.k : x.l < y.l);
  });

  // Reflections per peak width grow with the cell volume; the width shrinks with it.
  const double resolution = width_factor * base_resolution / (s * s * s);
  // Peaks closer than a quarter of their width cannot be told apart by any fit; of
  // widened peaks, those closer than 0.3 of their width, which keeps the weight matrix
  // of many overlapping peaks well conditioned.
  const double exact_overlap = (width_factor > 1.0 ? 0.3 * width_factor : 0.25) * base_resolution / (s * s * s);
  const double wilson_b = 1.2;  // Å², the fall-off of intensities with 1/d²

  // Peaks that cannot be told apart share one intensity.
  std::vector<Group> groups;
  for (const Peak& p : peaks) {
    const double t = microseconds_per_angstrom * p.d;
    double intensity = 0.0;
    if (!absent_in_pbca(p.h, p.k, p.l)) {
      const int multiplicity = (p.h ? 2 : 1) * (p.k ? 2 : 1) * (p.l ? 2 : 1);
      intensity = 400.0 * multiplicity * noise.exponential() * std::exp(-wilson_b / (2.0 * p.d * p.d));
    }
    if (!groups.empty() && t - groups.back().t < exact_overlap * t) {
      groups.back().members.push_back(p);
      groups.back().intensity += intensity;
    } else {
      groups.push_back({{p}, t, intensity});
    }
  }
  const int n = static_cast<int>(groups.size());

  // Unit-area Gaussians of full width at half maximum resolution·t, sampled a
  // twentieth of a width apart over a background of 20 counts. A peak reaches ±4
  // widths, so the peaks seen from a point are a contiguous run of groups.
  const double gauss_height = 2.0 * std::sqrt(std::log(2.0) / std::acos(-1.0));
  const double gauss_exponent = 4.0 * std::log(2.0);
  auto profile = [&](int i, double t) {
    const double w = resolution * groups[static_cast<size_t>(i)].t;
    const double dx = t - groups[static_cast<size_t>(i)].t;
    return gauss_height / w * std::exp(-gauss_exponent * dx * dx / (w * w));
  };
  Band weight;
  weight.rows.resize(static_cast<size_t>(n));
  const double t_first = groups.front().t * (1.0 - 4.0 * resolution);
  const double t_last = groups.back().t * (1.0 + 4.0 * resolution);
  int lo = 0, hi = 0;  // groups lo..hi-1 reach the point
  std::vector<double> heights;
  for (double t = t_first; t <= t_last; t += resolution * t / 20.0) {
    while (lo < n && groups[static_cast<size_t>(lo)].t * (1.0 + 4.0 * resolution) <= t) ++lo;
    while (hi < n && groups[static_cast<size_t>(hi)].t * (1.0 - 4.0 * resolution) < t) ++hi;
    heights.assign(static_cast<size_t>(std::max(hi - lo, 0)), 0.0);
    double variance = 20.0;
    for (int i = lo; i < hi; ++i) {
      heights[static_cast<size_t>(i - lo)] = profile(i, t);
      variance += groups[static_cast<size_t>(i)].intensity * heights[static_cast<size_t>(i - lo)];
    }
    for (int i = lo; i < hi; ++i)
      for (int j = i; j < hi; ++j)
        weight.add(i, j, heights[static_cast<size_t>(i - lo)] * heights[static_cast<size_t>(j - lo)] / variance);
  }

  const std::vector<double> eps = correlated_noise(weight, noise);
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "bench dataset: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  const int neighbours = 10;
  for (int copy = 0; copy < copies; ++copy)
    for (int i = 0; i < n; ++i) {
      const Group& g = groups[static_cast<size_t>(i)];
      const double observed = g.intensity + eps[static_cast<size_t>(i)];
      const double root_weight = std::sqrt(weight.get(i, i));
      for (const Peak& p : g.members) {
        std::fprintf(out, "%5d%5d%5d%14.5f%14.6f%6d ", p.h, p.k, p.l, observed, root_weight, copy * n + i + 1);
        for (int q = 1; q <= neighbours; ++q) {
          const int j = i + q;
          const double c = j < n ? 100.0 * weight.get(i, j) / std::sqrt(weight.get(i, i) * weight.get(j, j)) : 0.0;
          std::fprintf(out, q < neighbours ? "%6.1f " : "%6.1f\n", c);
        }
      }
    }
  std::fclose(out);
  return {static_cast<int>(peaks.size()) * copies, n * copies, resolution};
}

void write_run_parameters(const std::string& directory, const std::string& data_name, int32_t max_monte_iteration,
                          double tol_percent) {
  const std::string input = directory + "/parameter_input.asc";
  const std::string advanced = directory + "/advanced.asc";
  std::FILE* file = std::fopen(input.c_str(), "w");
  if (file == nullptr) {
    std::fprintf(stderr, "bench dataset: cannot write %s\n", input.c_str());
    std::exit(1);
  }
  std::fprintf(file, "\nBenchmark run of the analysis.\n\n\nINPUT DATA FILE:\n%s\n\nLAUE CLASS:\no\n",
               data_name.c_str());
  std::fclose(file);
  file = std::fopen(advanced.c_str(), "w");
  if (file == nullptr) {
    std::fprintf(stderr, "bench dataset: cannot write %s\n", advanced.c_str());
    std::exit(1);
  }
  std::fprintf(file,
               "\nBenchmark settings.\n\n\n\nMODIFY INPUT DATA FILE\n----------------------\n"
               "  1.0000        (sigma_multiply)\n\n\nADJUST EXECUTION SPEED\n----------------------\n"
               "40              (correlation_cutoff)\n%d          (max_monte_iteration)\n%g          (TOL)\n",
               max_monte_iteration, tol_percent);
  std::fclose(file);
}
