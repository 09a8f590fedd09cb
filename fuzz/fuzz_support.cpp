// The fuzz targets' shared start: virtual time, and with Q_FUZZ_WRITE_SEEDS
// set, the target's seeds written into that folder instead of fuzzing.
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "shared/clock.h"

namespace qfuzz {

std::uint8_t Input::U8() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t Input::U16() {
  const std::uint16_t lo = U8();
  return static_cast<std::uint16_t>(lo | U8() << 8);
}

std::uint32_t Input::U32() {
  const std::uint32_t lo = U16();
  return lo | static_cast<std::uint32_t>(U16()) << 16;
}

Bytes Input::Take(std::size_t n) {
  if (n > left()) n = left();
  Bytes out(data_ + pos_, data_ + pos_ + n);
  pos_ += n;
  return out;
}

Bytes Input::Chunk() { return Take(U16()); }

Bytes Input::Rest() { return Take(left()); }

void PutU8(Bytes* out, std::uint8_t v) { out->push_back(v); }

void PutU16(Bytes* out, std::uint16_t v) {
  PutU8(out, static_cast<std::uint8_t>(v));
  PutU8(out, static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes* out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v));
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

void PutBytes(Bytes* out, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

void PutChunk(Bytes* out, const Bytes& bytes) {
  const std::size_t n = bytes.size() < 0xFFFF ? bytes.size() : 0xFFFF;
  PutU16(out, static_cast<std::uint16_t>(n));
  out->insert(out->end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

void Seeds::Add(const Bytes& bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "/seed-%03d", count_++);
  std::ofstream out(dir_ + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Seeds::SourceFile(const std::string& path) {
  std::ifstream in(std::string(Q_SOURCE_DIR) + "/" + path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Targets without seeds of their own.
__attribute__((weak)) void WriteSeeds(Seeds&) {}

}  // namespace qfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The printer path's fixed waits (status polls, retries, pause steps)
  // would make every input take seconds.
  clk::UseVirtualTime(true);
  if (const char* dir = std::getenv("Q_FUZZ_WRITE_SEEDS")) {
    mkdir(dir, 0755);
    qfuzz::Seeds seeds(dir);
    qfuzz::WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}
