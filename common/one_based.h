#pragma once
// Arrays addressed from 1, as every index formula of both programs is written: entry i
// of n lives at position i - 1 of a std::vector.
//
// A matrix is a OneBased of rows, each row a OneBased of its own, so that a row m[i]
// can be handed to any routine that takes a vector. Arrays own their storage and give
// it back when they go out of scope; they move but do not copy, so that passing one on
// never makes an unseen copy or an alias: a routine that works on an array of its
// caller takes it by reference, and a copy is asked for by name (copy()).
//
// Storage that cannot be had throws std::bad_alloc (or std::length_error for a size
// beyond what a vector can address), which each program reports in its own words.
// Entries start at zero.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// Storage from the non-throwing operator new: a request that cannot be met comes back
// as std::bad_alloc for the makers to report, also under AddressSanitizer, which
// would otherwise end the program itself.
template <class T>
struct ReportingAllocator {
  using value_type = T;
  ReportingAllocator() = default;
  template <class U>
  ReportingAllocator(const ReportingAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* storage = ::operator new(n * sizeof(T), std::nothrow);
    if (storage == nullptr) throw std::bad_alloc();
    return static_cast<T*>(storage);
  }
  void deallocate(T* storage, size_t) { ::operator delete(storage); }
  friend bool operator==(const ReportingAllocator&, const ReportingAllocator&) { return true; }
};

template <class T>
class OneBased {
 public:
  OneBased() = default;
  OneBased(OneBased&&) noexcept = default;
  OneBased& operator=(OneBased&&) noexcept = default;
  OneBased(const OneBased&) = delete;
  OneBased& operator=(const OneBased&) = delete;

  // n entries at zero; throws std::bad_alloc or std::length_error when the storage
  // cannot be had.
  explicit OneBased(long n) : items_(n > 0 ? static_cast<size_t>(n) : 0) {}

  // An array of the same entries, for the places that want one.
  OneBased copy() const {
    OneBased twin;
    twin.items_ = items_;
    return twin;
  }

  T& operator[](long i) { return items_[static_cast<size_t>(i - 1)]; }
  const T& operator[](long i) const { return items_[static_cast<size_t>(i - 1)]; }
  long size() const { return static_cast<long>(items_.size()); }

  // Entry 1, for loops that count from 0.
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }

  // Records numbered in the order they are appended.
  void push_back(T&& item) { items_.push_back(std::move(item)); }
  void push_back(const T& item) { items_.push_back(item); }
  void reserve(long n) { items_.reserve(n > 0 ? static_cast<size_t>(n) : 0); }
  // n entries: those there keep their values, new ones start at zero.
  void resize(long n) { items_.resize(n > 0 ? static_cast<size_t>(n) : 0); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T, ReportingAllocator<T>> items_;
};

