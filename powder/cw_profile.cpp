/*
 * Builds a reflection's profile once and then evaluates it at many abscissae. cw_line_profile
 * converts the peak to degrees and computes the axial-divergence nodes of each line; cw_profile_at
 * sums one shifted, weighted pseudo-Voigt per node, and cw_profile_reach bounds the range from the
 * same nodes. A ratio2 above 0 is the test for a second line throughout.
 */
#include "powder/cw_profile.h"

#include <algorithm>
#include <cmath>

#include "powder/pseudo_voigt.h"

namespace powder {

namespace {

// The largest offset of a line's nodes from its Bragg angle, below and above.
std::pair<double, double> node_span(const AxialNodes& nodes) {
  // minmax_element returns the end iterator for an empty range, which must not be dereferenced.
  if (nodes.offset.empty()) return {0.0, 0.0};
  auto [lo, hi] = std::minmax_element(nodes.offset.begin(), nodes.offset.end());
  return {*lo, *hi};
}

double line_at(double x, double centre, const AxialNodes& nodes, double fwhm, double eta) {
  double sum = 0.0;
  for (size_t k = 0; k < nodes.offset.size(); ++k)
    sum += nodes.weight[k] * pseudo_voigt(x - centre - nodes.offset[k], fwhm, eta);
  return sum;
}

}  // namespace

CwLineProfile cw_line_profile(const CwPeak& peak, double s_over_l, double h_over_l) {
  CwLineProfile profile;
  profile.two_theta1 = peak.two_theta1;
  profile.two_theta2 = peak.ratio2 > 0.0 ? peak.two_theta2 : 0.0;
  profile.ratio2 = peak.ratio2;
  profile.fwhm = peak.fwhm / 100.0;
  // Both widths are still in centidegrees here; they must share a unit, so the converted
  // profile.fwhm cannot stand in for the second.
  profile.eta = pseudo_voigt_eta(peak.fwhm_lorentz, peak.fwhm);
  profile.lorentz = peak.lorentz;
  profile.nodes1 = axial_divergence_nodes(profile.two_theta1, profile.fwhm, s_over_l, h_over_l);
  if (profile.ratio2 > 0.0)
    profile.nodes2 = axial_divergence_nodes(profile.two_theta2, profile.fwhm, s_over_l, h_over_l);
  return profile;
}

double cw_profile_at(double x, const CwLineProfile& p) {
  double y = line_at(x, p.two_theta1, p.nodes1, p.fwhm, p.eta);
  if (p.ratio2 > 0.0) y += p.ratio2 * line_at(x, p.two_theta2, p.nodes2, p.fwhm, p.eta);
  return p.lorentz * y;
}

std::pair<double, double> cw_profile_reach(const CwLineProfile& p, double reach) {
  auto [lo1, hi1] = node_span(p.nodes1);
  double lo = p.two_theta1 + lo1, hi = p.two_theta1 + hi1;
  if (p.ratio2 > 0.0) {
    auto [lo2, hi2] = node_span(p.nodes2);
    lo = std::min(lo, p.two_theta2 + lo2);
    hi = std::max(hi, p.two_theta2 + hi2);
  }
  // With one line at 30°, nodes from −0.2 to 0, fwhm 0.1 and reach 10, the range is 28.8 to 31.
  return {lo - reach * p.fwhm, hi + reach * p.fwhm};
}

double axial_ratio_of_asym(double asym) {
  constexpr double pi = 3.14159265358979323846;
  // asym = 2 gives about 0.0132; put back into the displacement law at 45° that is 0.00035
  // radians, or 0.02°.
  return asym > 0.0 ? std::sqrt(asym * pi / 36000.0) : 0.0;
}

}  // namespace powder
