// The four cores' common frame: line continuity (when the error rows of the
// previous line still apply), clearing the output, and the method dispatch.
#include <algorithm>
#include <cstring>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/kernels.h"
#include "printer/halftone/core/table_file.h"

namespace halftone {
namespace {

// Whether `line` continues the error rows left by `last`. Core 1 also
// accepts the line before, core 3 every line.
bool KeepsErrors(int core, std::uint16_t line, std::int32_t last) {
  const std::uint16_t step = static_cast<std::uint16_t>(line - static_cast<std::uint16_t>(last));
  switch (core) {
    case kCoreThree: return step == 0 || step == 1 || step == 0xFFFF;
    case kCoreSix: return true;
    default: return step == 0 || step == 1;
  }
}

void Reset(HalftoneEngine& en, const std::uint8_t* planes) {
  const std::size_t cells =
      (static_cast<std::size_t>(en.dotsPerPixel) * en.swathWidth + kErrorSpareCells) * en.planeCount;
  std::memset(en.errorRows[0], 0, cells * sizeof(std::int32_t));
  std::memset(en.errorRows[1], 0, cells * sizeof(std::int32_t));
  for (int j = 0; j < en.planeCount; ++j)
    std::memcpy(en.planes[j].prevAverage, planes + static_cast<std::size_t>(j) * en.swathWidth, en.swathWidth);
  en.averagesInCur = false;
  en.resetRequest = false;
}

// Clears the output line. The method-0 passes store every byte their
// pixels' dots fall in, so that method leaves those bytes of each plane to
// them and clears the rest.
void ClearOutput(const HalftoneEngine& en, std::uint8_t* out, int start, int count) {
  if (en.method != kMethodFull || count <= 0) {
    std::memset(out, 0, OutputBytes(en));
    return;
  }
  const std::size_t stride = static_cast<std::size_t>(en.dotsPerPixel) * en.swathWidth / 8;
  const std::size_t first = std::min(static_cast<std::size_t>(start) * en.dotsPerPixel / 8, stride);
  const std::size_t last =
      std::clamp((static_cast<std::size_t>(start + count) * en.dotsPerPixel + 7) / 8, first, stride);
  for (int j = 0; j < en.planeCount; ++j) {
    std::uint8_t* plane = out + j * stride;
    std::memset(plane, 0, first);
    std::memset(plane + last, 0, stride - last);
  }
}

}  // namespace

void RunCore(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line,
             std::uint16_t start, std::uint16_t count) {
  if (en.core < 0 || en.core >= kCoreTypeCount) return;
  // Core 3 never resets: its rows keep the zeros of set-up until its lines
  // fill them.
  if (en.core != kCoreSix && (en.resetRequest || !KeepsErrors(en.core, line, en.lastLine))) Reset(en, planes);
  en.lastLine = line;
  ClearOutput(en, out, start, count);
  switch (en.method) {
    case kMethodFull: detail::FullLine(en, planes, out, line, start, count); break;
    case kMethodSimple: detail::SimpleLine(en, planes, out, line, start, count); break;
    case kMethodMatrix1: detail::OrderedLine(en, en.tableFile + file::kMatrix1, planes, out, line, start, count); break;
    case kMethodMatrix2: detail::OrderedLine(en, en.tableFile + file::kMatrix2, planes, out, line, start, count); break;
    default: break;
  }
}

}  // namespace halftone
