#pragma once
// Weighted linear least squares of a powder pattern in which every model parameter
// (a peak area, a background coefficient) multiplies one known column: the part of the
// simulator's intensity fits that does not depend on the peak shape. Each column is
// nonzero over one run of points only, so the normal matrix is kept and factored in
// skyline (envelope) form: a row holds its entries from its first nonzero one to the
// diagonal, and the Cholesky factor keeps that envelope.

#include <cstddef>
#include <vector>

// The values of one parameter's column over the points first, first + 1, ...
struct DesignColumn {
  size_t first = 0;
  std::vector<double> values;
  size_t end() const { return first + values.size(); }
};

// Peaks closer than a fifth of their width cannot be told apart by any fit, whose
// normal matrix would be all but singular (exact overlaps of the Laue class, and
// accidental near-coincidences): they are gathered into one parameter. Returns the
// members of each parameter, the groups in position order and each group in position
// order; a peak joins the group of the peak before it when it lies within the
// fraction of that peak's width.
std::vector<std::vector<size_t>> unresolved_groups(const std::vector<double>& position, const std::vector<double>& fwhm);

// The Cholesky factor L (N = L Lᵀ) of a normal matrix in skyline form.
struct NormalFactor {
  std::vector<size_t> row_start;          // first column held in each row
  std::vector<std::vector<double>> rows;  // row i holds columns row_start[i] ... i
};

// Builds N = Σ_p w_p c_g(p) c_h(p) of the columns and factors it. Returns false when N
// is not positive definite (a parameter that no point determines, or dependent ones).
bool factor_normal_matrix(const std::vector<DesignColumn>& columns, const std::vector<double>& weight,
                          NormalFactor& factor);

// x with N x = rhs, from the factor.
std::vector<double> solve_with_factor(const NormalFactor& factor, const std::vector<double>& rhs);

// r_g = Σ_p w_p c_g(p) y_p.
std::vector<double> weighted_projections(const std::vector<DesignColumn>& columns, const std::vector<double>& weight,
                                         const std::vector<double>& y);

// Σ_g a_g c_g(p) added to base at every point.
std::vector<double> add_columns(const std::vector<double>& base, const std::vector<DesignColumn>& columns,
                                const std::vector<double>& amplitudes);

// The amplitudes of the columns that fit observed − fixed. Weights from the counts
// would favour the points that fell low and bias every weak peak downwards; as a
// converged refinement does, the second pass weights each point by the pattern the
// first pass calculated (1/max(y, 1) both times). Returns false when the normal
// matrix is singular.
bool fit_column_amplitudes(const std::vector<double>& observed, const std::vector<double>& fixed,
                           const std::vector<DesignColumn>& columns, std::vector<double>& amplitudes);

// The fractions of a group's area that fall to its members, in the ratio of share (the
// structure's own intensities, as a refinement with a model divides them; equally
// when all shares of the group are 0).
std::vector<double> group_fractions(const std::vector<size_t>& members, const std::vector<double>& share);

// The column of a group of peaks fitted as one parameter, its area: the members'
// columns added in the fractions their areas take. A group's peaks are close but not
// at one place; the first member's column alone would put the whole area there and
// leave a residual that the fit would take out of the neighbours' areas.
DesignColumn blended_column(const std::vector<DesignColumn>& member_columns, const std::vector<double>& fractions);

// Divides the fitted area of each group among its members in the fractions above.
// Returns the area of every peak.
std::vector<double> divide_group_areas(const std::vector<std::vector<size_t>>& members,
                                       const std::vector<double>& group_areas, const std::vector<double>& share,
                                       size_t peak_count);
