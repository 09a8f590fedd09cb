// Fuzz target: the earlier build's band pipeline over records taken from the
// input (any flags, type, orientation, positions, levels, resolutions;
// sizes kept small), several bands of one image in a row, with buffers of
// the sizes the record asks for (bottom-up ones passed by their last byte),
// and the destination-to-source rectangle mapping over packed arguments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging-earlier/core/scale_extras.h"
#include "shared/image_process_info.h"

namespace {

constexpr std::size_t kRecordBytes = 52;  // all the earlier build reads

void MapRectangle(qfuzz::Input& in) {
  std::uint32_t words[6];
  for (std::uint32_t& w : words) w = in.U32();
  std::int16_t out[4];
  using pixcore::Unpack;
  pixcore::SourceRectOf(Unpack(words[0]), Unpack(words[1]), Unpack(words[2]), Unpack(words[3]), Unpack(words[4]),
                        Unpack(words[5]), in.U8() & 1, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint8_t shape = in.U8();
  const int bands = 1 + shape % 4;
  ImageProcessInfo full{};
  const qfuzz::Bytes record = in.Take(kRecordBytes);
  if (!record.empty()) std::memcpy(&full, record.data(), record.size());
  full.width %= 48;
  full.bytesPerLine %= 160;
  full.totalLines %= 64;
  full.targetWidth %= 96;
  full.targetLines %= 96;
  // The record as a caller of the earlier build may pass it: 52 bytes.
  std::vector<std::uint8_t> rec(kRecordBytes);
  std::memcpy(rec.data(), &full, kRecordBytes);
  auto* r = reinterpret_cast<ImageProcessInfo*>(rec.data());
  pix::Pipeline& pipeline = pixcore::ProcessEarlyState().pipeline;

  for (int b = 0; b < bands; ++b) {
    r->bandLines = in.U8() % 40;
    if (b > 0) r->bandPosition = in.U8() % 6;
    const std::size_t srcBytes = std::size_t{r->bandLines} * r->bytesPerLine;
    const std::size_t outLines = std::max<std::size_t>(r->bandLines, r->targetLines + 1);
    const std::size_t outLine =
        std::max<std::size_t>(r->bytesPerLine, 3 * std::size_t{std::max(r->width, r->targetWidth)} + 4);
    std::vector<std::uint8_t> src(srcBytes + 1), dst(outLines * outLine + 1);
    const qfuzz::Bytes pixels = in.Take(std::min<std::size_t>(srcBytes, 64));
    if (!pixels.empty()) std::memcpy(src.data(), pixels.data(), pixels.size());
    const bool bottomUp = r->bottomUp == 1;
    std::uint8_t* s = bottomUp ? src.data() + srcBytes - (srcBytes > 0 ? 1 : 0) : src.data();
    std::uint8_t* d = bottomUp ? dst.data() + dst.size() - 1 : dst.data();
    if (pipeline.Run(s, d, r, nullptr, pix::CallBuild()) != 1) break;
  }
  MapRectangle(in);
  return 0;
}
