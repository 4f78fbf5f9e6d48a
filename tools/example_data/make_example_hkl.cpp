// Makes the bundled example input of the analysis: the integrated intensities of an
// orthorhombic powder pattern in space group P b c a, with the weight matrix of their
// least-squares fit, written in the weight form (.hkl_weight).
//
// Peaks are unit-area Gaussians on a time-of-flight axis (t proportional to d) whose
// width grows with d; neighbouring peaks overlap, which correlates their fitted
// intensities. Reflections closer than a quarter of the peak width cannot be told apart
// by any fit: they form one group of exactly overlapping reflections that share one
// intensity. The observed intensities are the true ones plus noise drawn from the
// covariance of the fit, so that the file is what an ideal refinement would report.
//
// Usage: make_example_hkl OUTPUT.hkl_weight [seed]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Random {  // splitmix64: small, portable, the same numbers everywhere
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double normal() {
    const double u = 1.0 - uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::acos(-1.0) * v);
  }
  double exponential() { return -std::log(1.0 - uniform()); }
};

struct Reflection {
  int h, k, l;
  double d;
  double true_intensity;
};

struct Group {
  std::vector<Reflection> members;
  double d;
  double true_intensity;
};

// Reflection conditions of P b c a: 0kl: k = 2n; h0l: l = 2n; hk0: h = 2n (and so the
// axial rows h00, 0k0, 00l with odd index).
bool absent_in_pbca(int h, int k, int l) {
  if (h == 0 && k % 2 != 0) return true;
  if (k == 0 && l % 2 != 0) return true;
  if (l == 0 && h % 2 != 0) return true;
  return false;
}

int multiplicity_mmm(int h, int k, int l) {
  return (h ? 2 : 1) * (k ? 2 : 1) * (l ? 2 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_example_hkl OUTPUT.hkl_weight [seed]\n");
    return 1;
  }
  Random random{argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20061u};

  const double a = 10.21, b = 8.73, c = 12.94;  // Å
  const double d_min = 1.3, d_max = 3.0;
  const double wilson_b = 1.2;  // Å², the fall-off of intensities with d

  std::vector<Reflection> reflections;
  for (int h = 0; h <= static_cast<int>(a / d_min); ++h)
    for (int k = 0; k <= static_cast<int>(b / d_min); ++k)
      for (int l = 0; l <= static_cast<int>(c / d_min); ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const double inv_d2 = h * h / (a * a) + k * k / (b * b) + l * l / (c * c);
        const double d = 1.0 / std::sqrt(inv_d2);
        if (d < d_min || d > d_max) continue;
        double intensity = 0.0;
        if (!absent_in_pbca(h, k, l))
          intensity = 400.0 * multiplicity_mmm(h, k, l) * random.exponential() * std::exp(-wilson_b * inv_d2 / 2.0);
        reflections.push_back({h, k, l, d, intensity});
      }
  // Ascending d, as on a time-of-flight axis; exact overlaps become neighbours.
  std::sort(reflections.begin(), reflections.end(), [](const Reflection& x, const Reflection& y) {
    if (x.d != y.d) return x.d < y.d;
    return x.h != y.h ? x.h < y.h : (x.k != y.k ? x.k < y.k : x.l < y.l);
  });

  // The pattern: t = 5000·d µs, full width at half maximum 0.0025·t.
  auto position = [](double d) { return 5000.0 * d; };
  auto width = [](double d) { return 0.0025 * 5000.0 * d; };

  std::vector<Group> groups;
  for (const Reflection& r : reflections) {
    if (!groups.empty() && position(r.d) - position(groups.back().d) < 0.25 * width(r.d)) {
      groups.back().members.push_back(r);
      groups.back().true_intensity += r.true_intensity;
    } else {
      groups.push_back({{r}, r.d, r.true_intensity});
    }
  }
  const int n = static_cast<int>(groups.size());

  // Points a twentieth of the width apart; background plus peaks gives each point's
  // variance.
  std::vector<double> t;
  for (double x = position(d_min) - 4 * width(d_min); x <= position(d_max) + 4 * width(d_max);
       x += width(x / 5000.0) / 20.0)
    t.push_back(x);
  const int npoints = static_cast<int>(t.size());
  auto profile = [&](int i, double x) {
    const double w = width(groups[i].d), dx = x - position(groups[i].d);
    return 0.93943727 / w * std::exp(-2.7725887 * dx * dx / (w * w));
  };
  std::vector<double> variance(npoints, 20.0);  // background counts
  for (int i = 0; i < n; ++i)
    for (int p = 0; p < npoints; ++p) variance[p] += groups[i].true_intensity * profile(i, t[p]);

  // Weight matrix of the intensities, W_ij = Σ_p P_i P_j / v_p, dense (a few hundred).
  std::vector<double> w(static_cast<size_t>(n) * n, 0.0);
  for (int p = 0; p < npoints; ++p) {
    std::vector<int> near;
    for (int i = 0; i < n; ++i)
      if (std::fabs(t[p] - position(groups[i].d)) < 4 * width(groups[i].d)) near.push_back(i);
    for (int i : near)
      for (int j : near) w[i * n + j] += profile(i, t[p]) * profile(j, t[p]) / variance[p];
  }

  // Noise with covariance W⁻¹: ε = L⁻ᵀ·z for W = L·Lᵀ and z standard normal.
  std::vector<double> L = w;
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < j; ++k) L[j * n + j] -= L[j * n + k] * L[j * n + k];
    L[j * n + j] = std::sqrt(L[j * n + j]);
    for (int i = j + 1; i < n; ++i) {
      for (int k = 0; k < j; ++k) L[i * n + j] -= L[i * n + k] * L[j * n + k];
      L[i * n + j] /= L[j * n + j];
    }
  }
  std::vector<double> eps(n);
  for (int i = 0; i < n; ++i) eps[i] = random.normal();
  for (int i = n - 1; i >= 0; --i) {
    for (int k = i + 1; k < n; ++k) eps[i] -= L[k * n + i] * eps[k];
    eps[i] /= L[i * n + i];
  }

  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  const int neighbours = 10;
  for (int i = 0; i < n; ++i) {
    const double observed = groups[i].true_intensity + eps[i];
    const double root_weight = std::sqrt(w[i * n + i]);
    for (const Reflection& r : groups[i].members) {
      std::fprintf(out, "%5d%5d%5d%14.5f%14.6f%6d ", r.h, r.k, r.l, observed, root_weight, i + 1);
      for (int m = 1; m <= neighbours; ++m) {
        const int j = i + m;
        const double corr = j < n ? 100.0 * w[i * n + j] / std::sqrt(w[i * n + i] * w[j * n + j]) : 0.0;
        std::fprintf(out, m < neighbours ? "%6.1f " : "%6.1f\n", corr);
      }
    }
  }
  std::fclose(out);
  std::printf("%d reflections in %d groups written to %s\n", static_cast<int>(reflections.size()), n, argv[1]);
  return 0;
}
