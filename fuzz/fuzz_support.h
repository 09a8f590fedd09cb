// What every fuzz target shares: a reader that takes the input apart, the
// seeds each target writes for scripts/fuzz.sh, and a printer path whose
// sleeps take no time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qfuzz {

using Bytes = std::vector<std::uint8_t>;

// Takes the input apart front to back; past its end every read gives zeros
// or nothing, so a short input is still a whole case.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  // Up to n bytes.
  Bytes Take(std::size_t n);
  // A 16-bit length, then up to that many bytes.
  Bytes Chunk();
  Bytes Rest();
  std::size_t left() const { return size_ - pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The print modes' plane counts and resolution codes, for targets that
// pick a mode from the input.
constexpr int kPlaneCounts[] = {1, 3, 4, 6};
constexpr int kResolutionCodes[] = {0, 2, 3, 4, 6, 8};

// The writing side of Input, for seeds.
void PutU8(Bytes* out, std::uint8_t v);
void PutU16(Bytes* out, std::uint16_t v);
void PutU32(Bytes* out, std::uint32_t v);
void PutBytes(Bytes* out, const void* data, std::size_t size);
void PutChunk(Bytes* out, const Bytes& bytes);

// The corpus folder a target's seeds go to, one file each.
class Seeds {
 public:
  explicit Seeds(std::string dir) : dir_(std::move(dir)) {}
  void Add(const Bytes& bytes);
  // The bytes of a file of the source tree (path relative to its top).
  static Bytes SourceFile(const std::string& path);

 private:
  std::string dir_;
  int count_ = 0;
};

// The heap over a long run, for a target whose memory must stay flat: one
// lives for each input (declared first, so that the input's own objects are
// gone when it ends). Every 500,000 inputs and at exit a line on stderr
// gives what the target keeps (the heap in use after each input less
// before it, summed), the most one input frees (ASan's quarantine must hold
// that much to catch a use after free within an input), ASan's live bytes
// (libFuzzer's corpus among them) and mapped bytes, beside the resident
// size now and at its peak: libFuzzer's "rss:" is the peak, so it never
// falls.
class HeapWatch {
 public:
  HeapWatch();
  ~HeapWatch();
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

 private:
  std::size_t before_ = 0;
  std::uint64_t freedBefore_ = 0;
};

// A target defines it for the inputs it starts from, made with the
// project's own tools and libraries; without it a target starts from
// nothing.
void WriteSeeds(Seeds& seeds);

}  // namespace qfuzz
