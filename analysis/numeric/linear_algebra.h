#pragma once
// Dense routines for the small symmetric matrices of the analysis: the covariance and
// weight blocks of correlated reflections, a few to a few tens of rows. All indices
// run from 1 to n.

#include "numeric/arrays.h"

// Cholesky factor L of a = L·Lᵀ: the diagonal goes to p, the elements below the
// diagonal to a[j][i] (j > i); the diagonal and upper triangle of a are only read.
// A pivot that is not positive stops the program ("choldc failed").
void choldc(DMatrix& a, int n, DVector& p);

// Cyclic Jacobi diagonalisation: eigenvalues in d (unsorted), eigenvectors as the
// columns of v, the number of rotations in nrot. The upper triangle of a is destroyed,
// its diagonal and lower triangle are kept. More than 50 sweeps stop the program.
void jacobi(DMatrix& a, int n, DVector& d, DMatrix& v, int& nrot);

// inv = a⁻¹ and logdet = ln det a from the eigen-decomposition of a, which is destroyed
// (callers hand in a copy). Nothing checks that a is positive definite.
void invert_with_log_det(DMatrix& a, DMatrix& inv, double& logdet, int n);

// The same from an eigen-decomposition made already: the eigenvalues d and the
// eigenvectors as the columns of v, as jacobi gives them.
void invert_from_eigen(const DVector& d, const DMatrix& v, DMatrix& inv, double& logdet, int n);
