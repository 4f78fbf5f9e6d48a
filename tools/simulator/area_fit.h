#pragma once
// Weighted linear least squares of a powder pattern in which every model parameter
// (a peak area, a background coefficient) multiplies one known column: the part of the
// simulator's intensity fits that does not depend on the peak shape. Each column is
// nonzero over one run of points only, so the normal matrix is kept and factored in
// banded form by the powder library's least squares (powder/intensity_fit.h), the fit
// that also extracts the intensities of measured patterns.

#include <cstddef>
#include <vector>

#include "powder/intensity_fit.h"

// The values of one parameter's column over the points first, first + 1, ...: the
// profile column of the powder library's fit, which solves for the amplitudes.
using DesignColumn = powder::ProfileColumn;

// Peaks closer than a fifth of their width cannot be told apart by any fit, whose
// normal matrix would be all but singular (exact overlaps of the Laue class, and
// accidental near-coincidences): they are gathered into one parameter. Returns the
// members of each parameter, the groups in position order and each group in position
// order; a peak joins the group of the peak before it when it lies within the
// fraction of that peak's width.
std::vector<std::vector<size_t>> unresolved_groups(const std::vector<double>& position, const std::vector<double>& fwhm);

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
