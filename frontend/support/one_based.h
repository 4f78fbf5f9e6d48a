#pragma once
// Arrays addressed from 1, as every array of the front end is: entry i of n lives at
// position i - 1 of the storage.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
struct OneBased {
  std::vector<T> items;
  OneBased() = default;
  explicit OneBased(int32_t n) : items(n > 0 ? static_cast<size_t>(n) : 0, T{}) {}
  T& operator[](int32_t i) { return items[static_cast<size_t>(i - 1)]; }
  const T& operator[](int32_t i) const { return items[static_cast<size_t>(i - 1)]; }
  int32_t size() const { return static_cast<int32_t>(items.size()); }
};
