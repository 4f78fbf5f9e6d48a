#pragma once
// The peak model of the chosen histogram, from its type, its instrument constants and
// its profile: constant-wavelength X-ray (PXC) and neutron (PNC) data with GSAS profile
// types 1 to 5, and time-of-flight neutron data (PNT) with types 1 to 5. Every other
// histogram is refused with a message naming it, before any side file is written.

#include <cstdint>
#include <string>
#include <vector>

#include "gsas/experiment_file.h"
#include "gsas/modelled_terms.h"
#include "gsas/reflection_peak.h"
#include "powder/cw_peak_shape.h"
#include "powder/tof_peak_shape.h"

enum class PeakFamily {
  tof_pseudo_voigt,     // time of flight, type 2: the pseudo-Voigt width of its σ² and γ terms
  tof_back_to_back,     // time of flight, types 1, 3, 4, 5: back-to-back exponentials
  constant_wavelength,  // types 1 to 5, with the Kα2 line where there is a second wavelength
};

// Stops the program, naming the histogram and what to do, unless the file has the
// histogram and it is a powder histogram of a radiation and method that are modelled.
void require_powder_histogram(const ExperimentInfo& info, int32_t histogram);

struct HistogramPeakModel {
  PeakFamily family = PeakFamily::tof_pseudo_voigt;
  int32_t profile_type = 0;
  powder::TofPeakModel tof;
  powder::TofExponentialModel back_to_back;
  powder::Radiation radiation = powder::Radiation::cw_xray;  // of the histogram's code
  powder::ConstantWavelengthSetup instrument;
  powder::CwProfile profile;
  // Constant wavelength: the axial divergence of the peaks (S/L and H/L of types 3 to
  // 5; type 2's asym read as S/L = H/L, powder/cw_profile.h; none for type 1).
  double s_over_l = 0.0, h_over_l = 0.0;
  // Terms of the profile that are not 0 and that the model leaves out (asymmetry,
  // anisotropic broadening, macro strain, ...), to be named on the console.
  std::vector<UnmodelledTerm> unmodelled;
  ProfileModel profiles = ProfileModel::real;  // the profiles the run samples
};

// The model of histogram `histogram` for the profiles the run samples, which decide
// whether the asymmetry terms are modelled or left out. Stops the program, with a
// message naming the histogram and the reason, when the file has no such histogram,
// when it is not a constant-wavelength or time-of-flight powder histogram in use
// (restraints, single crystal, energy dispersive, excluded with "*", no type at all),
// when its profile type is not 1 to 5, when its profile records are missing or short,
// when the X-ray polarisation form is not 0, 1 or 2, or when the wavelength is not
// positive.
HistogramPeakModel histogram_peak_model(const ExperimentInfo& info, int32_t histogram, ProfileModel profiles);

// The peak of a reflection of d-spacing d on the front end's abscissa.
ReflectionPeak model_peak(const HistogramPeakModel& model, float d);

// One console line naming the radiation, the profile type and the wavelengths or
// instrument constants (without the leading blank).
std::string peak_model_description(const HistogramPeakModel& model, const HistogramSettings& settings);

// For the real profiles, one console line saying what shape the peaks have (without
// the leading blank); empty for the Gaussian ones, whose console stays as it was.
std::string peak_profile_description(const HistogramPeakModel& model);
