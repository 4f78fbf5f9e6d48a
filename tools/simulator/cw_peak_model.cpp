/*
 * Computes the shape of one constant-wavelength powder peak with an optional second line.
 * profile_terms first maps a numbered term list to named terms; cw_peak then places the lines,
 * derives widths, mixing and intensity factor, and prepares the axial-divergence nodes. Afterwards
 * cw_profile_at only sums pseudo-Voigts over those stored nodes, and cw_profile_reach uses the
 * same nodes to bound the window. Angles in a peak are degrees, while the position and width terms
 * are in hundredths of a degree and are divided by 100 on the way in.
 */
#include "cw_peak_model.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180.0;
const double ln2 = std::log(2.0);

// Where the named terms stand in each type's list (1-based; 0: the type has none).
struct TermNumbers {
  int gu, gv, gw, gp, lx, ly, trns, shft, asym, s_l, h_l;
  int unmodelled_first, unmodelled_last;  // stec ... L23
};
// The last two numbers must span exactly nine terms, since profile_terms indexes unmodelled_names
// by the distance from the first.
constexpr TermNumbers type2_terms{1, 2, 3, 9, 4, 5, 6, 8, 7, 0, 0, 10, 18};
constexpr TermNumbers type3_terms{1, 2, 3, 4, 5, 6, 9, 10, 0, 7, 8, 11, 19};

// The terms after the isotropic ones, the same nine in both types.
const char* const unmodelled_names[] = {"stec", "ptec", "sfec", "L11", "L22", "L33", "L12", "L13", "L23"};

// A list shorter than the full count is allowed: terms left off its end read as 0, as do terms
// numbered 0.
double term(const CwProfile& profile, int number) {
  if (number < 1 || static_cast<size_t>(number) > profile.terms.size()) return 0.0;
  return profile.terms[static_cast<size_t>(number) - 1];
}

// The largest offset of either line from its Bragg angle, below and above.
std::pair<double, double> node_span(const AxialNodes& nodes) {
  if (nodes.offset.empty()) return {0.0, 0.0};
  auto [lo, hi] = std::minmax_element(nodes.offset.begin(), nodes.offset.end());
  return {*lo, *hi};
}

// The node weights sum to 1 and pseudo_voigt has unit area, so spreading the line over its nodes
// changes its shape but not its area.
double line_at(double x, double centre, const AxialNodes& nodes, double fwhm, double eta) {
  double sum = 0.0;
  for (size_t k = 0; k < nodes.offset.size(); ++k) sum += nodes.weight[k] * pseudo_voigt(x - centre - nodes.offset[k], fwhm, eta);
  return sum;
}
}  // namespace

int full_term_count(int type) { return type == 2 ? 18 : type == 3 ? 19 : 0; }

// All checks come before the first assignment, so terms keeps its previous content when the result
// is false.
bool profile_terms(const CwProfile& profile, CwProfileTerms& terms, std::string& message) {
  if (profile.type != 2 && profile.type != 3) {
    message = "constant-wavelength profile type " + std::to_string(profile.type) + " is not modelled (only 2 and 3)";
    return false;
  }
  if (profile.terms.size() > static_cast<size_t>(full_term_count(profile.type))) {
    message = "profile type " + std::to_string(profile.type) + " has " + std::to_string(full_term_count(profile.type)) +
              " terms, not " + std::to_string(profile.terms.size());
    return false;
  }
  const TermNumbers& n = profile.type == 2 ? type2_terms : type3_terms;
  for (int i = n.unmodelled_first; i <= n.unmodelled_last; ++i)
    if (term(profile, i) != 0.0) {
      message = "profile term " + std::string(unmodelled_names[i - n.unmodelled_first]) + " (term " + std::to_string(i) +
                " of type " + std::to_string(profile.type) + ") is not modelled and must be 0";
      return false;
    }
  terms = CwProfileTerms{};
  terms.gu = term(profile, n.gu);
  terms.gv = term(profile, n.gv);
  terms.gw = term(profile, n.gw);
  terms.gp = term(profile, n.gp);
  terms.lx = term(profile, n.lx);
  terms.ly = term(profile, n.ly);
  terms.trns = term(profile, n.trns);
  terms.shft = term(profile, n.shft);
  if (profile.type == 2) {
    terms.asym = term(profile, n.asym);
    // Type 2 has one asymmetry term instead of two ratios, so it is converted to an equal pair
    // that feeds the same divergence model as type 3.
    terms.s_l = terms.h_l = axial_ratio_of_asym(terms.asym);
  } else {
    terms.s_l = term(profile, n.s_l);
    terms.h_l = term(profile, n.h_l);
  }
  return true;
}

// The ratio grows with the square root of the term: 1 gives about 0.0093 and 4 gives twice that.
// Zero or negative values give 0, which leaves the peak symmetric.
double axial_ratio_of_asym(double asym) { return asym > 0.0 ? std::sqrt(asym * pi / 36000.0) : 0.0; }

// Both parts have unit area and the same full width, so any eta keeps the area at 1. Here u counts
// half widths: at u = 1 each part has fallen to half its height. fwhm must be positive.
double pseudo_voigt(double offset, double fwhm, double eta) {
  const double u = 2.0 * offset / fwhm;
  // Beyond 31.6 half widths the Gaussian is below 10⁻³⁰⁰ of its height: taken as 0
  // rather than left to the slow underflow of exp.
  const double gauss = u * u < 1000.0 ? 2.0 * std::sqrt(ln2 / pi) / fwhm * std::exp(-ln2 * u * u) : 0.0;
  const double lorentz = 2.0 / (pi * fwhm) / (1.0 + u * u);
  return eta * lorentz + (1.0 - eta) * gauss;
}

// The fifth root of a fifth-degree form returns g when l is 0 and l when g is 0. Equal widths of 1
// give 11.671^0.2, about 1.635.
double tch_width(double g, double l) {
  const double s = std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                   4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5);
  return std::pow(s, 0.2);
}

// The coefficients sum to 1, so a purely Lorentzian peak gets eta 1. For equal Gaussian and
// Lorentzian widths, q is about 0.612 and eta about 0.68.
double tch_eta(double fwhm_lorentz, double fwhm_total) {
  if (!(fwhm_total > 0.0)) return 0.0;
  const double q = fwhm_lorentz / fwhm_total;
  return 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
}

// Replaces the continuous spread of a line by discrete offsets in degrees with weights that sum to
// 1. Below 90° the offsets are negative and above it positive, which gives the tail its direction.
// Without divergence a single node at offset 0 is returned, so line_at needs no special case.
AxialNodes axial_divergence_nodes(double two_theta, double fwhm, double s_l, double h_l) {
  const double sum = std::max(s_l, 0.0) + std::max(h_l, 0.0);
  const double c = std::cos(two_theta * degree), s = std::sin(two_theta * degree);
  if (!(sum > 0.0) || c == 0.0) return AxialNodes{{0.0}, {1.0}};
  // A ray from sample height z to detector height y (δ = (y − z)/L) is seen at 2φ with
  // cos 2φ = cos 2θ·√(1 + δ²); rays that would need |cos 2φ| > 1 do not arrive.
  const double diff = std::fabs(s_l - h_l), smaller = std::min(s_l, h_l);
  // The second bound is |tan 2θ|, where sin 2φ reaches 0. It matters at low angles: at 2θ = 1° it
  // is about 0.0175, which cuts off a sum of 0.04.
  const double delta_max = std::min(sum, std::fabs(s / c));
  auto offset_at = [&](double delta) {
    // q is sin² 2φ. Rounding can make it slightly negative at delta_max, hence the clamp before
    // the root; atan2 also stays accurate near 0° and 180°, where an arccosine loses digits.
    const double q = s * s - c * c * delta * delta;
    return (std::atan2(std::sqrt(std::max(q, 0.0)), c * std::sqrt(1.0 + delta * delta)) / degree) - two_theta;
  };
  // Four-point Gauss-Legendre rules on equal panels of δ, a panel boundary at the
  // kink of the trapezoid, and enough panels that the offsets of one panel span less
  // than a width (they grow as δ², so the last panel spans the most).
  const double extent = std::fabs(offset_at(delta_max));
  // An extent of 0.22 with a width of 0.1 gives 1 + ceil(4.4) = 6 panels, the last spanning
  // 0.22·(1 − 25/36), about 0.067. The cap of 1000 bounds the work for very narrow peaks, where
  // panels may then span more than a width.
  const int panels = std::min(1000, 1 + static_cast<int>(std::ceil(2.0 * extent / fwhm)));
  std::vector<double> edges;
  for (int k = 0; k <= panels; ++k) edges.push_back(delta_max * k / panels);
  if (diff > 0.0 && diff < delta_max) {
    // The extra edge keeps the kink out of a panel's interior, where the quadrature would lose
    // accuracy. Sorting is needed because panels are formed from neighbouring edges.
    edges.push_back(diff);
    std::sort(edges.begin(), edges.end());
  }
  constexpr double node[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
  constexpr double node_weight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
  AxialNodes nodes;
  double total = 0.0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const double mid = 0.5 * (edges[e] + edges[e + 1]), half = 0.5 * (edges[e + 1] - edges[e]);
    for (int k = 0; k < 4; ++k) {
      const double delta = mid + half * node[k];
      const double q = s * s - c * c * delta * delta;
      // Skips nodes at or past the limit, where the division by √q below would fail.
      if (!(q > 0.0)) continue;
      // The density of δ for uniform heights over ±S and ±H (a trapezoid), carried to
      // 2φ with the factor of Finger, Cox & Jephcoat: W dδ ∝ F(δ)/((1 + δ²)·sin 2φ) dδ.
      const double density = delta < diff ? 2.0 * smaller : sum - delta;
      const double weight = half * node_weight[k] * density / ((1.0 + delta * delta) * std::sqrt(q));
      nodes.offset.push_back(offset_at(delta));
      nodes.weight.push_back(weight);
      total += weight;
    }
  }
  if (!(total > 0.0)) return AxialNodes{{0.0}, {1.0}};
  // Normalising removes the constant factors left out of the density and makes up for skipped
  // nodes.
  for (double& w : nodes.weight) w /= total;
  return nodes;
}

bool cw_peak(double d, const CwInstrument& instrument, const CwProfileTerms& terms, CwPeak& peak,
             std::string& message) {
  if (instrument.radiation == CwRadiation::xray && instrument.ipola != 0) {
    message = "polarisation form IPOLA " + std::to_string(instrument.ipola) + " is not modelled (only 0)";
    return false;
  }
  // The sine of the Bragg angle, λ/(2d). The negated comparisons below also reject NaN, and they
  // must pass before the arcsine is taken.
  const double sine1 = instrument.lambda1 / (2.0 * d);
  if (!(d > 0.0) || !(sine1 > 0.0) || !(sine1 < 1.0)) {
    message = "a reflection of d = " + std::to_string(d) + " Å lies beyond 180° at λ = " +
              std::to_string(instrument.lambda1) + " Å";
    return false;
  }
  const double bragg = std::asin(sine1);
  // The shift is evaluated once, at the first line's Bragg angle, and applied to both lines. A
  // zero of 5 moves them by 0.05°.
  const double shift = instrument.zero / 100.0 - terms.shft * std::cos(bragg) / 100.0 +
                       terms.trns * std::sin(2.0 * bragg) / 100.0;
  peak = CwPeak{};
  peak.two_theta1 = 2.0 * bragg / degree + shift;
  if (!(peak.two_theta1 > 0.0) || !(peak.two_theta1 < 180.0)) {
    message = "a reflection of d = " + std::to_string(d) + " Å lies outside 0° to 180° once shifted";
    return false;
  }
  const double sine2 = instrument.lambda2 / (2.0 * d);
  // A second line that is absent, or that falls outside the angular range, is dropped without
  // failing the reflection. Later code recognises the line by two_theta2 > 0, so position and
  // ratio are set together.
  if (instrument.lambda2 > 0.0 && sine2 < 1.0) {
    const double two_theta2 = 2.0 * std::asin(sine2) / degree + shift;
    if (two_theta2 > 0.0 && two_theta2 < 180.0) {
      peak.two_theta2 = two_theta2;
      peak.kratio = instrument.kratio;
    }
  }
  // Widths and intensity factors use the shifted position of the first line, and the second line
  // shares them.
  const double theta = 0.5 * peak.two_theta1 * degree;
  const double t = std::tan(theta), c = std::cos(theta), s = std::sin(theta);
  // The polynomial can dip below 0 when gv is negative, so it is clamped before the square root.
  // The factor 8·ln 2 turns a variance into a squared full width: a variance of 4 gives
  // 2.355·2/100, about 0.047°.
  const double variance = std::max(terms.gu * t * t + terms.gv * t + terms.gw + terms.gp / (c * c), 0.0);
  const double gamma = std::max(terms.lx / c + terms.ly * t, 0.0);
  peak.fwhm_gauss = std::sqrt(8.0 * ln2 * variance) / 100.0;
  peak.fwhm_lorentz = gamma / 100.0;
  peak.fwhm = tch_width(peak.fwhm_gauss, peak.fwhm_lorentz);
  if (!(peak.fwhm > 0.0)) {
    message = "the peak of d = " + std::to_string(d) + " Å has no width (σ² and γ are 0 there)";
    return false;
  }
  peak.eta = tch_eta(peak.fwhm_lorentz, peak.fwhm);
  const double lorentz = 1.0 / (s * s * c);
  const double cos2 = std::cos(2.0 * theta);
  // With pola 0.5 the X-ray factor is (1 + cos² 2θ)/2. At 2θ = 90° that halves the Lorentz factor
  // of about 2.83 to 1.41.
  peak.lorentz_polarisation =
      instrument.radiation == CwRadiation::xray ? lorentz * (instrument.pola + (1.0 - instrument.pola) * cos2 * cos2)
                                                : lorentz;
  // The nodes must come after the width, which sets how finely the divergence is divided. Each
  // line gets its own set because the offsets depend on its angle.
  peak.nodes1 = axial_divergence_nodes(peak.two_theta1, peak.fwhm, terms.s_l, terms.h_l);
  if (peak.two_theta2 > 0.0) peak.nodes2 = axial_divergence_nodes(peak.two_theta2, peak.fwhm, terms.s_l, terms.h_l);
  return true;
}

double cw_profile_at(double x, const CwPeak& peak) {
  double y = line_at(x, peak.two_theta1, peak.nodes1, peak.fwhm, peak.eta);
  // The ratio scales the second line relative to a first line of unit area, so a peak's fitted
  // area refers to the first line alone.
  if (peak.two_theta2 > 0.0) y += peak.kratio * line_at(x, peak.two_theta2, peak.nodes2, peak.fwhm, peak.eta);
  return peak.lorentz_polarisation * y;
}

// Starts from the outermost nodes of either line, so an asymmetric tail widens the window on its
// own side only. A line at 20° with offsets down to −0.1°, width 0.1° and reach 40 starts at 15.9°
// and ends near 24°.
std::pair<double, double> cw_profile_reach(const CwPeak& peak, double reach) {
  auto [lo1, hi1] = node_span(peak.nodes1);
  double lo = peak.two_theta1 + lo1, hi = peak.two_theta1 + hi1;
  if (peak.two_theta2 > 0.0) {
    auto [lo2, hi2] = node_span(peak.nodes2);
    lo = std::min(lo, peak.two_theta2 + lo2);
    hi = std::max(hi, peak.two_theta2 + hi2);
  }
  return {lo - reach * peak.fwhm, hi + reach * peak.fwhm};
}
