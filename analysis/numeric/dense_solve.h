#pragma once
// Solving a small dense linear system A·x = r by Gaussian elimination with partial
// pivoting, in one fixed order of operations.
//
// Eigen's solvers block their products by the cache sizes of the machine they run on,
// which changes the order of the sums and so the last bits of the result; the
// analysis needs the same bits everywhere, and its systems are small (twice the groups
// of a block: a hundred unknowns at most in practice), where plain elimination costs
// nothing worth blocking.

#include <vector>

// A is n×n row-major and is overwritten by its factors; r (n entries) becomes x.
// Returns false, leaving r undefined, when a pivot is 0 or not a number (A singular to
// working precision). The backward error is that of partial pivoting: a few units of
// rounding times the growth of the pivots, which for the symmetric systems of the
// analysis stays near 1.
bool solve_dense_system(int n, std::vector<double>& a, std::vector<double>& r);
