/*
 * Checks profile terms and instrument constants against what the peak model covers, then builds
 * the line profile of a reflection. profile_terms prepares the terms that cw_peak needs for a
 * spacing. Both refuse a setting they cannot represent, and both write their result only after the
 * checks have passed, so a false return leaves the caller's terms or peak as they were.
 */
#include "cw_peak_model.h"

#include <cmath>

#include "powder/gsas_profile_terms.h"

namespace {
constexpr powder::ProfileMethod cw = powder::ProfileMethod::constant_wavelength;

// The terms of types 2 and 3 that the model takes; every other one (stec, ptec, sfec
// and the Lij) must be 0.
bool modelled(std::string_view name) {
  // Listing a name here only lifts the refusal of a nonzero value; it adds nothing to the peak
  // shape.
  for (std::string_view m : {"GU", "GV", "GW", "GP", "LX", "LY", "trns", "shft", "asym", "S/L", "H/L"})
    if (name == m) return true;
  return false;
}
}  // namespace

bool profile_terms(const powder::GsasProfileSet& profile, powder::CwProfile& terms, std::string& message) {
  if (profile.type != 2 && profile.type != 3) {
    message = "constant-wavelength profile type " + std::to_string(profile.type) + " is not modelled (only 2 and 3)";
    return false;
  }
  // The count is checked first because the loop below asks for a name by each term's number.
  const size_t full = powder::gsas_profile_terms(cw, profile.type).names.size();
  if (profile.terms.size() > full) {
    message = "profile type " + std::to_string(profile.type) + " has " + std::to_string(full) + " terms, not " +
              std::to_string(profile.terms.size());
    return false;
  }
  for (size_t i = 0; i < profile.terms.size(); ++i) {
    const std::string name = powder::gsas_term_name(cw, profile.type, static_cast<int>(i) + 1);
    if (profile.terms[i] != 0.0 && !modelled(name)) {
      message = "profile term " + name + " (term " + std::to_string(i + 1) + " of type " +
                std::to_string(profile.type) + ") is not modelled and must be 0";
      return false;
    }
  }
  terms = powder::cw_profile_of(profile);
  // Type 3 keeps the two ratios it carries as terms of its own.
  if (profile.type == 2) terms.s_over_l = terms.h_over_l = powder::axial_ratio_of_asym(terms.asym);
  return true;
}

bool cw_peak(double d, const CwInstrument& instrument, const powder::CwProfile& terms, powder::CwLineProfile& peak,
             std::string& message) {
  const powder::ConstantWavelengthSetup& setup = instrument.setup;
  if (instrument.radiation == powder::Radiation::cw_xray && setup.polarisation_form != 0) {
    message = "polarisation form IPOLA " + std::to_string(setup.polarisation_form) + " is not modelled (only 0)";
    return false;
  }
  // Bragg's law, sin θ = λ/(2d): λ = 1.54 with d = 1.54 gives 0.5, so 2θ = 60°, while d = 0.77
  // gives 1 and is refused.
  const double sine1 = setup.lambda1 / (2.0 * d);
  if (!(d > 0.0) || !(sine1 > 0.0) || !(sine1 < 1.0)) {
    message = "a reflection of d = " + std::to_string(d) + " Å lies beyond 180° at λ = " +
              std::to_string(setup.lambda1) + " Å";
    return false;
  }
  powder::CwPeak lines = powder::cw_peak(instrument.radiation, setup, terms, d);
  // The Bragg test above knows nothing of the zero and shift corrections, which can still move a
  // line out of range.
  if (!(lines.two_theta1 > 0.0) || !(lines.two_theta1 < 180.0)) {
    message = "a reflection of d = " + std::to_string(d) + " Å lies outside 0° to 180° once shifted";
    return false;
  }
  // Kα2 has the longer wavelength, so it can pass 180° while Kα1 still fits; the reflection is
  // then kept as a single line.
  if (!(lines.two_theta2 > 0.0 && lines.two_theta2 < 180.0)) lines.two_theta2 = lines.ratio2 = 0.0;
  if (!(lines.fwhm > 0.0)) {
    message = "the peak of d = " + std::to_string(d) + " Å has no width (σ² and γ are 0 there)";
    return false;
  }
  peak = powder::cw_line_profile(lines, terms.s_over_l, terms.h_over_l);
  return true;
}
