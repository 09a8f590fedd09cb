// libFuzzer target: whole ToneSettings records (the scan dialog keeps them
// in its job files) through MakeToneGrid on a small film preview, twice
// (the second call judges changes against the first), then the 3-D
// conversion and GetAutoParameter. No table entry may exceed the set's max.
// Input: a choice byte (depth, table files, rectangle, auto mode), a
// rectangle of four signed bytes, then the record (short inputs keep the
// defaults' tail).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/auto_parameter.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/tests/memory_files.h"
#include "tools/tonefilegen/tonefilegen.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kWidth = 24, kHeight = 18, kBytesPerLine = (3 * kWidth + 3) & ~3;

// The generated F, P and N files of a depth, made once.
tgtest::MemoryFiles& Files(int depth) {
  static tgtest::MemoryFiles files[2];
  static bool made[2];
  const int k = depth == 8 ? 0 : 1;
  tgtest::MemoryFiles& f = files[k];
  f.asked.clear();
  if (!made[k]) {
    for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative}) {
      tonefilegen::FileSpec file_shape;
      file_shape.kind = kind;
      file_shape.depth = depth;
      f.Add(tonefilegen::FileName("T", kind, true), tonefilegen::BuildFile(file_shape));
    }
    made[k] = true;
  }
  return f;
}

// A colour negative with texture: every analysis has something to measure.
std::vector<std::uint8_t> Preview() {
  std::vector<std::uint8_t> image(kBytesPerLine * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        image[y * kBytesPerLine + 3 * x + c] = static_cast<std::uint8_t>(40 + (x * 9 + y * 5 + c * 60) % 200);
  return image;
}

void CheckTables(const tonegrid::TableSet& set) {
  const std::size_t n = static_cast<std::size_t>(tonegrid::kTableCount) * set.entries;
  for (std::size_t i = 0; i < n; ++i)
    if (set.block[i] > set.max) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t choice = data[0];
  const int depth = choice & 1 ? 10 : 8;
  const ImageRect rect = {static_cast<std::int8_t>(data[1]), static_cast<std::int8_t>(data[2]),
                          static_cast<std::int8_t>(data[3]), static_cast<std::int8_t>(data[4])};
  ToneSettings s = tonegrid::DefaultToneSettings();
  std::memcpy(&s, data + 5, std::min(size - 5, sizeof s));

  tonegrid::TableSet* set = tonegrid::NewTableSet(depth);
  if (choice & 2) tonegrid::ReadTableEx(*set, 7, "", "T", Files(depth));
  const std::vector<std::uint8_t> preview = Preview();
  const tonegrid::Image24 image = {preview.data(), kBytesPerLine, kWidth, kHeight, true};
  const ImageRect* r = choice & 4 ? &rect : nullptr;
  tonegrid::MakeToneGrid(*set, image, r, s);
  CheckTables(*set);
  s.brightness = -s.brightness;
  s.curves[1].pointCount = static_cast<std::uint16_t>(s.curves[1].pointCount + 1);
  tonegrid::MakeToneGrid(*set, image, r, s);
  CheckTables(*set);

  std::vector<std::uint8_t> shown = preview;
  tonegrid::LUT3DConvertImage(*set, shown.data(), kBytesPerLine, kWidth, kHeight, s.bottomUp);
  std::uint32_t histograms[1024];
  tonegrid::GetAutoParameter(*set, &s, (choice >> 3) % 4, preview.data(), kBytesPerLine, kWidth, kHeight, r,
                             histograms);
  CheckTables(*set);
  tonegrid::FreeTableSet(set);
  return 0;
}

// The default settings, 8 and 10 bits, with and without table files and a
// rectangle, in each automatic mode.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  const ToneSettings s = tonegrid::DefaultToneSettings();
  for (std::uint8_t choice : {0, 3, 6, 15, 23, 31}) {
    qfuzz::Bytes seed = {choice, 2, 2, 20, 14};
    qfuzz::PutBytes(&seed, &s, sizeof s);
    seeds.Add(seed);
  }
}
