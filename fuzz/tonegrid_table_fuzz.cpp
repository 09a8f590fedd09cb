// libFuzzer target: a ToneGrid table file of one kind (TONEGRID_FUZZ_KIND:
// 0 F, 1 P, 2 N) through ReadTable and ReadTableEx, then, when the input
// asks, the tables it feeds. The input is small: a depth choice, a cut, the
// parameter block and the bytes after the grids; the curves and grids
// between are filled in. Deeper tables are read but only 8-bit ones are
// fed: feeding runs the same code over every entry (65,536 a table at 16
// bits) and makes the 33 x 33 x 33 grid twice, which at 16 bits took a
// tenth of a second a run.
// Each input starts on a copy of a new table set made once per depth:
// making one fills every table (millions of entries at 16 bits) and a fresh
// one is a fresh megabyte of memory, which took most of each run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/core/table_set.h"
#include "scanner/tonegrid/tests/memory_files.h"
#include "tools/tonefilegen/tonefilegen.h"
#include "fuzz/fuzz_support.h"

namespace {

using tonefilegen::Kind;

constexpr Kind kKind = static_cast<Kind>(TONEGRID_FUZZ_KIND);

const std::vector<std::uint8_t>& ValidFile(Kind kind, int depth) {
  static std::map<std::pair<int, int>, std::vector<std::uint8_t>> cache;
  auto& file = cache[{static_cast<int>(kind), depth}];
  if (file.empty()) {
    tonefilegen::FileSpec file_shape;
    file_shape.kind = kind;
    file_shape.depth = depth;
    file = tonefilegen::BuildFile(file_shape);
  }
  return file;
}

// Curves and grids of any 16-bit values (curves above a shallow set's max),
// one fixed filling per depth.
const std::vector<std::uint8_t>& Middle(int depth) {
  static std::map<int, std::vector<std::uint8_t>> cache;
  auto& bytes = cache[depth];
  if (bytes.empty()) {
    bytes.resize(tonefilegen::BaseBytes(depth) - 200);
    std::uint32_t x = 0x9E3779B9u;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
  }
  return bytes;
}

std::vector<std::uint8_t> Assemble(const std::uint8_t* data, std::size_t size, int depth, std::uint16_t cut) {
  const std::size_t base = tonefilegen::BaseBytes(depth);
  const std::size_t head = std::min<std::size_t>(size, 200);
  std::vector<std::uint8_t> file;
  file.reserve(base + (size - head));
  file.insert(file.end(), data, data + head);
  file.resize(200);
  file.insert(file.end(), Middle(depth).begin(), Middle(depth).end());
  file.insert(file.end(), data + head, data + size);
  if (cut != 0) file.resize(std::min(file.size(), base + cut - 32768));
  return file;
}

// For each depth, a new table set as NewTableSet makes it, and the set each
// input works on, made before the first input. Each input starts on the
// model's copy.
struct Sets {
  tonegrid::TableSet* model;
  tonegrid::TableSet* work;
};
Sets kSets[] = {{tonegrid::NewTableSet(8), tonegrid::NewTableSet(8)},
                {tonegrid::NewTableSet(12), tonegrid::NewTableSet(12)},
                {tonegrid::NewTableSet(16), tonegrid::NewTableSet(16)}};

tonegrid::TableSet& FreshSet(int depth) {
  static_assert(std::is_trivially_copyable_v<tonegrid::TableSet>);
  const Sets& s = kSets[depth == 8 ? 0 : depth == 12 ? 1 : 2];
  std::uint16_t* const tables = s.work->block;
  std::memcpy(static_cast<void*>(s.work), s.model, sizeof *s.work);
  std::memcpy(tables, s.model->block, std::size_t{tonegrid::kTableCount} * s.model->entries * sizeof(std::uint16_t));
  s.work->block = tables;
  return *s.work;
}

void UseTables(tonegrid::TableSet& set) {
  ToneSettings s = tonegrid::DefaultToneSettings();
  static const std::uint16_t kSource[3] = {1, 2, 4};
  s.sourceType = kSource[static_cast<int>(kKind)];
  s.gridVariant = 2;
  const tonegrid::Image24 none = {nullptr, 0, 0, 0, true};
  tonegrid::MakeToneGrid(set, none, nullptr, s);
  std::uint8_t pixels[3 * 64];
  for (int i = 0; i < 192; ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
  tonegrid::LUT3DConvertImage(set, pixels, 96, 32, 2, 1);
  std::uint16_t wide[3 * 16];
  for (int i = 0; i < 48; ++i) wide[i] = static_cast<std::uint16_t>(i * 5001);
  tonegrid::LUT3DConvertImageW(set, wide, 96, 16, 1, 0);
  s.channelMode = 1;
  tonegrid::MakeToneGrid(set, none, nullptr, s);
  tonegrid::PrepareNegativeScanCurves(set);
  std::uint8_t out[4 * 1024];
  tonegrid::GetTable(set, out, 10, tonegrid::TID_REFLECTIVE_COLOR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Bit 0: feed the tables (8 bits only); the rest: 127 is 16 bits,
  // 120..126 12 bits, below that 8 bits.
  const int depth = data[0] >> 1 == 127 ? 16 : (data[0] >> 1 >= 120 ? 12 : 8);
  const bool feed = (data[0] & 1) && depth == 8;
  const std::uint16_t cut = static_cast<std::uint16_t>(data[1] | data[2] << 8);
  const std::vector<std::uint8_t> fuzzed = Assemble(data + 3, size - 3, depth, cut);

  tgtest::MemoryFiles files;
  files.Add("T" + std::string(1, tonefilegen::KindLetter(kKind)) + ".bin", fuzzed);
  // F and P files go through ReadTable or ReadTableEx, by the cut's low bit.
  if (kKind != Kind::kNegative && (cut & 1) == 0) {
    files.Add("f", kKind == Kind::kReflective ? fuzzed : ValidFile(Kind::kReflective, depth));
    files.Add("p", kKind == Kind::kPositive ? fuzzed : ValidFile(Kind::kPositive, depth));
    tonegrid::TableSet& set = FreshSet(depth);
    if (tonegrid::ReadTable(set, "f", "p", files) && feed) UseTables(set);
    return 0;
  }
  tonegrid::TableSet& set = FreshSet(depth);
  static const int kKinds[3] = {1, 2, 4};
  if (tonegrid::ReadTableEx(set, kKinds[static_cast<int>(kKind)], "", "T", files) && feed) UseTables(set);
  return 0;
}

// tonefilegen's file of this kind at each depth, whole (its tables fed) and
// cut short of its end, through either reader.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  struct Depth {
    int depth;
    std::uint8_t choice;
  };
  for (const Depth d : {Depth{8, 0}, Depth{12, 240}, Depth{16, 254}}) {
    const std::vector<std::uint8_t>& file = ValidFile(kKind, d.depth);
    const std::size_t base = tonefilegen::BaseBytes(d.depth);
    // 0: the whole file; 32768 + 1: one byte past the grids; 32768 - 98:
    // the grids' last 98 bytes missing. The low bit picks the reader.
    for (std::uint16_t cut : {0, 1, 32769, 32670}) {
      qfuzz::Bytes seed = {static_cast<std::uint8_t>(d.choice | (cut <= 1 ? 1 : 0))};
      qfuzz::PutU16(&seed, cut);
      seed.insert(seed.end(), file.begin(), file.begin() + 200);
      seed.insert(seed.end(), file.begin() + static_cast<std::ptrdiff_t>(base), file.end());
      seeds.Add(seed);
    }
  }
}
