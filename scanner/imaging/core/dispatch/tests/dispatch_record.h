// A dispatcher parameter record of the build's layout for the tests, filled
// field by field and read back at offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace dispatch_test {

struct Record {
  std::vector<std::uint8_t> bytes;
  template <typename T>
  Record& Put(const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
    return *this;
  }
  template <typename T>
  T Get(std::size_t at) const {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
  }
  std::uint16_t size() const { return static_cast<std::uint16_t>(bytes.size()); }
};

}  // namespace dispatch_test
