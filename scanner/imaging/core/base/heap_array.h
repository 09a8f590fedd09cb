// Working buffers of the image operations: C-heap arrays (the printer path's
// allocators stay out of the scanner side) that report a failed allocation
// instead of throwing, with the shared failure injection of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "shared/memory.h"

namespace pix {

template <typename T>
class HeapArray {
  static_assert(std::is_trivially_copyable<T>::value, "the heap hands out zeroed bytes, not objects");

 public:
  HeapArray() = default;
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;
  HeapArray(HeapArray&& other) noexcept { Swap(other); }
  HeapArray& operator=(HeapArray&& other) noexcept {
    HeapArray(std::move(other)).Swap(*this);
    return *this;
  }
  ~HeapArray() { mem::HeapFree0(data_); }

  // Zero-filled room for `count` elements (the old contents are freed);
  // false, and empty, when the size overflows or the heap refuses.
  bool Allocate(std::uint64_t count) {
    Reset();
    if (count > SIZE_MAX / sizeof(T)) return false;
    data_ = static_cast<T*>(mem::HeapAlloc0(static_cast<std::size_t>(count) * sizeof(T)));
    if (data_ == nullptr) return false;
    size_ = static_cast<std::size_t>(count);
    return true;
  }
  void Reset() {
    mem::HeapFree0(data_);
    data_ = nullptr;
    size_ = 0;
  }
  void Swap(HeapArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

  T* get() { return data_; }
  const T* get() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pix
