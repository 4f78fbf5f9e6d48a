#pragma once
// The radiations the simulator makes refinements for, and for each constant-wavelength
// one a realistic instrument and profile of GSAS types 2 and 3. The coefficients are
// those of refinements of real data: Cu Kα lab X-ray from a lead sulphate refinement,
// synchrotron X-ray (0.41353 Å, polarisation 0.99) from a jadarite refinement at a
// high-resolution powder beamline, and constant-wavelength neutron (1.909 Å) from a
// lead sulphate refinement; the zero points are set off zero so that a reader that
// drops them is found out. Where the real refinement used the other type, its widths
// carry over and the asymmetry is converted by the reading of asym in cw_peak_model.h.

#include <string>

#include "cw_peak_model.h"

enum class Radiation { tof_neutron, lab_xray, synchrotron_xray, cw_neutron };

// "tof", "lab-xray", "synchrotron", "cw-neutron".
const char* radiation_name(Radiation radiation);
bool parse_radiation(const std::string& name, Radiation& radiation);

// The histogram-type code of the experiment file: "PNT", "PXC" or "PNC".
const char* histogram_type_code(Radiation radiation);

struct CwSetup {
  CwInstrument instrument;
  powder::GsasProfileSet profile;  // its type, terms and cutoff
  int irad = 0;             // X-ray tube code of "HST n IRAD" (3 = Cu; 0 other)
  const char* description;  // for the histogram name
};

// The setup of a constant-wavelength radiation with profile type 2 or 3; false with a
// message for time of flight or another type.
bool cw_preset(Radiation radiation, int profile_type, CwSetup& setup, std::string& message);
