#include "powder/pattern_model.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>

#include "powder/axial_divergence.h"
#include "powder/pseudo_voigt_line.h"

namespace powder {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180.0;
constexpr double ln2 = 0.69314718055994530942;

// A profile is evaluated out to where it falls below this fraction of its height.
constexpr double tail_fraction = 1e-3;

// A time-of-flight Gaussian variance below this counts as this, µs²: no peak is
// narrower than the channels make sensible.
constexpr double smallest_tof_variance = 0.1;

double term(const std::vector<double>& theta, ShapeTerm t) { return theta[static_cast<size_t>(t)]; }

bool is_time_of_flight(const PatternModel& model) { return model.instrument.radiation == Radiation::tof_neutron; }

// e^(x²)·erfc(x) for x ≥ 0: directly where erfc is far from underflow, by its
// asymptotic series beyond (relative error below 1e-10 there).
double scaled_erfc_of_positive(double x) {
  if (x < 25.0) return std::exp(x * x) * std::erfc(x);
  const double r = 1.0 / (x * x);
  return (1.0 - 0.5 * r * (1.0 - 1.5 * r * (1.0 - 2.5 * r))) / (x * std::sqrt(pi));
}

// e^u·erfc(y) with u − y² = −Δ²/2σ² (the terms of the back-to-back exponentials): for
// y ≥ 0 as e^(−Δ²/2σ²)·e^(y²)erfc(y), which cannot overflow; for y < 0, where u is then
// negative, directly.
double exponential_times_erfc(double u, double y, double gauss) {
  return y >= 0.0 ? gauss * scaled_erfc_of_positive(y) : std::exp(u) * std::erfc(y);
}

// The unit-area back-to-back exponentials convolved with a Gaussian at Δ from the
// peak's nominal time, and the derivative in Δ (Von Dreele, Jorgensen & Windsor, J.
// Appl. Cryst. 15, 581, 1982).
struct TofValue {
  double value = 0.0, d_delta = 0.0;
};

TofValue back_to_back_gaussian(double alpha, double beta, double sigma2, double delta) {
  const double n = alpha * beta / (2.0 * (alpha + beta));
  const double root = std::sqrt(2.0 * sigma2);
  const double u = 0.5 * alpha * (alpha * sigma2 + 2.0 * delta);
  const double v = 0.5 * beta * (beta * sigma2 - 2.0 * delta);
  const double y = (alpha * sigma2 + delta) / root, z = (beta * sigma2 - delta) / root;
  const double gauss = std::exp(-delta * delta / (2.0 * sigma2));
  const double rise = exponential_times_erfc(u, y, gauss), decay = exponential_times_erfc(v, z, gauss);
  return {n * (rise + decay), n * (alpha * rise - beta * decay)};
}

// The matrix inverse of the direct metric, for 1/d² = hᵀ G⁻¹ h.
std::array<double, 6> reciprocal_metric(const std::array<double, 6>& cell) {
  const double a = cell[0], b = cell[1], c = cell[2];
  const double ca = std::cos(cell[3] * degree), cb = std::cos(cell[4] * degree), cg = std::cos(cell[5] * degree);
  // G = [[aa, ab cg, ac cb], [ab cg, bb, bc ca], [ac cb, bc ca, cc]]
  const double g11 = a * a, g22 = b * b, g33 = c * c, g12 = a * b * cg, g13 = a * c * cb, g23 = b * c * ca;
  const double c11 = g22 * g33 - g23 * g23, c22 = g11 * g33 - g13 * g13, c33 = g11 * g22 - g12 * g12;
  const double c12 = g13 * g23 - g12 * g33, c13 = g12 * g23 - g13 * g22, c23 = g12 * g13 - g11 * g23;
  const double det = g11 * c11 + g12 * c12 + g13 * c13;
  return {c11 / det, c22 / det, c33 / det, c12 / det, c13 / det, c23 / det};
}

struct ShapeTermInfo {
  ShapeTerm term;
  const char* name;
};

constexpr ShapeTermInfo term_names[] = {
    {ShapeTerm::a, "a"},           {ShapeTerm::b, "b"},           {ShapeTerm::c, "c"},
    {ShapeTerm::alpha, "alpha"},   {ShapeTerm::beta, "beta"},     {ShapeTerm::gamma, "gamma"},
    {ShapeTerm::zero, "zero"},     {ShapeTerm::shft, "shft"},     {ShapeTerm::trns, "trns"},
    {ShapeTerm::gu, "GU"},         {ShapeTerm::gv, "GV"},         {ShapeTerm::gw, "GW"},
    {ShapeTerm::gp, "GP"},         {ShapeTerm::lx, "LX"},         {ShapeTerm::ly, "LY"},
    {ShapeTerm::lz, "LZ"},         {ShapeTerm::s_over_l, "S/L"},  {ShapeTerm::h_over_l, "H/L"},
    {ShapeTerm::difc, "DIFC"},     {ShapeTerm::difa, "DIFA"},     {ShapeTerm::difb, "DIFB"},
    {ShapeTerm::tof_zero, "ZERO"}, {ShapeTerm::alpha0, "alpha0"}, {ShapeTerm::alpha1, "alpha1"},
    {ShapeTerm::beta0, "beta0"},   {ShapeTerm::beta1, "beta1"},   {ShapeTerm::beta_q, "beta_q"},
    {ShapeTerm::sig0, "sig0"},     {ShapeTerm::sig1, "sig1"},     {ShapeTerm::sig2, "sig2"},
    {ShapeTerm::sig_q, "sig_q"},
};
static_assert(std::size(term_names) == shape_term_count, "a name for every term");

double lorentz_polarisation(const ConstantWavelengthSetup& cw, Radiation radiation, double theta) {
  const double s = std::sin(theta), c = std::cos(theta), c2 = std::cos(2.0 * theta);
  const double lorentz = 1.0 / (s * s * c);
  if (radiation != Radiation::cw_xray) return lorentz;
  switch (cw.polarisation_form) {
    case 1:
      return lorentz * (1.0 + cw.polarisation * c2 * c2) / (1.0 + cw.polarisation);
    case 2:
      return 1.0;
    case 4:
      return lorentz * (cw.polarisation + (1.0 - cw.polarisation) * c2 * c2) * std::sin(2.0 * theta);
    default:
      return lorentz * (cw.polarisation + (1.0 - cw.polarisation) * c2 * c2);
  }
}

PeakShape cw_peak_shape(const PatternModel& model, const std::vector<double>& theta, double d) {
  const ConstantWavelengthSetup& cw = model.instrument.cw;
  PeakShape peak;
  peak.d = d;
  const double sine1 = cw.lambda1 / (2.0 * d);
  if (!(sine1 > 0.0 && sine1 < 1.0)) return peak;
  const double bragg = std::asin(sine1);
  const double shift = term(theta, ShapeTerm::zero) / 100.0 - term(theta, ShapeTerm::shft) * std::cos(bragg) / 100.0 +
                       term(theta, ShapeTerm::trns) * std::sin(2.0 * bragg) / 100.0;
  peak.position = 2.0 * bragg / degree + shift;
  if (!(peak.position > 0.0 && peak.position < 180.0)) return peak;
  const double sine2 = cw.lambda2 / (2.0 * d);
  if (cw.lambda2 > 0.0 && cw.lambda2_ratio > 0.0 && sine2 < 1.0) {
    const double position2 = 2.0 * std::asin(sine2) / degree + shift;
    if (position2 < 180.0) {
      peak.position2 = position2;
      peak.ratio2 = cw.lambda2_ratio;
    }
  }
  const double th = 0.5 * peak.position * degree;
  const double t = std::tan(th), c = std::cos(th);
  const double variance = std::max(term(theta, ShapeTerm::gu) * t * t + term(theta, ShapeTerm::gv) * t +
                                       term(theta, ShapeTerm::gw) + term(theta, ShapeTerm::gp) / (c * c),
                                   0.0);
  const double gamma =
      std::max(term(theta, ShapeTerm::lx) / c + term(theta, ShapeTerm::ly) * t + term(theta, ShapeTerm::lz), 0.0);
  const double g = std::sqrt(8.0 * ln2 * variance) / 100.0, l = gamma / 100.0;
  peak.fwhm = tch_fwhm(g, l);
  if (!(peak.fwhm > 0.0)) return peak;
  peak.eta = tch_eta(l, peak.fwhm);
  peak.lorentz = lorentz_polarisation(cw, model.instrument.radiation, th);
  peak.s_over_l = std::max(term(theta, ShapeTerm::s_over_l), 0.0);
  peak.h_over_l = std::isnan(model.h_over_s) ? std::max(term(theta, ShapeTerm::h_over_l), 0.0)
                                             : model.h_over_s * peak.s_over_l;
  peak.exists = true;
  return peak;
}

PeakShape tof_peak_shape(const PatternModel& model, const std::vector<double>& theta, double d) {
  PeakShape peak;
  peak.d = d;
  peak.position = term(theta, ShapeTerm::difc) * d + term(theta, ShapeTerm::difa) * d * d +
                  term(theta, ShapeTerm::difb) / d + term(theta, ShapeTerm::tof_zero);
  peak.alpha = term(theta, ShapeTerm::alpha0) + term(theta, ShapeTerm::alpha1) / d;
  peak.beta = term(theta, ShapeTerm::beta0) + term(theta, ShapeTerm::beta1) / (d * d * d * d) +
              term(theta, ShapeTerm::beta_q) / (d * d);
  peak.sigma2 = std::max(term(theta, ShapeTerm::sig0) + term(theta, ShapeTerm::sig1) * d * d +
                             term(theta, ShapeTerm::sig2) * d * d * d * d + term(theta, ShapeTerm::sig_q) * d,
                         smallest_tof_variance);
  if (!(peak.position > 0.0 && peak.alpha > 0.0 && peak.beta > 0.0)) return peak;
  // The Gaussian width and the half widths of the two exponentials: a little above the
  // true width, which is all the windows and the overlap groups need.
  peak.fwhm = std::sqrt(8.0 * ln2 * peak.sigma2) + ln2 * (peak.alpha + peak.beta) / (peak.alpha * peak.beta);
  peak.lorentz = d * d * d * d * std::fabs(std::sin(0.5 * model.instrument.tof.two_theta * degree));
  peak.exists = true;
  return peak;
}

// One line of a constant-wavelength peak: the pseudo-Voigt at each node of its axial
// divergence.
struct CwLine {
  double centre = 0.0;
  int panels = 0;
  AxialNodes nodes;
};

CwLine cw_line(double centre, double fwhm, double s_over_l, double h_over_l) {
  const int panels = axial_panel_count(centre, fwhm, s_over_l, h_over_l);
  return {centre, panels, axial_divergence_nodes(centre, s_over_l, h_over_l, panels)};
}

// The line with other axial-divergence ratios at the panels it has (at least one), so
// that a difference in the ratios does not jump with the quadrature.
CwLine with_axial(const CwLine& line, double fwhm, double s_over_l, double h_over_l) {
  const int panels = line.panels > 0 ? line.panels : std::min(1, axial_panel_count(line.centre, fwhm, s_over_l, h_over_l));
  return {line.centre, panels, axial_divergence_nodes(line.centre, s_over_l, h_over_l, panels)};
}

double line_value(const CwLine& line, double x, double fwhm, double eta) {
  double sum = 0.0;
  for (size_t k = 0; k < line.nodes.offset.size(); ++k)
    sum += line.nodes.weight[k] * pseudo_voigt_value(x - line.centre - line.nodes.offset[k], fwhm, eta);
  return sum;
}

LineValue line_with_derivatives(const CwLine& line, double x, double fwhm, double eta) {
  LineValue sum;
  for (size_t k = 0; k < line.nodes.offset.size(); ++k) {
    const LineValue v = pseudo_voigt_line(x - line.centre - line.nodes.offset[k], fwhm, eta);
    const double w = line.nodes.weight[k];
    sum.value += w * v.value;
    sum.d_centre += w * v.d_centre;
    sum.d_fwhm += w * v.d_fwhm;
    sum.d_eta += w * v.d_eta;
  }
  return sum;
}

// The lines of a constant-wavelength peak, made once for all its points.
struct CwLines {
  CwLine first, second;
  bool has_second = false;
};

CwLines cw_lines(const PeakShape& peak) {
  CwLines lines;
  lines.first = cw_line(peak.position, peak.fwhm, peak.s_over_l, peak.h_over_l);
  lines.has_second = peak.ratio2 > 0.0;
  if (lines.has_second) lines.second = cw_line(peak.position2, peak.fwhm, peak.s_over_l, peak.h_over_l);
  return lines;
}

// The same lines with other axial-divergence ratios and the panel counts kept.
CwLines cw_lines_with_axial(const PeakShape& peak, const CwLines& like, double s_over_l, double h_over_l) {
  CwLines lines = like;
  lines.first = with_axial(like.first, peak.fwhm, s_over_l, h_over_l);
  if (lines.has_second) lines.second = with_axial(like.second, peak.fwhm, s_over_l, h_over_l);
  return lines;
}

double cw_value(const PeakShape& peak, const CwLines& lines, double x) {
  double y = line_value(lines.first, x, peak.fwhm, peak.eta);
  if (lines.has_second) y += peak.ratio2 * line_value(lines.second, x, peak.fwhm, peak.eta);
  return peak.lorentz * y;
}

std::array<double, 2> node_span(const AxialNodes& nodes) {
  const auto [low, high] = std::minmax_element(nodes.offset.begin(), nodes.offset.end());
  return {*low, *high};
}

std::array<double, 2> cw_reach(const PeakShape& peak, const CwLines& lines) {
  const double reach = pseudo_voigt_reach(peak.eta, tail_fraction) * peak.fwhm;
  const auto [low1, high1] = node_span(lines.first.nodes);
  double low = peak.position + low1, high = peak.position + high1;
  if (lines.has_second) {
    const auto [low2, high2] = node_span(lines.second.nodes);
    low = std::min(low, peak.position2 + low2);
    high = std::max(high, peak.position2 + high2);
  }
  return {low - reach, high + reach};
}

std::array<double, 2> tof_reach(const PeakShape& peak) {
  const double sigma = std::sqrt(peak.sigma2), tail = std::log(1.0 / tail_fraction);
  return {peak.position - 4.0 * sigma - tail / peak.alpha, peak.position + 4.0 * sigma + tail / peak.beta};
}

// The evaluated model: what the shape model's functions share.
struct ModelData {
  PatternModel model;
  PeakGroups groups;
  std::vector<double> x;
};

// The points from the first at or above low to the last at or below high.
std::array<size_t, 2> point_span(const std::vector<double>& x, double low, double high) {
  const size_t first = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), low) - x.begin());
  const size_t end = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), high) - x.begin());
  return {first, std::max(first, end)};
}

// The quantities of a peak the profile depends on; the fit differentiates through them.
enum Quantity { position, position2, fwhm, eta, lorentz, s_over_l, h_over_l, alpha, beta, sigma2, quantity_count };

std::array<double, quantity_count> quantities(const PeakShape& p) {
  return {p.position, p.position2, p.fwhm, p.eta, p.lorentz, p.s_over_l, p.h_over_l, p.alpha, p.beta, p.sigma2};
}

// The step of a difference in a shape term: a millionth of its size, and of 0.01 for
// a term at or near 0.
double term_step(double value) { return 1e-6 * std::max(std::fabs(value), 1e-2); }

// ∂(quantity)/∂θ_free[i] for one reflection, by forward differences of its peak.
std::vector<std::array<double, quantity_count>> quantity_derivatives(const PatternModel& model,
                                                                     const std::vector<double>& theta,
                                                                     const std::vector<size_t>& free,
                                                                     const MillerIndex& hkl, const PeakShape& at) {
  const std::array<double, quantity_count> base = quantities(at);
  std::vector<std::array<double, quantity_count>> derivatives(free.size());
  std::vector<double> moved = theta;
  for (size_t i = 0; i < free.size(); ++i) {
    const double h = term_step(theta[free[i]]);
    moved[free[i]] = theta[free[i]] + h;
    const PeakShape p = peak_shape(model, moved, hkl);
    moved[free[i]] = theta[free[i]];
    const std::array<double, quantity_count> q = quantities(p);
    for (int m = 0; m < quantity_count; ++m) derivatives[i][static_cast<size_t>(m)] = p.exists ? (q[m] - base[m]) / h : 0.0;
  }
  return derivatives;
}

bool any_nonzero(const std::vector<std::array<double, quantity_count>>& derivatives, Quantity q) {
  return std::any_of(derivatives.begin(), derivatives.end(), [&](const auto& d) { return d[q] != 0.0; });
}

// Adds the derivatives of one reflection's column, times scale, into the Jacobian rows.
void add_cw_jacobian(const ModelData& data, const PeakShape& peak,
                     const std::vector<std::array<double, quantity_count>>& dq, double scale, size_t free_count,
                     std::vector<double>& jacobian) {
  const CwLines lines = cw_lines(peak);
  const auto [low, high] = cw_reach(peak, lines);
  const auto [first, end] = point_span(data.x, low, high);
  // The axial-divergence ratios by differences of the whole profile, at the same panels.
  const bool axial = any_nonzero(dq, s_over_l) || any_nonzero(dq, h_over_l);
  const double hs = 1e-4 * std::max(peak.s_over_l, 1e-3), hh = 1e-4 * std::max(peak.h_over_l, 1e-3);
  CwLines s_lines, h_lines;
  if (axial) {
    s_lines = cw_lines_with_axial(peak, lines, peak.s_over_l + hs, peak.h_over_l);
    h_lines = cw_lines_with_axial(peak, lines, peak.s_over_l, peak.h_over_l + hh);
  }
  for (size_t p = first; p < end; ++p) {
    const double x = data.x[p];
    const LineValue one = line_with_derivatives(lines.first, x, peak.fwhm, peak.eta);
    LineValue two;
    if (lines.has_second) two = line_with_derivatives(lines.second, x, peak.fwhm, peak.eta);
    const double r = peak.ratio2, l = peak.lorentz;
    std::array<double, quantity_count> dv{};
    dv[position] = l * one.d_centre;
    dv[position2] = l * r * two.d_centre;
    dv[fwhm] = l * (one.d_fwhm + r * two.d_fwhm);
    dv[eta] = l * (one.d_eta + r * two.d_eta);
    dv[lorentz] = one.value + r * two.value;
    if (axial) {
      const double value = l * (one.value + r * two.value);
      dv[s_over_l] = (cw_value(peak, s_lines, x) - value) / hs;
      dv[h_over_l] = (cw_value(peak, h_lines, x) - value) / hh;
    }
    double* row = jacobian.data() + p * free_count;
    for (size_t i = 0; i < free_count; ++i) {
      double sum = 0.0;
      for (int m = 0; m < quantity_count; ++m) sum += dv[static_cast<size_t>(m)] * dq[i][static_cast<size_t>(m)];
      row[i] += scale * sum;
    }
  }
}

void add_tof_jacobian(const ModelData& data, const PeakShape& peak,
                      const std::vector<std::array<double, quantity_count>>& dq, double scale, size_t free_count,
                      std::vector<double>& jacobian) {
  const auto [low, high] = tof_reach(peak);
  const auto [first, end] = point_span(data.x, low, high);
  const bool widths[3] = {any_nonzero(dq, alpha), any_nonzero(dq, beta), any_nonzero(dq, sigma2)};
  const double step[3] = {1e-5 * peak.alpha, 1e-5 * peak.beta, 1e-5 * peak.sigma2};
  for (size_t p = first; p < end; ++p) {
    const double delta = data.x[p] - peak.position;
    const TofValue v = back_to_back_gaussian(peak.alpha, peak.beta, peak.sigma2, delta);
    std::array<double, quantity_count> dv{};
    dv[position] = -peak.lorentz * v.d_delta;
    dv[lorentz] = v.value;
    if (widths[0]) dv[alpha] = peak.lorentz * (back_to_back_gaussian(peak.alpha + step[0], peak.beta, peak.sigma2, delta).value - v.value) / step[0];
    if (widths[1]) dv[beta] = peak.lorentz * (back_to_back_gaussian(peak.alpha, peak.beta + step[1], peak.sigma2, delta).value - v.value) / step[1];
    if (widths[2]) dv[sigma2] = peak.lorentz * (back_to_back_gaussian(peak.alpha, peak.beta, peak.sigma2 + step[2], delta).value - v.value) / step[2];
    double* row = jacobian.data() + p * free_count;
    for (size_t i = 0; i < free_count; ++i) {
      double sum = 0.0;
      for (int m = 0; m < quantity_count; ++m) sum += dv[static_cast<size_t>(m)] * dq[i][static_cast<size_t>(m)];
      row[i] += scale * sum;
    }
  }
}

}  // namespace

const char* shape_term_name(ShapeTerm t) { return term_names[static_cast<size_t>(t)].name; }

bool independent_cell_term(CellMetric metric, ShapeTerm t) {
  switch (t) {
    case ShapeTerm::a:
      return true;
    case ShapeTerm::b:
      return metric == CellMetric::orthorhombic || metric == CellMetric::monoclinic_a ||
             metric == CellMetric::monoclinic_b || metric == CellMetric::monoclinic_c;
    case ShapeTerm::c:
      return metric != CellMetric::cubic;
    case ShapeTerm::alpha:
      return metric == CellMetric::monoclinic_a;
    case ShapeTerm::beta:
      return metric == CellMetric::monoclinic_b;
    case ShapeTerm::gamma:
      return metric == CellMetric::monoclinic_c;
    default:
      return false;
  }
}

std::vector<ShapeParameter> initial_shape_parameters(const InstrumentParameters& instrument,
                                                     const std::array<double, 6>& cell) {
  std::vector<ShapeParameter> parameters(shape_term_count);
  for (size_t i = 0; i < shape_term_count; ++i) parameters[i].name = term_names[i].name;
  const auto set = [&](ShapeTerm t, double value) { parameters[static_cast<size_t>(t)].value = value; };
  const auto at_least = [&](ShapeTerm t, double lower) { parameters[static_cast<size_t>(t)].lower = lower; };
  for (size_t i = 0; i < 6; ++i) parameters[i].value = cell[i];
  for (ShapeTerm t : {ShapeTerm::a, ShapeTerm::b, ShapeTerm::c}) at_least(t, 0.0);
  const CwProfile& cw = instrument.cw_profile;
  const TofProfile& tof = instrument.tof_profile;
  const std::pair<ShapeTerm, double> values[] = {
      {ShapeTerm::zero, instrument.cw.zero}, {ShapeTerm::shft, cw.shft},         {ShapeTerm::trns, cw.trns},
      {ShapeTerm::gu, cw.gu},                {ShapeTerm::gv, cw.gv},             {ShapeTerm::gw, cw.gw},
      {ShapeTerm::gp, cw.gp},                {ShapeTerm::lx, cw.lx},             {ShapeTerm::ly, cw.ly},
      {ShapeTerm::lz, cw.lz},                {ShapeTerm::s_over_l, cw.s_over_l}, {ShapeTerm::h_over_l, cw.h_over_l},
      {ShapeTerm::difc, instrument.tof.difc}, {ShapeTerm::difa, instrument.tof.difa},
      {ShapeTerm::difb, instrument.tof.difb}, {ShapeTerm::tof_zero, instrument.tof.zero},
      {ShapeTerm::alpha0, tof.alpha0},       {ShapeTerm::alpha1, tof.alpha1},    {ShapeTerm::beta0, tof.beta0},
      {ShapeTerm::beta1, tof.beta1},         {ShapeTerm::beta_q, tof.beta_q},    {ShapeTerm::sig0, tof.sig0},
      {ShapeTerm::sig1, tof.sig1},           {ShapeTerm::sig2, tof.sig2},        {ShapeTerm::sig_q, tof.sig_q},
  };
  for (const auto& [t, value] : values) set(t, value);
  at_least(ShapeTerm::s_over_l, 0.0);
  at_least(ShapeTerm::h_over_l, 0.0);
  for (ShapeTerm t : {ShapeTerm::alpha0, ShapeTerm::alpha1, ShapeTerm::beta0, ShapeTerm::beta1}) at_least(t, 0.0);
  return parameters;
}

double inverse_d_squared(const std::array<double, 6>& cell, const MillerIndex& hkl) {
  const std::array<double, 6> g = reciprocal_metric(cell);
  const double h = hkl[0], k = hkl[1], l = hkl[2];
  return g[0] * h * h + g[1] * k * k + g[2] * l * l + 2.0 * (g[3] * h * k + g[4] * h * l + g[5] * k * l);
}

std::array<double, 6> metric_cell(CellMetric metric, const std::vector<double>& theta) {
  std::array<double, 6> cell{};
  for (size_t i = 0; i < 6; ++i) cell[i] = theta[i];
  switch (metric) {
    case CellMetric::cubic:
      cell = {cell[0], cell[0], cell[0], 90.0, 90.0, 90.0};
      break;
    case CellMetric::tetragonal:
      cell = {cell[0], cell[0], cell[2], 90.0, 90.0, 90.0};
      break;
    case CellMetric::hexagonal:
      cell = {cell[0], cell[0], cell[2], 90.0, 90.0, 120.0};
      break;
    case CellMetric::orthorhombic:
      cell[3] = cell[4] = cell[5] = 90.0;
      break;
    case CellMetric::monoclinic_a:
      cell[4] = cell[5] = 90.0;
      break;
    case CellMetric::monoclinic_b:
      cell[3] = cell[5] = 90.0;
      break;
    case CellMetric::monoclinic_c:
      cell[3] = cell[4] = 90.0;
      break;
  }
  return cell;
}

std::string model_problem(const PatternModel& model) {
  switch (model.instrument.family) {
    case ProfileFamily::cw_gaussian:
    case ProfileFamily::cw_pseudo_voigt:
    case ProfileFamily::cw_pseudo_voigt_axial:
    case ProfileFamily::tof_exponentials_gaussian:
      return "";
    case ProfileFamily::tof_ikeda_carpenter:
      return "the time-of-flight profile type 2 (Ikeda-Carpenter) is not modelled: use a profile set of type 1";
    case ProfileFamily::tof_exponentials_pseudo_voigt:
      return "the time-of-flight profile types 3 to 5 are not modelled yet: use a profile set of type 1";
  }
  return "an unknown profile family";
}

PeakShape peak_shape(const PatternModel& model, const std::vector<double>& theta, const MillerIndex& hkl) {
  const double inverse = inverse_d_squared(metric_cell(model.metric, theta), hkl);
  if (!(inverse > 0.0)) return PeakShape{};
  const double d = 1.0 / std::sqrt(inverse);
  return is_time_of_flight(model) ? tof_peak_shape(model, theta, d) : cw_peak_shape(model, theta, d);
}

double peak_profile(const PatternModel& model, const PeakShape& peak, double x) {
  if (!peak.exists) return 0.0;
  if (is_time_of_flight(model)) return peak.lorentz * back_to_back_gaussian(peak.alpha, peak.beta, peak.sigma2, x - peak.position).value;
  return cw_value(peak, cw_lines(peak), x);
}

std::array<double, 2> peak_reach(const PatternModel& model, const PeakShape& peak) {
  if (is_time_of_flight(model)) return tof_reach(peak);
  return cw_reach(peak, cw_lines(peak));
}

ShapeModel pattern_shape_model(const PatternModel& model, const PeakGroups& groups, const std::vector<double>& x) {
  const auto data = std::make_shared<const ModelData>(ModelData{model, groups, x});
  ShapeModel shape;
  shape.optional = groups.optional;
  shape.columns = [data](const std::vector<double>& theta, std::vector<ProfileColumn>& columns) {
    const bool tof = is_time_of_flight(data->model);
    columns.assign(data->groups.members.size(), ProfileColumn{});
    for (size_t g = 0; g < columns.size(); ++g) {
      const std::vector<size_t>& members = data->groups.members[g];
      const double share = 1.0 / static_cast<double>(members.size());
      ProfileColumn& column = columns[g];
      size_t column_end = 0;
      column.first = data->x.size();
      for (size_t m : members) {
        const PeakShape peak = peak_shape(data->model, theta, data->groups.reflections[m]);
        if (!peak.exists) continue;
        const CwLines lines = tof ? CwLines{} : cw_lines(peak);
        const auto [low, high] = tof ? tof_reach(peak) : cw_reach(peak, lines);
        const auto [first, end] = point_span(data->x, low, high);
        if (first >= end) continue;
        // Widen the column to hold this member.
        if (column.values.empty()) {
          column.first = first;
          column.values.assign(end - first, 0.0);
        } else if (first < column.first || end > column_end) {
          const size_t new_first = std::min(first, column.first), new_end = std::max(end, column_end);
          std::vector<double> widened(new_end - new_first, 0.0);
          std::copy(column.values.begin(), column.values.end(), widened.begin() + static_cast<long>(column.first - new_first));
          column.values = std::move(widened);
          column.first = new_first;
        }
        column_end = column.first + column.values.size();
        for (size_t p = first; p < end; ++p) {
          const double v = tof ? peak.lorentz * back_to_back_gaussian(peak.alpha, peak.beta, peak.sigma2, data->x[p] - peak.position).value
                               : cw_value(peak, lines, data->x[p]);
          column.values[p - column.first] += share * v;
        }
      }
      if (column.values.empty()) column.first = 0;
    }
  };
  shape.jacobian = [data](const std::vector<double>& theta, const std::vector<size_t>& free,
                          const std::vector<double>& intensity, std::vector<double>& jacobian) {
    const bool tof = is_time_of_flight(data->model);
    jacobian.assign(data->x.size() * free.size(), 0.0);
    for (size_t g = 0; g < data->groups.members.size(); ++g) {
      const std::vector<size_t>& members = data->groups.members[g];
      const double scale = intensity[g] / static_cast<double>(members.size());
      for (size_t m : members) {
        const MillerIndex& hkl = data->groups.reflections[m];
        const PeakShape peak = peak_shape(data->model, theta, hkl);
        if (!peak.exists) continue;
        const auto dq = quantity_derivatives(data->model, theta, free, hkl, peak);
        if (tof)
          add_tof_jacobian(*data, peak, dq, scale, free.size(), jacobian);
        else
          add_cw_jacobian(*data, peak, dq, scale, free.size(), jacobian);
      }
    }
  };
  shape.name = [data](size_t g) {
    std::string text = "intensity of";
    const std::vector<size_t>& members = data->groups.members[g];
    for (size_t k = 0; k < members.size() && k < 4; ++k) {
      for (int i : data->groups.reflections[members[k]]) text.append(" ").append(std::to_string(i));
      if (k + 1 < members.size()) text.append(",");
    }
    if (members.size() > 4) text.append(" and ").append(std::to_string(members.size() - 4)).append(" more");
    if (g < data->groups.position.size()) {
      char where[64];
      std::snprintf(where, sizeof where, is_time_of_flight(data->model) ? " at %.1f microseconds" : " at 2theta %.3f degrees",
                    data->groups.position[g]);
      text.append(where);
    }
    return text;
  };
  return shape;
}

}  // namespace powder
