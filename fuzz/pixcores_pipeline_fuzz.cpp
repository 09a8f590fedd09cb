// Fuzz target: the band pipeline over records built from the input (any
// flags, pixel type, orientation, positions, levels, resolutions, curve
// values and mirror mode; sizes kept small), several bands of one image in
// a row, through the plain or the extended record, with buffers of the
// sizes a caller is asked to provide.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scanner/imaging/core/pipeline/pipeline.h"
#include "shared/image_process_info.h"

namespace {

// Takes n bytes from the front of the input (zeros once it runs out).
struct Cursor {
  const std::uint8_t* data;
  std::size_t size;
  void Take(void* out, std::size_t n) {
    const std::size_t k = n < size ? n : size;
    std::memset(out, 0, n);
    std::memcpy(out, data, k);
    data += k;
    size -= k;
  }
  std::uint8_t Byte() {
    std::uint8_t b;
    Take(&b, 1);
    return b;
  }
};

pix::Pipeline g_plain, g_extended;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Cursor in{data, size};
  const std::uint8_t shape = in.Byte();
  const bool extended = shape & 1;
  const int bands = 1 + (shape >> 1) % 4;
  ImageProcessInfoEx ex{};
  in.Take(&ex.info, sizeof ex.info);
  ImageProcessInfo& r = ex.info;
  // Sizes small enough to run fast; 0 stays 0.
  r.width %= 48;
  r.bytesPerLine = r.bytesPerLine % 160;
  r.totalLines %= 64;
  r.targetWidth %= 96;
  r.targetLines %= 96;
  float curve[2][2];
  in.Take(curve, sizeof curve);
  const std::uint8_t extra = in.Byte();
  ex.curveExParams = (extra & 1) ? curve[0] : nullptr;
  ex.curveExMix = (extra & 2) ? curve[1] : nullptr;
  ex.mirrorMode = in.Byte();
  pix::Pipeline& pipeline = extended ? g_extended : g_plain;

  for (int b = 0; b < bands; ++b) {
    const std::uint8_t lines = in.Byte();
    r.bandLines = lines % 40;
    if (b > 0) r.bandPosition = in.Byte() % 6;
    // The caller's buffers: the source band, and room for the band's output
    // (at most as many lines as the band or the target has, of the largest
    // line either needs).
    const std::size_t srcBytes = std::size_t{r.bandLines} * r.bytesPerLine;
    const std::size_t outLines = std::max<std::size_t>(r.bandLines, r.targetLines + 1);
    const std::size_t outLine = std::max<std::size_t>(r.bytesPerLine, 3 * std::size_t{std::max(r.width, r.targetWidth)} + 4);
    std::vector<std::uint8_t> src(srcBytes + 1), dst(outLines * outLine + 1);
    in.Take(src.data(), std::min<std::size_t>(srcBytes, 64));
    const bool bottomUp = r.bottomUp == 1;
    std::uint8_t* s = bottomUp ? src.data() + srcBytes : src.data();
    std::uint8_t* d = bottomUp ? dst.data() + dst.size() - 1 : dst.data();
    const std::int32_t result = extended ? pipeline.Run(s, d, &r, &ex, pix::CallBuild())
                                         : pipeline.Run(s, d, &r, nullptr, pix::CallBuild());
    if (result != 1) break;
  }
  return 0;
}
