#pragma once
// Vectors and matrices addressed by an index range chosen at allocation, in practice
// 1..n, as all index formulas of the analysis are written.
//
// A vector is a light handle (element pointer and lower bound); copying it copies the
// handle, not the elements. A matrix is a table of row handles, each row a vector of
// its own, so a row can be handed to any routine that takes a vector.
// Exactly n elements are reserved and none is initialised. The caller that allocates
// an array releases it with the matching routine and the same bounds.

#include <cstdint>

template <class T>
struct IndexedVector {
  T* elem = nullptr;
  long lo = 1;
  T& operator[](long i) const { return elem[i - lo]; }
};

template <class T>
struct IndexedMatrix {
  IndexedVector<T>* row = nullptr;
  long lo = 1;
  IndexedVector<T>& operator[](long i) const { return row[i - lo]; }
};

using IVector = IndexedVector<int32_t>;
using DVector = IndexedVector<double>;
using IMatrix = IndexedMatrix<int32_t>;
using DMatrix = IndexedMatrix<double>;

IVector ivector(long nl, long nh);
DVector dvector(long nl, long nh);
IMatrix imatrix(long nrl, long nrh, long ncl, long nch);
DMatrix dmatrix(long nrl, long nrh, long ncl, long nch);

void free_ivector(IVector v, long nl, long nh);
void free_dvector(DVector v, long nl, long nh);
void free_imatrix(IMatrix m, long nrl, long nrh, long ncl, long nch);
void free_dmatrix(DMatrix m, long nrl, long nrh, long ncl, long nch);

// Writes "Numerical Recipes run-time error...", the text and "...now exiting to
// system..." on standard error and ends the program with status 1.
[[noreturn]] void fatal_error(const char* text);
