// The device of langmon's fuzz targets: the input cut into 56-byte blocks
// that answer the reads in turn (the last one zero-padded); a read past the
// end fails, writes succeed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "printer/devlib/core/device_host.h"

namespace lmfuzz {

class BlockDevice : public langmon::DeviceHost {
 public:
  BlockDevice(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool WriteOut(DVDATAREC*, const std::uint8_t*, std::uint32_t) override { return true; }
  bool ReadIn(DVDATAREC*, std::uint8_t* buffer, std::uint32_t count) override {
    if (at_ >= size_) return false;
    std::memset(buffer, 0, count);
    const std::size_t n = size_ - at_ < count ? size_ - at_ : count;
    std::memcpy(buffer, data_ + at_, n);
    at_ += count;
    return true;
  }
  void WarnUser(const std::string&) override {}

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace lmfuzz
