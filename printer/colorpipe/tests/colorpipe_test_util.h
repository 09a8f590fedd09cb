// Test helpers: a spooler that records (and can refuse) WritePrinter calls,
// settings records, bands and the expected bytes of spool records.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"

namespace cptest {

using Bytes = std::vector<std::uint8_t>;

// Every WritePrinter call with its printer handle; the n-th call (1-based)
// can be refused or take one byte less than given.
class FakeSpooler : public colorpipe::Host {
 public:
  struct Call {
    void* printer;
    Bytes data;
  };
  std::vector<Call> calls;
  Bytes stream;  // what the spooler took, in order
  int fail_call = 0;
  int short_call = 0;

  tagstream::WriteResult WritePrinter(void* printer, const void* data, std::uint32_t count) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    calls.push_back({printer, Bytes(p, p + count)});
    const int n = static_cast<int>(calls.size());
    if (n == fail_call) return {false, 0, 1722};
    const std::uint32_t taken = (n == short_call && count > 0) ? count - 1 : count;
    stream.insert(stream.end(), p, p + taken);
    return {true, taken, 0};
  }
};

inline void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One record as it must stand in the stream.
inline Bytes Record(std::uint32_t tag, const Bytes& payload = {}) {
  Bytes out;
  PutU32(out, tag);
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline Bytes DevmodeBytes(const QUINCEDEVMODE& dm) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&dm);
  return Bytes(p, p + sizeof dm);
}

// The MIDB payload of a band, built with zlib directly at the stream's level.
inline Bytes MidbPayload(const ChrBandRect& r, const Bytes& bits) {
  Bytes data(compressBound(bits.size()));
  uLongf n = data.size();
  if (compress2(data.data(), &n, bits.data(), bits.size(), tagstream::kBandZlibLevel) != Z_OK) n = bits.size();
  data.resize(n);
  if (n == bits.size()) data = bits;
  Bytes out;
  PutU32(out, static_cast<std::uint32_t>(r.left));
  PutU32(out, static_cast<std::uint32_t>(r.top));
  PutU32(out, static_cast<std::uint32_t>(r.right));
  PutU32(out, static_cast<std::uint32_t>(r.bottom));
  PutU32(out, static_cast<std::uint32_t>(n));
  PutU32(out, static_cast<std::uint32_t>(bits.size()));
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 3, 0);
  return out;
}

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The defaults: A4 portrait, 600 dpi, quality -2, plain paper.
inline QUINCEDEVMODE DefaultSettings() {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  return dm;
}

// A band of `right` pixels and rows [top, bottom) with varied, mostly
// compressible contents.
inline Bytes BandBits(std::int32_t right, std::int32_t top, std::int32_t bottom, std::uint32_t seed = 1) {
  const std::uint64_t row = tagstream::MidbRowBytes(right);
  Bytes bits(row * static_cast<std::uint64_t>(bottom - top));
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>((i / 7 + seed * 31) & 0xFF);
  return bits;
}

// Tags of the records in a complete stream ("JOB", "DVMD", ...).
inline std::vector<std::string> Tags(const Bytes& stream) {
  std::vector<std::string> tags;
  tagstream::Reader reader(stream.data(), stream.size());
  tagstream::Record rec;
  while (reader.Next(&rec) == tagstream::ReadStatus::kOk) tags.push_back(tagstream::TagName(rec.tag));
  return tags;
}

}  // namespace cptest
