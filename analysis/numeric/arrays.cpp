/*
 * Makes the zeroed vectors and matrices of the analysis and turns a failed allocation into a
 * program stop. The makers go through two templates, and make_matrix gets both its table and its
 * rows from make_vector, so failures are caught in one place. leading_copy builds on dmatrix and
 * copies entry by entry.
 */
#include "numeric/arrays.h"

#include <stdexcept>

#include "numeric/program_stop.h"

namespace {

template <class T>
OneBased<T> make_vector(long n, const char* failure) {
  // A length beyond what std::vector can hold raises length_error before storage is requested; a
  // refused request raises bad_alloc.
  try {
    return OneBased<T>(n);
  } catch (const std::bad_alloc&) {
    fatal_error(failure);
  } catch (const std::length_error&) {
    fatal_error(failure);
  }
}

// The table of rows first, then the rows one after the other.
template <class T>
OneBased<OneBased<T>> make_matrix(long rows, long columns, const char* table_failure, const char* row_failure) {
  OneBased<OneBased<T>> m = make_vector<OneBased<T>>(rows, table_failure);
  for (long i = 1; i <= rows; ++i) m[i] = make_vector<T>(columns, row_failure);
  return m;
}

}  // namespace

IVector ivector(long n) { return make_vector<int32_t>(n, "allocation failure in ivector()"); }
DVector dvector(long n) { return make_vector<double>(n, "allocation failure in dvector()"); }

IMatrix imatrix(long rows, long columns) {
  return make_matrix<int32_t>(rows, columns, "allocation failure 1 in imatrix()", "allocation failure 2 in imatrix()");
}

DMatrix dmatrix(long rows, long columns) {
  return make_matrix<double>(rows, columns, "allocation failure 1 in dmatrix()", "allocation failure 2 in dmatrix()");
}

DMatrix leading_copy(const DMatrix& a, long n) {
  DMatrix copy = dmatrix(n, n);
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= n; ++j) copy[i][j] = a[i][j];
  return copy;
}
