/*
 * Turns a vector θ of shape terms into peak profiles sampled at the points of a pattern, and into
 * their derivatives, handed out as callbacks of a ShapeModel. A reflection goes from its d spacing
 * under the cell to a PeakShape, then to a reach, a span of points and the values there, with
 * separate branches for constant wavelength and time of flight. Derivatives are chained through a
 * short list of peak quantities. The callbacks share one constant copy of their inputs; x must
 * ascend and θ must hold all the terms.
 */
#include "powder/pattern_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

#include "powder/cw_profile.h"
#include "powder/pseudo_voigt.h"
#include "powder/tof_peak_shape.h"

namespace powder {

namespace {

constexpr double degree = 3.14159265358979323846 / 180.0;

// A profile is evaluated out to where it falls below this fraction of its height.
constexpr double tail_fraction = 1e-3;

// The enumerator's value is the index, so θ has to carry fixed terms as well as free ones, in enum
// order.
double term(const std::vector<double>& theta, ShapeTerm t) { return theta[static_cast<size_t>(t)]; }

struct ShapeTermInfo {
  ShapeTerm term;
  const char* name;
};

// Looked up by position, so the rows must stay in the order of the enumerators. The assertion
// below catches a missing row but not two rows exchanged.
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
    {ShapeTerm::sig_q, "sig_q"},   {ShapeTerm::gam0, "gam0"},     {ShapeTerm::gam1, "gam1"},
    {ShapeTerm::gam2, "gam2"},
};
static_assert(std::size(term_names) == shape_term_count, "a name for every term");

// The instrument's records with the terms of θ in place of the file's.
ConstantWavelengthSetup cw_setup_of(const PatternModel& model, const std::vector<double>& theta) {
  ConstantWavelengthSetup setup = model.instrument.cw;
  setup.zero = term(theta, ShapeTerm::zero);
  return setup;
}

// Which member of a profile record each term of θ sets.
template <class Record>
using TermField = std::pair<ShapeTerm, double Record::*>;

// S/L and H/L have no row here: cw_peak_shape reads them from θ itself, because it clamps them and
// may tie one to the other.
constexpr TermField<CwProfile> cw_fields[] = {
    {ShapeTerm::gu, &CwProfile::gu},     {ShapeTerm::gv, &CwProfile::gv},     {ShapeTerm::gw, &CwProfile::gw},
    {ShapeTerm::gp, &CwProfile::gp},     {ShapeTerm::lx, &CwProfile::lx},     {ShapeTerm::ly, &CwProfile::ly},
    {ShapeTerm::lz, &CwProfile::lz},     {ShapeTerm::shft, &CwProfile::shft}, {ShapeTerm::trns, &CwProfile::trns},
};

constexpr TermField<TofExponentialModel> tof_fields[] = {
    {ShapeTerm::alpha0, &TofExponentialModel::alpha0}, {ShapeTerm::alpha1, &TofExponentialModel::alpha1},
    {ShapeTerm::beta0, &TofExponentialModel::beta0},   {ShapeTerm::beta1, &TofExponentialModel::beta1},
    {ShapeTerm::beta_q, &TofExponentialModel::beta_q}, {ShapeTerm::sig0, &TofExponentialModel::sig0},
    {ShapeTerm::sig1, &TofExponentialModel::sig1},     {ShapeTerm::sig2, &TofExponentialModel::sig2},
    {ShapeTerm::sig_q, &TofExponentialModel::sig_q},   {ShapeTerm::gam0, &TofExponentialModel::gam0},
    {ShapeTerm::gam1, &TofExponentialModel::gam1},     {ShapeTerm::gam2, &TofExponentialModel::gam2},
};

// The table is taken by reference so that its length n is deduced: a new row is enough to carry
// another term into the record. Members without a row keep the values of the record passed in.
template <class Record, size_t n>
Record with_terms(Record record, const TermField<Record> (&fields)[n], const std::vector<double>& theta) {
  for (const auto& [t, member] : fields) record.*member = term(theta, t);
  return record;
}

CwProfile cw_profile_of(const PatternModel& model, const std::vector<double>& theta) {
  return with_terms(model.instrument.cw_profile, cw_fields, theta);
}

TimeOfFlightSetup tof_setup_of(const PatternModel& model, const std::vector<double>& theta) {
  TimeOfFlightSetup setup = model.instrument.tof;
  setup.difc = term(theta, ShapeTerm::difc);
  setup.difa = term(theta, ShapeTerm::difa);
  setup.difb = term(theta, ShapeTerm::difb);
  setup.zero = term(theta, ShapeTerm::tof_zero);
  return setup;
}

// Starts from a blank record, not from the instrument's, so a member missing from tof_fields would
// stay at its default whatever the file says.
TofExponentialModel tof_widths_of(const std::vector<double>& theta) { return with_terms(TofExponentialModel{}, tof_fields, theta); }

PeakShape cw_peak_shape(const PatternModel& model, const std::vector<double>& theta, double d) {
  PeakShape shape;
  shape.d = d;
  const CwPeak peak = cw_peak(model.instrument.radiation, cw_setup_of(model, theta), cw_profile_of(model, theta), d);
  // The comparisons are negated so that a NaN angle or width fails them too. The shape then goes
  // back with exists unset, and the callers pass over the reflection.
  if (!(peak.two_theta1 > 0.0 && peak.two_theta1 < 180.0) || !(peak.fwhm > 0.0)) return shape;
  shape.cw = peak;
  shape.position = peak.two_theta1;
  shape.ratio2 = peak.ratio2;
  shape.position2 = peak.ratio2 > 0.0 ? peak.two_theta2 : 0.0;
  // Hundredths of a degree become the degrees of position: 12 gives 0.12. The derivatives in θ are
  // taken of this value, so it must share the unit of the abscissa. The mixing below takes both
  // widths undivided, in one common unit.
  shape.fwhm = peak.fwhm / 100.0;
  shape.eta = pseudo_voigt_eta(peak.fwhm_lorentz, peak.fwhm);
  shape.lorentz = peak.lorentz;
  shape.s_over_l = std::max(term(theta, ShapeTerm::s_over_l), 0.0);
  // NaN in h_over_s means that H/L is a term of its own. Otherwise it follows S/L and the term in
  // θ is ignored: h_over_s 0.5 with S/L 0.02 gives 0.01.
  shape.h_over_l = std::isnan(model.h_over_s) ? std::max(term(theta, ShapeTerm::h_over_l), 0.0)
                                              : model.h_over_s * shape.s_over_l;
  shape.exists = true;
  return shape;
}

PeakShape tof_peak_shape(const PatternModel& model, const std::vector<double>& theta, double d) {
  PeakShape shape;
  shape.d = d;
  shape.position = tof_position(tof_setup_of(model, theta), d);
  shape.tof = tof_exponential_widths(tof_widths_of(theta), d);
  // Both decay rates must be above zero, since tof_reach divides by them; NaN fails here as well.
  if (!(shape.position > 0.0 && shape.tof.alpha > 0.0 && shape.tof.beta > 0.0)) return shape;
  shape.fwhm = back_to_back_fwhm_estimate(shape.tof);
  // Half of 2θ in radians is the Bragg angle. The absolute value makes a bank at −90° count like
  // one at +90°, both with a sine of 0.7071.
  shape.lorentz = tof_lorentz_factor(d, std::fabs(std::sin(0.5 * model.instrument.tof.two_theta * degree)));
  shape.exists = true;
  return shape;
}

CwLineProfile line_profile(const PeakShape& peak) { return cw_line_profile(peak.cw, peak.s_over_l, peak.h_over_l); }

std::pair<double, double> cw_reach(const PeakShape& peak, const CwLineProfile& profile) {
  return cw_profile_reach(profile, pseudo_voigt_reach(1.0, peak.eta, tail_fraction));  // in full widths
}

// The Gaussian out to four standard deviations, the exponentials to where they fall to
// the tail fraction, and a Lorentzian part as far as a Lorentzian of its width.
std::pair<double, double> tof_reach(const PeakShape& peak) {
  const BackToBackPeak& t = peak.tof;
  // The logarithm is ln 1000 = 6.91, so an exponential of rate 0.05 per microsecond is followed
  // for 138 microseconds.
  const double gauss = 4.0 * std::sqrt(t.sigma2), tail = std::log(1.0 / tail_fraction);
  const double lorentz = t.gamma * 0.5 * std::sqrt(1.0 / tail_fraction);  // where a Lorentzian falls to the fraction
  // The parts are added, which leaves room for their convolution. The alpha side lies before the
  // peak and the beta side after it: at 10000 with sigma2 100, gamma 0, alpha 0.5 and beta 0.05
  // the reach is about 9946.2 to 10178.2.
  return {peak.position - gauss - lorentz - tail / t.alpha, peak.position + gauss + lorentz + tail / t.beta};
}

double tof_value(const PeakShape& peak, double x) { return peak.lorentz * back_to_back_profile(peak.tof, x - peak.position); }

// The evaluated model: what the shape model's functions share.
struct ModelData {
  PatternModel model;
  PeakGroups groups;
  std::vector<double> x;
};

// The quantities of a peak the profile depends on; the fit differentiates through them.
enum Quantity { position, position2, fwhm, eta, lorentz, s_over_l, h_over_l, alpha, beta, sigma2, gamma, quantity_count };
using Quantities = std::array<double, quantity_count>;

// The array is filled by position and read by enumerator, so this order must match that of
// Quantity.
Quantities quantities(const PeakShape& p) {
  return {p.position, p.position2, p.fwhm, p.eta, p.lorentz, p.s_over_l, p.h_over_l,
          p.tof.alpha, p.tof.beta, p.tof.sigma2, p.tof.gamma};
}

// The step of a difference in a shape term: a millionth of its size, and of 0.01 for
// a term at or near 0.
double term_step(double value) { return 1e-6 * std::max(std::fabs(value), 1e-2); }

// ∂(quantity)/∂θ_free[i] for one reflection, by forward differences of its peak.
std::vector<Quantities> quantity_derivatives(const PatternModel& model, const std::vector<double>& theta,
                                             const std::vector<size_t>& free, const Hkl& hkl, const PeakShape& at) {
  const Quantities base = quantities(at);
  std::vector<Quantities> derivatives(free.size());
  std::vector<double> moved = theta;
  for (size_t i = 0; i < free.size(); ++i) {
    // A cell edge of 5.43 moves by 5.43e-6, a zero point of 0 by 1e-8.
    const double h = term_step(theta[free[i]]);
    moved[free[i]] = theta[free[i]] + h;
    // The whole peak is computed anew, so a cell term carries its effect on d into position,
    // widths and Lorentz factor together.
    const PeakShape p = peak_shape(model, moved, hkl);
    // Put back from θ and not by subtracting h, so that no rounding error is left for the next
    // term.
    moved[free[i]] = theta[free[i]];
    const Quantities q = quantities(p);
    // When the step takes the peak out of existence its quantities mean nothing, and the
    // derivative is set to 0 instead of to a huge jump.
    for (size_t m = 0; m < quantity_count; ++m) derivatives[i][m] = p.exists ? (q[m] - base[m]) / h : 0.0;
  }
  return derivatives;
}

// Tells whether some free term moves this quantity for the reflection at hand; the Jacobian code
// uses it to avoid evaluating displaced profiles that would be multiplied by 0.
bool any_nonzero(const std::vector<Quantities>& derivatives, Quantity q) {
  return std::any_of(derivatives.begin(), derivatives.end(), [&](const Quantities& d) { return d[q] != 0.0; });
}

// Adds scale · Σ_m ∂value/∂q_m · ∂q_m/∂θ_i into one row of the Jacobian.
void add_to_row(const Quantities& dv, const std::vector<Quantities>& dq, double scale, double* row) {
  for (size_t i = 0; i < dq.size(); ++i) {
    double sum = 0.0;
    for (size_t m = 0; m < quantity_count; ++m) sum += dv[m] * dq[i][m];
    // Added, not assigned: overlapping peaks and the members of a group contribute to the same
    // row.
    row[i] += scale * sum;
  }
}

// The line of axial-divergence nodes at a point, with the derivatives of the pseudo-Voigt.
PseudoVoigtDerivatives line_derivatives(double x, double centre, const AxialNodes& nodes, double width, double mixing) {
  // Offsets and weights of the nodes are held fixed, so the value and its three derivatives are
  // the same weighted sum over the nodes.
  PseudoVoigtDerivatives sum;
  for (size_t k = 0; k < nodes.offset.size(); ++k) {
    const PseudoVoigtDerivatives v = pseudo_voigt_with_derivatives(x - centre - nodes.offset[k], width, mixing);
    const double w = nodes.weight[k];
    sum.value += w * v.value;
    sum.d_centre += w * v.d_centre;
    sum.d_fwhm += w * v.d_fwhm;
    sum.d_eta += w * v.d_eta;
  }
  return sum;
}

// Adds one reflection's part of the Jacobian. Centre, width and mixing have analytic derivatives;
// the axial ratios change the nodes themselves and are differenced. The intensity ratio of the two
// lines is not among the quantities and counts as constant.
void add_cw_jacobian(const ModelData& data, const PeakShape& peak, const std::vector<Quantities>& dq, double scale,
                     std::vector<double>& jacobian) {
  const CwLineProfile profile = line_profile(peak);
  const auto [low, high] = cw_reach(peak, profile);
  const auto [first, end] = point_span(data.x, low, high);
  // The axial-divergence ratios by differences of the whole profile.
  const bool axial = any_nonzero(dq, s_over_l) || any_nonzero(dq, h_over_l);
  // The floor keeps the step above zero: a ratio of 0.02 is moved by 2e-6, a ratio of 0 by 1e-7.
  const double hs = 1e-4 * std::max(peak.s_over_l, 1e-3), hh = 1e-4 * std::max(peak.h_over_l, 1e-3);
  CwLineProfile s_profile, h_profile;
  // Built once per peak, ahead of the loop over the points. Each moves one ratio and holds the
  // other; where H/L is tied to S/L, the link enters through dq, in which both then change.
  if (axial) {
    s_profile = cw_line_profile(peak.cw, peak.s_over_l + hs, peak.h_over_l);
    h_profile = cw_line_profile(peak.cw, peak.s_over_l, peak.h_over_l + hh);
  }
  const double r = profile.ratio2, l = profile.lorentz;
  for (size_t p = first; p < end; ++p) {
    const double x = data.x[p];
    const PseudoVoigtDerivatives one = line_derivatives(x, profile.two_theta1, profile.nodes1, profile.fwhm, profile.eta);
    PseudoVoigtDerivatives two;
    // Without a second line r is 0, which removes the terms of two below.
    if (r > 0.0) two = line_derivatives(x, profile.two_theta2, profile.nodes2, profile.fwhm, profile.eta);
    Quantities dv{};
    dv[position] = l * one.d_centre;
    dv[position2] = l * r * two.d_centre;
    dv[fwhm] = l * (one.d_fwhm + r * two.d_fwhm);
    dv[eta] = l * (one.d_eta + r * two.d_eta);
    // The Lorentz factor multiplies the whole profile, so its derivative is the profile without
    // that factor.
    dv[lorentz] = one.value + r * two.value;
    if (axial) {
      // The undisplaced value is put together from the lines already evaluated, which spares a
      // third profile at every point.
      const double value = l * (one.value + r * two.value);
      dv[s_over_l] = (cw_profile_at(x, s_profile) - value) / hs;
      dv[h_over_l] = (cw_profile_at(x, h_profile) - value) / hh;
    }
    // Rows have one entry per free term: with 3 free terms, point 10 starts at element 30.
    add_to_row(dv, dq, scale, jacobian.data() + p * dq.size());
  }
}

// The time-of-flight counterpart: position through the slope of the profile, the two rates and two
// widths through displaced copies of the peak prepared before the loop.
void add_tof_jacobian(const ModelData& data, const PeakShape& peak, const std::vector<Quantities>& dq, double scale,
                      std::vector<double>& jacobian) {
  const auto [low, high] = tof_reach(peak);
  const auto [first, end] = point_span(data.x, low, high);
  // The rates and widths by differences of the profile, where any free term moves them.
  const Quantity widths[] = {alpha, beta, sigma2, gamma};
  struct Moved {
    bool used;
    double step;
    BackToBackPeak peak;
  };
  std::array<Moved, 4> moved{};
  for (size_t w = 0; w < 4; ++w) {
    moved[w].used = any_nonzero(dq, widths[w]);
    BackToBackPeak t = peak.tof;
    // Points into the local copy, so that one member is displaced and the other three stay. The
    // order must be that of widths above, because w indexes both.
    double* value = w == 0 ? &t.alpha : w == 1 ? &t.beta : w == 2 ? &t.sigma2 : &t.gamma;
    // Gamma may well be 0, and its floor then gives a step of 1e-7. The floor for the others only
    // prevents a division by zero.
    moved[w].step = 1e-5 * std::max(*value, w == 3 ? 1e-2 : 1e-12);
    *value += moved[w].step;
    moved[w].peak = t;
  }
  for (size_t p = first; p < end; ++p) {
    const double delta = data.x[p] - peak.position;
    const double value = back_to_back_profile(peak.tof, delta);
    // The entry for fwhm stays 0: that width is an estimate made from the rates and widths, whose
    // effect is already counted below.
    Quantities dv{};
    // delta is x minus the position, so a peak moving up lowers delta, hence the minus sign.
    dv[position] = -peak.lorentz * back_to_back_slope(peak.tof, delta);
    dv[lorentz] = value;
    for (size_t w = 0; w < 4; ++w)
      if (moved[w].used)
        dv[widths[w]] = peak.lorentz * (back_to_back_profile(moved[w].peak, delta) - value) / moved[w].step;
    add_to_row(dv, dq, scale, jacobian.data() + p * dq.size());
  }
}

}  // namespace

const char* shape_term_name(ShapeTerm t) { return term_names[static_cast<size_t>(t)].name; }

// Must agree with metric_cell: a term is independent when the metric reads it from θ. Freeing b in
// a tetragonal cell, for example, would change no peak and give a column of zeros in the Jacobian.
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

// Gives one parameter per term in enum order, filled from the instrument and the cell. None is
// marked free here; that is left to the caller.
std::vector<ShapeParameter> initial_shape_parameters(const InstrumentParameters& instrument, const UnitCell& cell) {
  std::vector<ShapeParameter> parameters(shape_term_count);
  for (size_t i = 0; i < shape_term_count; ++i) parameters[i].name = term_names[i].name;
  const CwProfile& cw = instrument.cw_profile;
  const TofProfile& tof = instrument.tof_profile;
  const std::pair<ShapeTerm, double> values[] = {
      {ShapeTerm::a, cell.a},                 {ShapeTerm::b, cell.b},             {ShapeTerm::c, cell.c},
      {ShapeTerm::alpha, cell.alpha},         {ShapeTerm::beta, cell.beta},       {ShapeTerm::gamma, cell.gamma},
      {ShapeTerm::zero, instrument.cw.zero},  {ShapeTerm::shft, cw.shft},         {ShapeTerm::trns, cw.trns},
      {ShapeTerm::gu, cw.gu},                 {ShapeTerm::gv, cw.gv},             {ShapeTerm::gw, cw.gw},
      {ShapeTerm::gp, cw.gp},                 {ShapeTerm::lx, cw.lx},             {ShapeTerm::ly, cw.ly},
      {ShapeTerm::lz, cw.lz},                 {ShapeTerm::s_over_l, cw.s_over_l}, {ShapeTerm::h_over_l, cw.h_over_l},
      {ShapeTerm::difc, instrument.tof.difc}, {ShapeTerm::difa, instrument.tof.difa},
      {ShapeTerm::difb, instrument.tof.difb}, {ShapeTerm::tof_zero, instrument.tof.zero},
      {ShapeTerm::alpha0, tof.alpha0},        {ShapeTerm::alpha1, tof.alpha1},    {ShapeTerm::beta0, tof.beta0},
      {ShapeTerm::beta1, tof.beta1},          {ShapeTerm::beta_q, tof.beta_q},    {ShapeTerm::sig0, tof.sig0},
      {ShapeTerm::sig1, tof.sig1},            {ShapeTerm::sig2, tof.sig2},        {ShapeTerm::sig_q, tof.sig_q},
      {ShapeTerm::gam0, tof.gamma0},          {ShapeTerm::gam1, tof.gamma1},      {ShapeTerm::gam2, tof.gamma2},
  };
  // Placed by enumerator, so the order of the list above does not matter.
  for (const auto& [t, value] : values) parameters[static_cast<size_t>(t)].value = value;
  // Lengths, axial ratios and these rate coefficients cannot go below zero. The other terms keep
  // infinite bounds, as a zero point or GV may rightly be negative.
  for (ShapeTerm t : {ShapeTerm::a, ShapeTerm::b, ShapeTerm::c, ShapeTerm::s_over_l, ShapeTerm::h_over_l,
                      ShapeTerm::alpha0, ShapeTerm::alpha1, ShapeTerm::beta0, ShapeTerm::beta1})
    parameters[static_cast<size_t>(t)].lower = 0.0;
  return parameters;
}

// Terms that the metric fixes are not read, so their entries in θ may be out of date: a tetragonal
// cell takes b from a, and a hexagonal one has gamma 120 whatever θ holds.
UnitCell metric_cell(CellMetric metric, const std::vector<double>& theta) {
  const double a = term(theta, ShapeTerm::a), b = term(theta, ShapeTerm::b), c = term(theta, ShapeTerm::c);
  const double alpha = term(theta, ShapeTerm::alpha), beta = term(theta, ShapeTerm::beta);
  const double gamma = term(theta, ShapeTerm::gamma);
  switch (metric) {
    case CellMetric::cubic:
      return {a, a, a, 90.0, 90.0, 90.0};
    case CellMetric::tetragonal:
      return {a, a, c, 90.0, 90.0, 90.0};
    case CellMetric::hexagonal:
      return {a, a, c, 90.0, 90.0, 120.0};
    case CellMetric::orthorhombic:
      return {a, b, c, 90.0, 90.0, 90.0};
    case CellMetric::monoclinic_a:
      return {a, b, c, alpha, 90.0, 90.0};
    case CellMetric::monoclinic_b:
      return {a, b, c, 90.0, beta, 90.0};
    case CellMetric::monoclinic_c:
      return {a, b, c, 90.0, 90.0, gamma};
  }
  return {a, b, c, alpha, beta, gamma};
}

// Returns the complaint as text and leaves the decision to the caller. peak_shape does not test
// for this profile type, so the question has to be put before the model is used.
std::string model_problem(const PatternModel& model) {
  if (model.instrument.family == ProfileFamily::tof_ikeda_carpenter)
    return "the time-of-flight profile type 2 (Ikeda-Carpenter) is not modelled: use a profile set of type 1 or 3";
  return "";
}

PeakShape peak_shape(const PatternModel& model, const std::vector<double>& theta, const Hkl& hkl) {
  const double d = d_spacing(metric_cell(model.metric, theta), hkl);
  // Catches a zero, negative, infinite or NaN spacing before it reaches the peak formulas.
  if (!(d > 0.0 && std::isfinite(d))) return PeakShape{};
  return is_time_of_flight(model.instrument) ? tof_peak_shape(model, theta, d) : cw_peak_shape(model, theta, d);
}

// Builds the axial nodes again at each call, which suits single values; the columns callback
// builds them once per peak instead.
double peak_profile(const PatternModel& model, const PeakShape& peak, double x) {
  if (!peak.exists) return 0.0;
  if (is_time_of_flight(model.instrument)) return tof_value(peak, x);
  return cw_profile_at(x, line_profile(peak));
}

// Expects a peak that exists: unlike peak_profile it does not test this.
std::pair<double, double> peak_reach(const PatternModel& model, const PeakShape& peak) {
  if (is_time_of_flight(model.instrument)) return tof_reach(peak);
  return cw_reach(peak, line_profile(peak));
}

ShapeModel pattern_shape_model(const PatternModel& model, const PeakGroups& groups, const std::vector<double>& x) {
  // The three callbacks hold this copy jointly, so they stay valid after the caller's model,
  // groups and x are gone, and later changes to those do not reach them.
  const auto data = std::make_shared<const ModelData>(ModelData{model, groups, x});
  ShapeModel shape;
  shape.optional = groups.optional;
  shape.columns = [data](const std::vector<double>& theta, std::vector<ProfileColumn>& columns) {
    const bool tof = is_time_of_flight(data->model.instrument);
    // Clears what an earlier θ left. A group whose peaks miss every point keeps an empty column.
    columns.assign(data->groups.members.size(), ProfileColumn{});
    for (size_t g = 0; g < columns.size(); ++g) {
      const std::vector<size_t>& members = data->groups.members[g];
      // The members share the group's intensity equally, so that one number stands for their sum:
      // four members get a quarter each.
      const double share = 1.0 / static_cast<double>(members.size());
      ProfileColumn& column = columns[g];
      for (size_t m : members) {
        const PeakShape peak = peak_shape(data->model, theta, data->groups.reflections[m]);
        if (!peak.exists) continue;
        const CwLineProfile profile = tof ? CwLineProfile{} : line_profile(peak);
        const auto [low, high] = tof ? tof_reach(peak) : cw_reach(peak, profile);
        const auto [first, end] = point_span(data->x, low, high);
        if (first >= end) continue;
        // Widen the column to hold this member.
        if (column.values.empty()) {
          column.first = first;
          column.values.assign(end - first, 0.0);
        } else if (first < column.first || end > column.end()) {
          // Both ends are compared, since a member may stick out on both sides. A column over
          // points 100 to 149 joined by a member over 90 to 119 becomes 90 to 149, its old values
          // shifted by 10. Points between separate members stay 0.
          const size_t new_first = std::min(first, column.first), new_end = std::max(end, column.end());
          std::vector<double> widened(new_end - new_first, 0.0);
          std::copy(column.values.begin(), column.values.end(), widened.begin() + static_cast<long>(column.first - new_first));
          column.values = std::move(widened);
          // Changed only after the copy, which needs the old start to find the shift.
          column.first = new_first;
        }
        for (size_t p = first; p < end; ++p)
          column.values[p - column.first] +=
              share * (tof ? tof_value(peak, data->x[p]) : cw_profile_at(data->x[p], profile));
      }
    }
  };
  shape.jacobian = [data](const std::vector<double>& theta, const std::vector<size_t>& free,
                          const std::vector<double>& intensity, std::vector<double>& jacobian) {
    const bool tof = is_time_of_flight(data->model.instrument);
    // Zeroed first because the helpers add to it.
    jacobian.assign(data->x.size() * free.size(), 0.0);
    for (size_t g = 0; g < data->groups.members.size(); ++g) {
      const std::vector<size_t>& members = data->groups.members[g];
      // The same equal share as in the columns, times the intensity: the derivative is of the
      // pattern, not of the unit profile.
      const double scale = intensity[g] / static_cast<double>(members.size());
      for (size_t m : members) {
        const Hkl& hkl = data->groups.reflections[m];
        const PeakShape peak = peak_shape(data->model, theta, hkl);
        if (!peak.exists) continue;
        // Costs one more peak evaluation per free term, but none per point, which is why the
        // derivatives go through the quantities.
        const std::vector<Quantities> dq = quantity_derivatives(data->model, theta, free, hkl, peak);
        if (tof)
          add_tof_jacobian(*data, peak, dq, scale, jacobian);
        else
          add_cw_jacobian(*data, peak, dq, scale, jacobian);
      }
    }
  };
  // Lists at most four reflections, so a large group does not flood a message: six members end in
  // a comma and "and 2 more".
  shape.name = [data](size_t g) {
    std::string text = "intensity of";
    const std::vector<size_t>& members = data->groups.members[g];
    for (size_t k = 0; k < members.size() && k < 4; ++k) {
      for (int i : data->groups.reflections[members[k]]) text.append(" ").append(std::to_string(i));
      if (k + 1 < members.size()) text.append(",");
    }
    if (members.size() > 4) text.append(" and ").append(std::to_string(members.size() - 4)).append(" more");
    // Groups may come without positions; the place is then left out of the name.
    if (g < data->groups.position.size()) {
      char where[64];
      std::snprintf(where, sizeof where, is_time_of_flight(data->model.instrument) ? " at %.1f microseconds" : " at 2theta %.3f degrees",
                    data->groups.position[g]);
      text.append(where);
    }
    return text;
  };
  return shape;
}

// Both limits are inclusive and the end is one past the last point: for x = 10, 20, 30, 40, limits
// of 15 and 30 give {1, 3}.
std::pair<size_t, size_t> point_span(const std::vector<double>& x, double low, double high) {
  const size_t first = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), low) - x.begin());
  const size_t end = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), high) - x.begin());
  // Crossed limits give an empty span: 30 and 10 on the same x would give {2, 1}, and end − first
  // would wrap round as an unsigned number; the maximum makes it {2, 2}.
  return {first, std::max(first, end)};
}

}  // namespace powder
