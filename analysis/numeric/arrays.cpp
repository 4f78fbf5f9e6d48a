#include "numeric/arrays.h"

#include <cstdio>
#include <cstdlib>

#include "numeric/program_exit.h"

void fatal_error(const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "Numerical Recipes run-time error...\n");
  std::fprintf(stderr, "%s\n", text);
  std::fprintf(stderr, "...now exiting to system...\n");
  end_program(1);
}

namespace {

// An empty range (nh < nl) is legal and reserves nothing: a block whose groups have no
// further members, for instance, has member matrices with no columns.
template <class T>
IndexedVector<T> allocate_vector(long nl, long nh, const char* failure) {
  IndexedVector<T> v;
  v.lo = nl;
  if (nh < nl) return v;
  const unsigned long n = static_cast<unsigned long>(nh - nl) + 1;
  if (n > static_cast<unsigned long>(-1) / sizeof(T)) fatal_error(failure);
  v.elem = static_cast<T*>(std::malloc(n * sizeof(T)));
  if (v.elem == nullptr) fatal_error(failure);
  return v;
}

template <class T>
IndexedMatrix<T> allocate_matrix(long nrl, long nrh, long ncl, long nch, const char* table_failure,
                                 const char* row_failure) {
  IndexedMatrix<T> m;
  m.lo = nrl;
  if (nrh < nrl) return m;
  const unsigned long rows = static_cast<unsigned long>(nrh - nrl) + 1;
  if (rows > static_cast<unsigned long>(-1) / sizeof(IndexedVector<T>)) fatal_error(table_failure);
  m.row = static_cast<IndexedVector<T>*>(std::malloc(rows * sizeof(IndexedVector<T>)));
  if (m.row == nullptr) fatal_error(table_failure);
  for (long i = nrl; i <= nrh; ++i) m[i] = allocate_vector<T>(ncl, nch, row_failure);
  return m;
}

template <class T>
void release_matrix(IndexedMatrix<T> m, long nrl, long nrh) {
  if (m.row == nullptr) return;
  for (long i = nrh; i >= nrl; --i) std::free(m[i].elem);
  std::free(m.row);
}

}  // namespace

IVector ivector(long nl, long nh) { return allocate_vector<int32_t>(nl, nh, "allocation failure in ivector()"); }
DVector dvector(long nl, long nh) { return allocate_vector<double>(nl, nh, "allocation failure in dvector()"); }

IMatrix imatrix(long nrl, long nrh, long ncl, long nch) {
  return allocate_matrix<int32_t>(nrl, nrh, ncl, nch, "allocation failure 1 in imatrix()",
                                  "allocation failure 2 in imatrix()");
}

DMatrix dmatrix(long nrl, long nrh, long ncl, long nch) {
  return allocate_matrix<double>(nrl, nrh, ncl, nch, "allocation failure 1 in dmatrix()",
                                 "allocation failure 2 in dmatrix()");
}

void free_ivector(IVector v, long, long) { std::free(v.elem); }
void free_dvector(DVector v, long, long) { std::free(v.elem); }
void free_imatrix(IMatrix m, long nrl, long nrh, long, long) { release_matrix(m, nrl, nrh); }
void free_dmatrix(DMatrix m, long nrl, long nrh, long, long) { release_matrix(m, nrl, nrh); }
