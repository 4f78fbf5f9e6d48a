/*
 * Turns a kept reflection's position, width, second line and shape into one record, which is then
 * sampled point by point or asked for its window. The back-to-back family goes to its own
 * functions in the powder library, while the other families share the constant-wavelength ones.
 * Building and sampling check none of the numbers, so usable_shape has to pass first.
 */
#include "extract/real_profiles.h"

#include <cmath>

#include "powder/axial_divergence.h"
#include "powder/pseudo_voigt.h"
#include "support/abscissa_units.h"

namespace {

// The axial nodes of a constant-wavelength line at abscissa position, whose widths the
// powder library takes in degrees, with their offsets put on the abscissa.
powder::AxialNodes nodes_on_abscissa(double position, double fwhm, const PeakShape& shape) {
  powder::AxialNodes nodes = powder::axial_divergence_nodes(position / abscissa_per_degree, fwhm / abscissa_per_degree,
                                                            shape.s_over_l, shape.h_over_l);
  // Only the offsets are lengths on the abscissa and need scaling back: at 100 units per degree,
  // an offset of -0.02 becomes -2.
  for (double& offset : nodes.offset) offset *= abscissa_per_degree;
  return nodes;
}

}  // namespace

RealProfile real_profile(const ReflectionContainer& r, int32_t k) {
  RealProfile p;
  const PeakShape shape = shape_of(r, k);
  p.family = shape.family;
  p.position = r.position[k];
  // This family leaves lines at its defaults, so the functions below must test the family before
  // they read it.
  if (p.family == PeakShapeFamily::tof_back_to_back) {
    p.exponentials = shape.exponentials;
    return p;
  }
  powder::CwLineProfile& lines = p.lines;
  lines.two_theta1 = r.position[k];
  lines.fwhm = r.fwhm[k];
  lines.eta = p.family == PeakShapeFamily::gaussian ? 0.0 : shape.eta;
  // The Lorentz factor already belongs to the peak area that multiplies this profile; any value
  // but 1 would count it twice.
  lines.lorentz = 1.0;
  const bool axial = p.family == PeakShapeFamily::cw_pseudo_voigt;
  const powder::AxialNodes symmetric{{0.0}, {1.0}};
  lines.nodes1 = axial ? nodes_on_abscissa(lines.two_theta1, lines.fwhm, shape) : symmetric;
  if (has_second_line(r, k)) {
    lines.two_theta2 = r.position2[k];
    lines.ratio2 = r.ratio2[k];
    lines.nodes2 = axial ? nodes_on_abscissa(lines.two_theta2, lines.fwhm, shape) : symmetric;
  }
  return p;
}

bool usable_shape(float fwhm, const PeakShape& s) {
  // A NaN fails the comparison and an infinity fails isfinite, so both lambdas reject either.
  const auto positive = [](double v) { return v > 0.0 && std::isfinite(v); };
  const auto at_least_zero = [](double v) { return v >= 0.0 && std::isfinite(v); };
  const bool fraction = at_least_zero(s.eta) && s.eta <= 1.0;
  if (!positive(fwhm)) return false;
  switch (s.family) {
    case PeakShapeFamily::gaussian:
      return true;
    case PeakShapeFamily::cw_pseudo_voigt:
      return fraction && at_least_zero(s.s_over_l) && at_least_zero(s.h_over_l);
    case PeakShapeFamily::tof_pseudo_voigt:
      return fraction;
    case PeakShapeFamily::tof_back_to_back: {
      const powder::BackToBackPeak& e = s.exponentials;
      return positive(e.alpha) && positive(e.beta) && positive(e.sigma2) && at_least_zero(e.gamma);
    }
  }
  return false;
}

double real_profile_at(const RealProfile& p, double x) {
  if (p.family == PeakShapeFamily::tof_back_to_back) return powder::back_to_back_profile(p.exponentials, x - p.position);
  return powder::cw_profile_at(x, p.lines);
}

ProfileWindow real_profile_window(const RealProfile& p) {
  if (p.family == PeakShapeFamily::tof_back_to_back) {
    const powder::BackToBackSpan span = powder::back_to_back_span(p.exponentials, window_height_fraction);
    return {p.position + span.low, p.position + span.high};
  }
  const double reach = powder::pseudo_voigt_reach(p.lines.fwhm, p.lines.eta, window_height_fraction);
  // The reach is passed on in units of the width: 12 at a width of 3 goes in as 4. A zero width
  // would divide by zero here.
  const auto [low, high] = powder::cw_profile_reach(p.lines, reach / p.lines.fwhm);
  return {low, high};
}
