#include "instrument_presets.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
struct RadiationName {
  Radiation radiation;
  const char* name;
  const char* code;
};
constexpr RadiationName names[] = {{Radiation::tof_neutron, "tof", "PNT"},
                                   {Radiation::lab_xray, "lab-xray", "PXC"},
                                   {Radiation::synchrotron_xray, "synchrotron", "PXC"},
                                   {Radiation::cw_neutron, "cw-neutron", "PNC"}};

// The setup's fields: λ1, λ2, KRATIO, ZERO (centidegrees), POLA, IPOLA.
//
// Cu Kα1/Kα2 (λ 1.5405/1.5443 Å, Kα2/Kα1 0.5), unpolarised tube (POLA 0.5). Widths,
// asym and shft of a lead sulphate refinement (type 2, 18 terms).
const CwInstrument lab{powder::Radiation::cw_xray, {1.5405, 1.5443, 0.5, -3.5, 0.5, 0}};
const std::vector<double> lab_type2{2.0, -2.0, 5.0, 1.22031, 15.3751, 0.0, 4.95499, 0.666618, 0.0,
                                    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
// One wavelength of 0.413529 Å, polarisation 0.99; widths and S/L = H/L of a jadarite
// refinement (type 3, 19 terms; its anisotropic stec and ptec are left out).
const CwInstrument synchrotron{powder::Radiation::cw_xray, {0.413529, 0.0, 0.0, 0.35, 0.99, 0}};
const std::vector<double> synchrotron_type3{1.163, -0.126, 0.063, 0.0, 0.0599917, 6.56576, 0.0011, 0.0011, 0.0, 0.0,
                                            0.0,   0.0,    0.0,   0.0, 0.0,       0.0,     0.0,    0.0,    0.0};
// One wavelength of 1.909 Å; Gaussian widths and asym of a lead sulphate refinement
// (type 2 with the 12 terms of an older file). Its KRATIO field holds 0.5, as the
// refinement's file has it, though there is no second line to take it.
const CwInstrument neutron{powder::Radiation::cw_neutron, {1.909, 0.0, 0.5, -2.04189, 0.0, 0}};
const std::vector<double> neutron_type2{232.295, -659.301, 754.334, 0.0, 0.0, 0.0, 29.4778, 0.0, 0.0, 0.0, 0.0, 0.0};

// A converted term to the six significant digits the profile records hold, so that the
// experiment file holds exactly what is simulated.
double six_digits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5e", value);
  return std::strtod(text, nullptr);
}

// Profile set 1 of the histogram.
powder::GsasProfileSet profile_set(int type, std::vector<double> terms, double cutoff) {
  return {.number = 1, .type = type, .cutoff = cutoff, .terms = std::move(terms)};
}

// Type 3 from type 2: the same widths and shifts, S/L = H/L from asym.
std::vector<double> type3_of_type2(const std::vector<double>& t) {
  const double axial = six_digits(powder::axial_ratio_of_asym(t[6]));
  std::vector<double> out(19, 0.0);
  out[0] = t[0], out[1] = t[1], out[2] = t[2], out[3] = t.size() > 8 ? t[8] : 0.0;  // GU GV GW GP
  out[4] = t[3], out[5] = t[4];                                                     // LX LY
  out[6] = out[7] = axial;                                                          // S/L H/L
  out[8] = t[5], out[9] = t[7];                                                     // trns shft
  return out;
}

// Type 2 from type 3: asym whose reading gives the mean of S/L and H/L.
std::vector<double> type2_of_type3(const std::vector<double>& t) {
  const double axial = 0.5 * (t[6] + t[7]);
  std::vector<double> out(18, 0.0);
  out[0] = t[0], out[1] = t[1], out[2] = t[2], out[8] = t[3];  // GU GV GW GP
  out[3] = t[4], out[4] = t[5];                                // LX LY
  out[5] = t[8], out[7] = t[9];                                // trns shft
  out[6] = six_digits(axial * axial * 36000.0 / 3.14159265358979323846);  // asym
  return out;
}
}  // namespace

const char* radiation_name(Radiation radiation) {
  for (const RadiationName& n : names)
    if (n.radiation == radiation) return n.name;
  return "";
}

bool parse_radiation(const std::string& name, Radiation& radiation) {
  for (const RadiationName& n : names)
    if (name == n.name) {
      radiation = n.radiation;
      return true;
    }
  return false;
}

const char* histogram_type_code(Radiation radiation) {
  for (const RadiationName& n : names)
    if (n.radiation == radiation) return n.code;
  return "";
}

bool cw_preset(Radiation radiation, int profile_type, CwSetup& setup, std::string& message) {
  if (radiation == Radiation::tof_neutron) {
    message = "time of flight has no constant-wavelength setup";
    return false;
  }
  if (profile_type != 2 && profile_type != 3) {
    message = "the simulator makes constant-wavelength profile types 2 and 3, not " + std::to_string(profile_type);
    return false;
  }
  const bool type2 = profile_type == 2;
  switch (radiation) {
    case Radiation::lab_xray:
      setup = {lab, profile_set(profile_type, type2 ? lab_type2 : type3_of_type2(lab_type2), 0.005), 3,
               "Cu Ka1/Ka2 X-ray"};
      break;
    case Radiation::synchrotron_xray:
      setup = {synchrotron,
               profile_set(profile_type, type2 ? type2_of_type3(synchrotron_type3) : synchrotron_type3, 0.001),
               0,
               "synchrotron X-ray 0.41353 A"};
      break;
    default:
      setup = {neutron, profile_set(profile_type, type2 ? neutron_type2 : type3_of_type2(neutron_type2), 0.01), 0,
               "neutron 1.909 A"};
      break;
  }
  return true;
}
