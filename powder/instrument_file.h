#pragma once
// The instrument parameters of one bank of a diffractometer, in one record whatever
// file they came from, and the reader that chooses the right reader for a file.
//
// Which reader: the content decides. A file is a GSAS instrument parameter file
// (.prm, .iparm, .ins) when one of its first 20 lines starts with "INS " (the GSAS
// record key); otherwise it is read as a .instprm file of Name:value lines
// (powder/instprm_file.h), which refuses a file without such lines.
//
// Units are those GSAS keeps, so that the profile code sees one set of names and
// units: constant-wavelength zero and widths in centidegrees 2θ (σ² in centidegrees
// squared), time of flight in microseconds and ångström. A .instprm file stores its
// 2θ zero in degrees; it is multiplied by 100 on reading. Its U, V, W, X, Y are in the
// same centidegree units as GSAS's GU, GV, GW, LX, LY and are taken as they are.
//
// Every failure is a powder::InputError naming the file, the line, what was found and
// what was expected.

#include <string>
#include <string_view>
#include <vector>

#include "powder/pattern_file.h"

namespace powder {

enum class Radiation { cw_xray, cw_neutron, tof_neutron };

// The abscissa of the patterns this radiation gives: degrees 2θ or microseconds.
Abscissa abscissa_of(Radiation radiation);

// "constant-wavelength X-ray", "constant-wavelength neutron", "time-of-flight neutron".
const char* radiation_name(Radiation radiation);

// The radiation of a GSAS histogram-type code: PXC, PNC or PNT; what follows the three
// letters (the status flag R of "PXCR") is passed over. False for any other code
// (energy-dispersive PXE, single crystal, ...).
bool radiation_of_code(std::string_view code, Radiation& radiation);

enum class InstrumentFormat { gsas_prm, instprm };

// Every number the readers take is at most max_magnitude in size, or the read stops: no
// instrument parameter comes near it, and beyond it the arithmetic of the profile can
// overflow (a .instprm zero of 1e307 degrees would be infinite in centidegrees).
struct InstrumentLimits {
  static constexpr double max_magnitude = 1.0e30;
};

// Constant wavelength: a Bragg peak of spacing d stands at
// 2θ = 2·asin(λ/2d) + zero/100 degrees, for λ1 and, when lambda2 is not 0, again for
// λ2 with lambda2_ratio times the intensity.
struct ConstantWavelengthSetup {
  double lambda1 = 0.0;        // Å, above 0
  double lambda2 = 0.0;        // Å; 0 when the radiation has one line
  double lambda2_ratio = 0.0;  // I(λ2)/I(λ1); 0 when there is one line
  double zero = 0.0;           // centidegrees 2θ
  // X-ray polarisation (0 for neutrons): POLA and its form IPOLA. Form 0: the factor
  // POLA + (1 − POLA)·cos²2θ, POLA the polarised fraction (0.5 unpolarised tube, near
  // 1 at a synchrotron); form 1: (1 + POLA·cos²2θ)/(1 + POLA), POLA = cos²2θ of the
  // monochromator; form 2: data corrected before input; form 4: form 0 times sin 2θ
  // (image plate). A .instprm "Polariz." is the polarised fraction: form 0.
  double polarisation = 0.0;
  int polarisation_form = 0;
  double azimuth = 0.0;  // degrees, the .instprm "Azimuth" of the polarisation; 0 from GSAS files
};

// Time of flight: a Bragg peak of spacing d (Å) stands at
// t = difc·d + difa·d² + difb/d + zero microseconds.
struct TimeOfFlightSetup {
  double difc = 0.0;         // µs/Å, above 0
  double difa = 0.0;         // µs/Å²
  double difb = 0.0;         // µs·Å (.instprm "difB"; 0 from GSAS files)
  double zero = 0.0;         // µs
  double two_theta = 0.0;    // degrees, the bank's angle; negative on the far side of the beam
  double flight_path = 0.0;  // m, total (primary + secondary); 0 when the file does not say
};

// The peak shape the profile coefficients belong to.
enum class ProfileFamily {
  cw_gaussian,                    // GSAS constant-wavelength type 1: Gaussian, asymmetry `asym`
  cw_pseudo_voigt,                // type 2: Thompson–Cox–Hastings pseudo-Voigt, asymmetry `asym`
  cw_pseudo_voigt_axial,          // types 3 to 5 and .instprm: the same with Finger–Cox–Jephcoat axial divergence
  tof_exponentials_gaussian,      // GSAS time-of-flight type 1: back-to-back exponentials ⊗ Gaussian
  tof_ikeda_carpenter,            // type 2: σ² and γ below; its moderator terms only in the raw set
  tof_exponentials_pseudo_voigt,  // types 3 to 5 and .instprm: back-to-back exponentials ⊗ pseudo-Voigt
};

// Constant-wavelength widths at θ (half the peak's 2θ), isotropic part:
//   σ² = gu·tan²θ + gv·tanθ + gw + gp/cos²θ   (centidegrees²), FWHM_G = √(8 ln2 σ²)
//   γ  = lx/cosθ + ly·tanθ + lz               (centidegrees, the Lorentzian FWHM)
struct CwProfile {
  double gu = 0.0, gv = 0.0, gw = 0.0, gp = 0.0;
  double lx = 0.0, ly = 0.0, lz = 0.0;
  double s_over_l = 0.0, h_over_l = 0.0;  // axial divergence (sample and detector half-heights over the radius)
  double asym = 0.0;                      // types 1 and 2: the asymmetry term
  double shft = 0.0, trns = 0.0;          // sample displacement and transparency, centidegrees
};

// Time-of-flight widths at spacing d (Å), isotropic part:
//   α  = alpha0 + alpha1/d                      (1/µs, rise)
//   β  = beta0 + beta1/d⁴ + beta_q/d²           (1/µs, decay)
//   σ² = sig0 + sig1·d² + sig2·d⁴ + sig_q·d     (µs²)
//   γ  = gamma0 + gamma1·d + gamma2·d²          (µs, Lorentzian FWHM)
struct TofProfile {
  double alpha0 = 0.0, alpha1 = 0.0;
  double beta0 = 0.0, beta1 = 0.0, beta_q = 0.0;
  double sig0 = 0.0, sig1 = 0.0, sig2 = 0.0, sig_q = 0.0;
  double gamma0 = 0.0, gamma1 = 0.0, gamma2 = 0.0;
};

// One GSAS profile set "PRCFn" as the file holds it.
struct GsasProfileSet {
  int number = 0;             // n
  long line = 0;              // of its header record, for messages
  int type = 0;               // the GSAS profile type
  double cutoff = 0.0;        // tails below this fraction of the peak maximum are left out
  std::vector<double> terms;  // the announced number of terms, in file order
};

struct InstrumentParameters {
  std::string source;  // the file
  InstrumentFormat format = InstrumentFormat::gsas_prm;
  int bank = 1;
  Radiation radiation = Radiation::cw_xray;
  std::string type_code;       // as the file writes it: "PXCR", "PNTR", "PXC", ...
  ConstantWavelengthSetup cw;  // constant wavelength only
  TimeOfFlightSetup tof;       // time of flight only
  // The profile, converted from the set `profile_set` (0 for a .instprm file, which has
  // no sets); only the part of the radiation's method is set.
  ProfileFamily family = ProfileFamily::cw_pseudo_voigt_axial;
  CwProfile cw_profile;
  TofProfile tof_profile;
  int profile_set = 0;
  // Every GSAS profile set of the bank, by ascending number; empty for .instprm.
  std::vector<GsasProfileSet> gsas_profiles;
};

inline bool is_time_of_flight(const InstrumentParameters& instrument) {
  return instrument.radiation == Radiation::tof_neutron;
}

// Reads bank `bank` of the file. Of several GSAS profile sets the first (the lowest
// number) is converted, and a program should take it unless the user names another:
// it is the set a file lists first, and the sets of one bank describe the same
// instrument (inst_d1a.prm holds its widths as a Gaussian type 1 and again as a type 2
// whose Lorentzian terms are 0).
InstrumentParameters read_instrument_file(const std::string& path, int bank = 1);

// Converts another of the bank's GSAS profile sets into the record's profile. An
// InputError when the bank has no set of that number.
void use_profile_set(InstrumentParameters& instrument, int set_number);

}  // namespace powder
