// Reading the device's table files (F reflective, P positive film, N
// negative film): parameter block, three scan curves, two colour grids and,
// for film, the film parameter sets. The core parses file images; where the
// bytes come from is the caller's TableFileSource.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// Bytes of a file, owned on the C heap.
class HeapBytes {
 public:
  HeapBytes() = default;
  HeapBytes(const HeapBytes&) = delete;
  HeapBytes& operator=(const HeapBytes&) = delete;
  ~HeapBytes() { Reset(); }
  // A zero-filled block of `size` bytes; false when memory runs out.
  bool Allocate(std::size_t size);
  void Reset();
  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  void Shrink(std::size_t size) { size_ = size < size_ ? size : size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

class TableFileSource {
 public:
  virtual ~TableFileSource() = default;
  // Reads at most `limit` bytes of the file at `path` (the whole file when
  // it is shorter). False when the file cannot be opened or read.
  virtual bool Load(const char* path, std::size_t limit, HeapBytes* out) = 0;
};

// Parameter block bytes read.
constexpr std::size_t kReadPositiveByte = 39;  // '1': ReadTable reads the P file too
constexpr std::size_t kRecordCountByte = 42;   // two decimal digits
constexpr std::size_t kLimitsByte = 44;        // 12 film level limits
constexpr std::size_t kLimitsDefaultByte = 55; // a space: default limits
constexpr std::size_t kFilmRecordBytes = 34;

// Bytes of a file up to its parameter records: 200 + 6E + 2 grids.
inline std::size_t TableFileBytes(std::uint32_t entries) {
  return kParameterBlockBytes + 6 * static_cast<std::size_t>(entries) + 2 * kGridBytes;
}

// The film parameter record count of a parameter block (0..99).
int RecordCount(const std::uint8_t* block);
// A decimal real from the four characters at `text` (0 when none).
float ParseReal4(const char* text);
// Built-in parameter sets (six) and level limits (R, G, B: low min, low max,
// high min, high max) of the positive (P) and negative (N) film files.
const FilmParameterSet* BuiltInParameterSets(FileKind kind);
const std::uint8_t* DefaultLimits(FileKind kind);

// Result 1 when the loaded flag is set on return. Reads the reflective file
// and, when its block asks for it, the positive-film file, once per set.
std::int32_t ReadTable(TableSet& set, const char* reflectivePath, const char* positivePath, TableFileSource& files);
// Kinds: bit 0 or 3 F, bit 1 P, bit 2 N; files folder + base + "n?.bin",
// else folder + base + "?.bin". 1 on success, 0 at the first failure.
std::int32_t ReadTableEx(TableSet& set, std::int32_t kinds, const char* folder, const char* base,
                         TableFileSource& files);

}  // namespace tonegrid
