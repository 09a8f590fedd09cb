// Little-endian reading of metafile bytes for the EMF+ reader's files.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/emfplus/emfplus_reader.h"

namespace emfplus::detail {

// Little-endian reads that fail, and stay failed, at the first short read.
class Reader {
 public:
  // The bytes are borrowed, not copied, and must outlive the reader. at_ never passes n_, which
  // keeps n_ - at_ from wrapping.
  Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  explicit Reader(const Record& r) : Reader(r.data.data(), r.data.size()) {}
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    const std::uint8_t* b = p_ + at_;
    at_ += 4;
    // Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed
    // int.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    const std::uint8_t* b = p_ + at_;
    at_ += 2;
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  float F32() {
    const std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // Compressed coordinates are signed 16-bit integers: the bytes FF FF give -1, and two bytes are
  // used instead of four.
  float Coordinate(bool compressed) { return compressed ? static_cast<std::int16_t>(U16()) : F32(); }
  RectF Rect(bool compressed) {
    RectF r;
    r.x = Coordinate(compressed);
    r.y = Coordinate(compressed);
    r.width = Coordinate(compressed);
    r.height = Coordinate(compressed);
    return r;
  }
  PointF Point(bool compressed) {
    PointF p;
    p.x = Coordinate(compressed);
    p.y = Coordinate(compressed);
    return p;
  }
  void Skip(std::uint64_t n) {
    if (Need(n)) at_ += static_cast<std::size_t>(n);
  }
  // Lets a caller test a count before reading or allocating, without failing the reader. The
  // product of two 32-bit values fits in 64 bits.
  bool Holds(std::uint64_t count, std::uint64_t size) const { return ok_ && count * size <= n_ - at_; }
  std::vector<std::uint8_t> Take(std::uint64_t n) {
    if (!Need(n)) return {};
    std::vector<std::uint8_t> out(p_ + at_, p_ + at_ + n);
    at_ += static_cast<std::size_t>(n);
    return out;
  }
  std::vector<std::uint8_t> Rest() { return Take(n_ - at_); }
  bool ok() const { return ok_; }

 private:
  bool Need(std::uint64_t n) {
    // Compares with what remains, since at_ + n could wrap. With 10 bytes and at_ at 8, U32 fails,
    // and a later U16 fails too although two bytes are left.
    if (ok_ && n <= n_ - at_) return true;
    ok_ = false;
    return false;
  }
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

template <typename T>
std::optional<T> Done(const Reader& c, const T& value) {
  // Failed reads return zeros, so a value is handed on only if no read before it failed.
  return c.ok() ? std::optional<T>(value) : std::nullopt;
}

}  // namespace emfplus::detail
