#pragma once
// The constant-wavelength peak model of the simulator: where a reflection's peak lies
// in 2θ, how wide it is, its shape, and its Lorentz-polarisation factor, from the
// instrument constants ("HST n ICONS") and the GSAS profile terms ("HAPp nPRCF") of
// profile types 2 and 3. Every convention is set here, in one place:
//
// * Angles: 2θ in degrees; ZERO, shft, trns, σ and γ in centidegrees, as GSAS stores
//   them. d comes from the cell.
// * Position: 2θ1 = 2·asin(λ1/2d) + ZERO/100 − shft·cos θ/100 + trns·sin 2θ/100, with
//   θ the Bragg angle asin(λ1/2d). The sign of the shft term is the one measured
//   peak tops of real patterns show (it puts them on the maxima of the counts).
// * Kα2: where λ2 ≠ 0, a second peak at 2·asin(λ2/2d) shifted by the same
//   ZERO/shft/trns amounts as Kα1, with Kα1's widths and Lorentz-polarisation factor
//   and KRATIO times its area. Where λ2/2d ≥ 1 there is no Kα2 peak.
// * Widths, at θ = half the Kα1 peak position: σ² = GU·tan²θ + GV·tan θ + GW +
//   GP/cos²θ (centideg², raised to 0 where negative) and γ = LX/cos θ + LY·tan θ
//   (centideg, raised to 0 where negative), with the term numbers of each type below.
//   FWHM_G = √(8 ln 2·σ²), FWHM_L = γ, combined into one full width Γ by the
//   Thompson–Cox–Hastings polynomial (Thompson, Cox & Hastings, J. Appl. Cryst. 20, 79,
//   1987); η = 1.36603 q − 0.47719 q² + 0.11116 q³ with q = FWHM_L/Γ.
// * Shape: the pseudo-Voigt η·Lorentzian + (1 − η)·Gaussian of full width Γ and unit
//   area, convolved with the axial-divergence function of Finger, Cox & Jephcoat
//   (J. Appl. Cryst. 27, 892, 1994) for the sample and detector half-heights S/L and
//   H/L. Type 3 gives S/L and H/L as its terms 7 and 8. Type 2 has one asymmetry term,
//   asym; it is taken as S/L = H/L = √(asym·π/36000), which makes asym (centidegrees)
//   the largest axial-divergence displacement of a peak at 2θ = 45°, the displacement
//   law being ((S + H)/L)²/(2 tan 2θ) radians. That reading of asym is this model's
//   choice. The convolution keeps the peak's area; it moves intensity to the low-angle
//   side below 90° and to the high-angle side above.
// * Lorentz-polarisation, at the same θ: X-ray with IPOLA 0,
//   1/(sin²θ cos θ)·(POLA + (1 − POLA)·cos²2θ); neutron, 1/(sin²θ cos θ). Constant
//   factors are left out: they cancel in relative intensities.
// * The area of the Kα1 peak of a reflection, in counts, is scale·mult·|F|²·Lp; the
//   reflection list gives mult·|F|², without Lp.
//
// Term numbers (1-based, in the order of the "PRCF" records):
//   type 2: 1 GU, 2 GV, 3 GW, 4 LX, 5 LY, 6 trns, 7 asym, 8 shft, 9 GP, 10 stec,
//           11 ptec, 12 sfec, 13-18 L11 L22 L33 L12 L13 L23 (18 terms; older files 12)
//   type 3: 1 GU, 2 GV, 3 GW, 4 GP, 5 LX, 6 LY, 7 S/L, 8 H/L, 9 trns, 10 shft,
//           11 stec, 12 ptec, 13 sfec, 14-19 L11 L22 L33 L12 L13 L23 (19 terms)
// Terms a file leaves out count as 0. The anisotropic and stacking-fault terms (stec,
// ptec, sfec, Lij) are not modelled: a profile in which any of them is not 0 is refused.

#include <string>
#include <utility>
#include <vector>

enum class CwRadiation { xray, neutron };

struct CwInstrument {
  CwRadiation radiation = CwRadiation::xray;
  double lambda1 = 0;  // Å
  double lambda2 = 0;  // Å; 0 for one wavelength
  double zero = 0;     // centidegrees 2θ
  double pola = 0;     // polarised fraction of the beam (X-ray only)
  int ipola = 0;       // polarisation form; only 0 is modelled
  double kratio = 0;   // I(Kα2)/I(Kα1)
};

// A GSAS profile as its records hold it: the type, the terms in file order (terms[0] is
// term 1; as many as the header announces) and the peak cutoff.
struct CwProfile {
  int type = 2;
  std::vector<double> terms;
  double cutoff = 0.005;
};

// Number of terms of the full list of a profile type (18 or 19), 0 for other types.
int full_term_count(int type);

// The named terms of a type-2 or type-3 profile, centidegrees (S/L and H/L are ratios).
struct CwProfileTerms {
  double gu = 0, gv = 0, gw = 0, gp = 0;  // Gaussian σ² terms
  double lx = 0, ly = 0;                  // Lorentzian γ terms
  double trns = 0, shft = 0;              // transparency and sample shift
  double s_l = 0, h_l = 0;                // axial divergence (type 3; type 2 from asym)
  double asym = 0;                        // type 2 only
};

// The named terms of the profile. False with a message for a type other than 2 and 3,
// more terms than the type has, or a term that is not modelled and not 0.
bool profile_terms(const CwProfile& profile, CwProfileTerms& terms, std::string& message);

// S/L = H/L of a type-2 asym term, by the reading above (0 for asym ≤ 0).
double axial_ratio_of_asym(double asym);

// The symmetric pseudo-Voigt of full width fwhm and mixing η, unit area, at offset.
double pseudo_voigt(double offset, double fwhm, double eta);

// Thompson–Cox–Hastings full width and η of a Gaussian and a Lorentzian full width.
double tch_width(double fwhm_gauss, double fwhm_lorentz);
double tch_eta(double fwhm_lorentz, double fwhm_total);

// The axial-divergence convolution of one line at Bragg angle two_theta (degrees): the
// symmetric profile is placed at each offset (degrees from the Bragg angle) with its
// weight (the weights sum to 1). One node of offset 0 where S/L and H/L are 0. The
// nodes are those of Gauss-Legendre rules in the height difference δ of the rays, on
// panels whose offsets span less than a width each, so that the profile is smooth in
// the angle and in S/L and H/L.
struct AxialNodes {
  std::vector<double> offset, weight;
};

AxialNodes axial_divergence_nodes(double two_theta, double fwhm, double s_l, double h_l);

// One reflection's peak.
struct CwPeak {
  double two_theta1 = 0;    // degrees, Kα1 (or the single line)
  double two_theta2 = 0;    // degrees, Kα2; 0 where there is none
  double fwhm_gauss = 0;    // degrees
  double fwhm_lorentz = 0;  // degrees
  double fwhm = 0;          // degrees, Thompson–Cox–Hastings
  double eta = 0;
  double lorentz_polarisation = 0;
  double kratio = 0;        // area of the Kα2 line relative to Kα1 (0 without one)
  AxialNodes nodes1, nodes2;
};

// The peak of a reflection of spacing d (Å). False with a message when the Kα1 line
// lies at or beyond 180°, the peak has no width, or IPOLA is not 0 for X-rays.
bool cw_peak(double d, const CwInstrument& instrument, const CwProfileTerms& terms, CwPeak& peak,
             std::string& message);

// The peak's profile at 2θ = x (degrees): Lp·(line 1 + kratio·line 2), each line of
// unit area, so that the whole integrates to Lp·(1 + kratio).
double cw_profile_at(double x, const CwPeak& peak);

// The range of 2θ beyond which the profile is taken as 0: reach full widths beyond the
// outermost node of either line.
std::pair<double, double> cw_profile_reach(const CwPeak& peak, double reach);
