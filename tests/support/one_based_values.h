#pragma once
// Values written down in a test, as the 1-based array a routine of the program under
// test takes. Both programs have a class template OneBased<T> (the analysis's also as
// DVector, IVector, DMatrix and IMatrix) made with its number of entries and addressed
// a[1..n]; the test names it, and the entry type where the values are a braced list:
//   OneBased<float> x = one_based<OneBased>(abscissas);
//   DVector b = one_based<OneBased, double>({5, -2});
//   DMatrix C = one_based<OneBased, double>({{4, 1}, {1, 4}});

#include <cstdint>
#include <vector>

template <template <class> class Array, class T>
Array<T> one_based(const std::vector<T>& values) {
  Array<T> a(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a[static_cast<int32_t>(i + 1)] = values[i];
  return a;
}

// A matrix from its rows, each row an array of its own.
template <template <class> class Array, class T>
Array<Array<T>> one_based(const std::vector<std::vector<T>>& rows) {
  Array<Array<T>> m(static_cast<int32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) m[static_cast<int32_t>(i + 1)] = one_based<Array>(rows[i]);
  return m;
}
