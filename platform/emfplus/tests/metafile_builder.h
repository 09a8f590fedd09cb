// Test helper: enhanced metafiles with EMF+ records built byte by byte, to
// read back with the reader (and to feed it damaged ones).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace emfplus_test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutF(Bytes& b, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(b, bits);
}
inline void PutText(Bytes& b, const std::u16string& s) {
  for (char16_t c : s) Put16(b, c);
}

// One EMF+ record (its data padded to 4 bytes).
inline Bytes PlusRecord(std::uint16_t type, std::uint16_t flags, const Bytes& data) {
  Bytes r;
  Put16(r, type);
  Put16(r, flags);
  const std::uint32_t padded = static_cast<std::uint32_t>((data.size() + 3) & ~std::size_t{3});
  Put32(r, 12 + padded);
  Put32(r, static_cast<std::uint32_t>(data.size()));
  r.insert(r.end(), data.begin(), data.end());
  r.resize(12 + padded, 0);
  return r;
}

class MetafileBuilder {
 public:
  explicit MetafileBuilder(const std::int32_t (&frame)[4] = kNoFrame) {
    Put32(bytes_, 1);   // EMR_HEADER
    Put32(bytes_, 88);  // size
    for (int i = 0; i < 4; ++i) Put32(bytes_, 0);  // bounds
    for (std::int32_t v : frame) Put32(bytes_, static_cast<std::uint32_t>(v));
    Put32(bytes_, 0x464D4520);  // " EMF"
    bytes_.resize(88, 0);
  }
  // One comment record carrying the given EMF+ records.
  MetafileBuilder& Comment(const std::vector<Bytes>& records) {
    Bytes payload;
    Put32(payload, 0x2B464D45);  // "EMF+"
    for (const Bytes& r : records) payload.insert(payload.end(), r.begin(), r.end());
    Put32(bytes_, 70);  // EMR_GDICOMMENT
    Put32(bytes_, static_cast<std::uint32_t>(12 + payload.size()));
    Put32(bytes_, static_cast<std::uint32_t>(payload.size()));
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
  }
  // A plain GDI record (EMR_SAVEDC).
  MetafileBuilder& Gdi() {
    Put32(bytes_, 33);
    Put32(bytes_, 8);
    return *this;
  }
  Bytes Finish() {
    Put32(bytes_, 14);  // EMR_EOF
    Put32(bytes_, 20);
    for (int i = 0; i < 3; ++i) Put32(bytes_, i == 2 ? 20 : 0);
    return bytes_;
  }

  static constexpr std::int32_t kNoFrame[4] = {0, 0, 0, 0};

 private:
  Bytes bytes_;
};

}  // namespace emfplus_test
