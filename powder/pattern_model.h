#pragma once
// The calculated pattern of a fit with free intensities: where each reflection's peak
// lies, its shape and its Lorentz factor, from the instrument parameters and the shape
// parameters θ, and the profile columns and derivatives the fit of
// powder/intensity_fit.h takes. The physics is that of the library's peaks:
//
// Constant wavelength (powder/cw_peak_shape.h, powder/cw_profile.h): positions with the
// zero point, sample shift and transparency and the Kα2 line at the file's ratio, the
// Thompson–Cox–Hastings widths from GU GV GW GP and LX LY LZ, the axial divergence of
// S/L and H/L, the Lorentz-polarisation factor of the file's form.
// Time of flight (powder/tof_peak_shape.h, powder/back_to_back_exponential.h): the
// position DIFC·d + DIFA·d² + DIFB/d + zero, the back-to-back exponentials convolved
// with a Gaussian (GSAS type 1) or a pseudo-Voigt (types 3 to 5, isotropic terms), the
// Lorentz factor d⁴·sin θ of the bank.
//
// θ holds every term of both methods, in the order of ShapeTerm; a method reads its own
// and leaves the others as they are. The units are those of the instrument record
// (powder/instrument_file.h): centidegrees for constant-wavelength zero, shifts and
// widths, microseconds and ångström for time of flight.
//
// A peak's intensity I is the area of its first line over its Lorentz factor: the
// column of a reflection is Lorentz × (line 1 + ratio × line 2), each line of unit area.
// A profile is evaluated out to where it falls below a thousandth of its height (for
// the Lorentzian tails of a pseudo-Voigt about 16 widths); beyond, its tails are left
// to the background.
//
// The derivatives of a column in θ: of the peak's quantities (position, width, η, Lorentz
// factor, rates) in θ by forward differences of the peak, which cost little; of the
// profile in its centre, width and η in closed form; in the axial divergence and the
// time-of-flight rates and widths by forward differences of the profile.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "common/reflection_listing.h"
#include "powder/back_to_back_exponential.h"
#include "powder/cw_peak_shape.h"
#include "powder/instrument_file.h"
#include "powder/intensity_fit.h"
#include "powder/unit_cell.h"

namespace powder {

enum class ShapeTerm : size_t {
  a, b, c, alpha, beta, gamma,  // the cell, Å and degrees
  zero, shft, trns,             // constant wavelength: centidegrees
  gu, gv, gw, gp, lx, ly, lz,   // constant wavelength widths
  s_over_l, h_over_l,           // axial divergence
  difc, difa, difb, tof_zero,   // time of flight position, µs
  alpha0, alpha1, beta0, beta1, beta_q, sig0, sig1, sig2, sig_q, gam0, gam1, gam2,  // time-of-flight widths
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
// fixed, named, with the bounds the physics sets (S/L and H/L at least 0, the
// time-of-flight rates at least 0).
std::vector<ShapeParameter> initial_shape_parameters(const InstrumentParameters& instrument, const UnitCell& cell);

// The cell of θ with the metric's equalities applied (b = a, ...).
UnitCell metric_cell(CellMetric metric, const std::vector<double>& theta);

// The peak of one reflection at θ. exists is false where the reflection has no Bragg
// angle (λ1 ≥ 2d), its first line lies at or beyond 180°, it has no width, or its
// time-of-flight rates are not positive.
struct PeakShape {
  bool exists = false;
  double d = 0.0;
  double position = 0.0;   // first line: degrees 2θ or µs
  double position2 = 0.0;  // second line (constant wavelength); ratio2 0 when there is none
  double ratio2 = 0.0;
  double fwhm = 0.0;  // constant wavelength Γ in degrees; time of flight the estimate of the whole peak's width
  double eta = 0.0;
  double lorentz = 0.0;
  double s_over_l = 0.0, h_over_l = 0.0;
  CwPeak cw;            // constant wavelength, as powder/cw_peak_shape.h gives it
  BackToBackPeak tof;   // time of flight: rates and widths
};

// What a model is made of: the instrument, the metric and the radiation's family.
struct PatternModel {
  InstrumentParameters instrument;
  CellMetric metric = CellMetric::orthorhombic;
  // The axial divergence is symmetric in the sample and the detector half-heights, so a
  // fit that starts from equal ones cannot tell them apart: H/L then follows S/L at this
  // ratio (NaN: H/L is a term of its own).
  double h_over_s = std::numeric_limits<double>::quiet_NaN();
};

// "" when the model can be evaluated, else what it cannot do (time-of-flight type 2,
// whose moderator function is not modelled).
std::string model_problem(const PatternModel& model);

PeakShape peak_shape(const PatternModel& model, const std::vector<double>& theta, const Hkl& hkl);

// The profile of a peak, without its intensity, at abscissa x: Lorentz × (line 1 +
// ratio × line 2). It integrates to Lorentz × (1 + ratio) over the abscissa.
double peak_profile(const PatternModel& model, const PeakShape& peak, double x);

// Where the profile of a peak is evaluated: from the first to the second in the abscissa.
std::pair<double, double> peak_reach(const PatternModel& model, const PeakShape& peak);

// The points of an ascending abscissa from the first at or above low to the last at or
// below high: [first, end), empty (first == end) when none lies between.
std::pair<size_t, size_t> point_span(const std::vector<double>& x, double low, double high);

// The reflections whose peaks share one intensity (an exact-overlap group, in its
// members' order) and the groups in order of position.
struct PeakGroups {
  std::vector<Hkl> reflections;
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
