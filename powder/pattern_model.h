#pragma once
// The calculated pattern of a fit with free intensities: where each reflection's peak
// lies, its shape and its Lorentz factor, from the instrument parameters and the shape
// parameters θ, and the profile columns and derivatives the fit of
// powder/intensity_fit.h takes.
//
// θ holds every term of both methods, in the order of ShapeTerm; a method reads its own
// and leaves the others as they are. The units are those of the instrument record
// (powder/instrument_file.h): centidegrees for constant-wavelength zero, shifts and
// widths, microseconds and ångström for time of flight.
//
// Constant wavelength (the Thompson–Cox–Hastings pseudo-Voigt of
// powder/pseudo_voigt_line.h with the axial divergence of powder/axial_divergence.h):
//   2θ1 = 2·asin(λ1/2d) + zero/100 − shft·cos θ/100 + trns·sin 2θ/100 (degrees, θ the
//         Bragg angle of λ1), the shft sign the one that puts computed peaks on the
//         maxima of measured patterns;
//   2θ2 the same for λ2 (Kα2) with the ratio of the file, where λ2 < 2d;
//   at θ = 2θ1/2: σ² = GU tan²θ + GV tanθ + GW + GP/cos²θ, γ = LX/cosθ + LY tanθ + LZ
//   (each at least 0), G = √(8 ln2·σ²), Γ and η by Thompson–Cox–Hastings; both lines
//   have that width and the axial divergence of S/L and H/L at their own angle;
//   Lorentz–polarisation at θ: X-ray 1/(sin²θ cosθ)·(POLA + (1 − POLA)cos²2θ) for
//   IPOLA 0, ·(1 + POLA cos²2θ)/(1 + POLA) for 1, 1 for 2 (the data were corrected),
//   form 0 times sin 2θ for 4; neutron 1/(sin²θ cosθ).
// Time of flight (GSAS type 1: back-to-back exponentials convolved with a Gaussian):
//   t = DIFC·d + DIFA·d² + DIFB/d + zero; α = alpha0 + alpha1/d, β = beta0 + beta1/d⁴ +
//   beta_q/d², σ² = sig0 + sig1 d² + sig2 d⁴ + sig_q d (at least 0.1 µs², the sampling
//   of the channels); Lorentz factor d⁴·sin θ of the bank.
// A peak's intensity I is the area of its first line over its Lorentz factor: the
// column of a reflection is Lorentz × (line 1 + ratio × line 2), each line of unit area.
//
// A profile is evaluated out to where it falls below a thousandth of its height (for
// the Lorentzian tails of a pseudo-Voigt about 16 widths); beyond, its tails are left
// to the background.

#include <array>
#include <limits>
#include <cstddef>
#include <string>
#include <vector>

#include "powder/instrument_file.h"
#include "powder/intensity_fit.h"

namespace powder {

enum class ShapeTerm : size_t {
  a, b, c, alpha, beta, gamma,  // the cell, Å and degrees
  zero, shft, trns,             // constant wavelength: centidegrees
  gu, gv, gw, gp, lx, ly, lz,   // constant wavelength widths
  s_over_l, h_over_l,           // axial divergence
  difc, difa, difb, tof_zero,   // time of flight position, µs
  alpha0, alpha1, beta0, beta1, beta_q, sig0, sig1, sig2, sig_q,  // time-of-flight widths
  count
};

constexpr size_t shape_term_count = static_cast<size_t>(ShapeTerm::count);

// The name a report gives the term: "a", "zero", "GU", "S/L", "DIFC", "alpha1", ...
const char* shape_term_name(ShapeTerm term);

// The metric of the cell: which of a b c α β γ are refined and which follow them.
enum class CellMetric { cubic, tetragonal, hexagonal, orthorhombic, monoclinic_a, monoclinic_b, monoclinic_c };

// Whether the cell term is one of the metric's independent ones (a of a cubic cell; a
// and c of a tetragonal one; ...). Fixed angles and the edges that equal another are not.
bool independent_cell_term(CellMetric metric, ShapeTerm term);

// The shape parameters of an instrument record and a cell (a b c α β γ), every one
// fixed, named, with the bounds the physics sets (S/L and H/L at least 0).
std::vector<ShapeParameter> initial_shape_parameters(const InstrumentParameters& instrument,
                                                     const std::array<double, 6>& cell);

using MillerIndex = std::array<int, 3>;

// 1/d² of h k l in the cell a b c α β γ.
double inverse_d_squared(const std::array<double, 6>& cell, const MillerIndex& hkl);

// The cell of θ with the metric's equalities applied (b = a, ...).
std::array<double, 6> metric_cell(CellMetric metric, const std::vector<double>& theta);

// The peak of one reflection at θ. exists is false where the reflection has no Bragg
// angle (λ1 ≥ 2d) or its first line lies at or beyond 180°.
struct PeakShape {
  bool exists = false;
  double d = 0.0;
  double position = 0.0;   // first line: degrees 2θ or µs
  double position2 = 0.0;  // second line (constant wavelength); ratio2 0 when there is none
  double ratio2 = 0.0;
  double fwhm = 0.0;  // constant wavelength Γ in degrees; time of flight an estimate of the whole peak's width
  double eta = 0.0;
  double lorentz = 0.0;
  double s_over_l = 0.0, h_over_l = 0.0;
  double alpha = 0.0, beta = 0.0, sigma2 = 0.0;  // time of flight
};

// What a model is made of: the instrument, the metric and the radiation's family.
// Only the profile families of constant wavelength with pseudo-Voigt lines (GSAS types
// 1 to 5 and .instprm) and time-of-flight type 1 are modelled; model_problem says why
// another is not.
struct PatternModel {
  InstrumentParameters instrument;
  CellMetric metric = CellMetric::orthorhombic;
  // The axial divergence is symmetric in the sample and the detector half-heights, so a
  // fit that starts from equal ones cannot tell them apart: H/L then follows S/L at this
  // ratio (NaN: H/L is a term of its own).
  double h_over_s = std::numeric_limits<double>::quiet_NaN();
};

// "" when the model can be evaluated, else what it cannot do.
std::string model_problem(const PatternModel& model);

PeakShape peak_shape(const PatternModel& model, const std::vector<double>& theta, const MillerIndex& hkl);

// The profile of a peak, without its intensity, at abscissa x: Lorentz × (line 1 +
// ratio × line 2). It integrates to Lorentz × (1 + ratio) over the abscissa.
double peak_profile(const PatternModel& model, const PeakShape& peak, double x);

// Where the profile of a peak is evaluated: from low to high in the abscissa.
std::array<double, 2> peak_reach(const PatternModel& model, const PeakShape& peak);

// The reflections whose peaks share one intensity (an exact-overlap group, in its
// members' order) and the groups in order of position.
struct PeakGroups {
  std::vector<MillerIndex> reflections;
  std::vector<std::vector<size_t>> members;  // indices into reflections
  std::vector<double> position;              // of each group at the start, for messages
  std::vector<bool> optional;                // groups beside the range (ShapeModel::optional)
};

// The shape model of the fit: one column per group, the mean of its members' profiles
// (so that the group's intensity is the sum over its members of what each would have
// alone, and a group of one is its reflection); x ascending. The model keeps copies of
// what it is given.
ShapeModel pattern_shape_model(const PatternModel& model, const PeakGroups& groups, const std::vector<double>& x);

}  // namespace powder
