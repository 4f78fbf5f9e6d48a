#pragma once
// The vectors and matrices of the analysis: the 1-based arrays of common/one_based.h.
//
// Storage comes from the makers dvector, ivector, dmatrix and imatrix. Where it cannot
// be obtained they stop the program through fatal_error with the text of the maker
// ("allocation failure in dvector()", "allocation failure 1 in dmatrix()" for the
// table of rows, "allocation failure 2 in dmatrix()" for a row, and so on). Entries
// start at zero.

#include <cstdint>

#include "common/one_based.h"

using IVector = OneBased<int32_t>;
using DVector = OneBased<double>;
using IMatrix = OneBased<IVector>;
using DMatrix = OneBased<DVector>;

// An integer or double vector [1..n]; n of 0 or below gives an empty one.
IVector ivector(long n);
DVector dvector(long n);
// A matrix [1..rows][1..columns]; a matrix may have rows without columns.
IMatrix imatrix(long rows, long columns);
DMatrix dmatrix(long rows, long columns);

// Rows and columns 1..n of a (of at least n rows and columns), as a matrix of its own.
DMatrix leading_copy(const DMatrix& a, long n);
