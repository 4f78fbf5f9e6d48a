#pragma once
// Records numbered from 1, as every array of the analysis is: item r is the r-th record
// appended. The storage grows as records are appended, so a large data file costs
// only what it holds.

#include <cstdint>
#include <vector>

template <class T>
struct Numbered {
  std::vector<T> items;
  T& operator[](int32_t r) { return items[static_cast<size_t>(r - 1)]; }
  const T& operator[](int32_t r) const { return items[static_cast<size_t>(r - 1)]; }
  int32_t count() const { return static_cast<int32_t>(items.size()); }
};
