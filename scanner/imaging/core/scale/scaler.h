// Band-wise resampling of a 1-bit, gray or colour image to a target size:
// each call takes the next band of source lines and writes the output lines
// that fall to it. A Scaler holds one image's tables and line counts between
// calls; the exports use one process-wide Scaler each.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/scale/scale_tables.h"

namespace pix {

enum class ScaleKind : std::uint8_t { kBW, kGray, kColor };

// One call's arguments, as the scaling exports take them.
struct ScaleBand {
  const std::uint8_t* src;
  std::uint8_t* dst;
  std::uint32_t srcBytesPerLine;
  std::uint32_t srcWidth;
  std::uint32_t bandLines;
  std::uint32_t srcLines;  // the whole source image
  std::uint32_t dstBytesPerLine;
  std::uint32_t targetWidth;
  std::uint32_t targetLines;
  std::uint8_t orientation;      // nonzero: bottom-up
  std::uint8_t position;         // 0 first, 1 middle, 2 last, 3 and above single
  const std::uint8_t* prevLine;  // last source line of the previous band
};

// Output lines of a band: its share of the target lines by the running
// count of source lines (64-bit products), so that the bands add up.
std::uint32_t BandOutputLines(std::uint32_t bandLines, std::uint32_t seenLines, std::uint32_t srcLines,
                              std::uint32_t targetLines);

class Scaler {
 public:
  explicit Scaler(ScaleKind kind) : kind_(kind) {}
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;

  // A pixrec::ResultCode: 11 null buffer (or previous line where needed), 9
  // a size of 0, 12 same size, 13 a bad position, geometry or line size,
  // 10 no memory (nothing written, counters as they were), 0 done.
  std::uint8_t Scale(const ScaleBand& band);

  bool InProgress() const { return inProgress_; }
  std::uint32_t SeenSource() const { return seenSrc_; }
  std::uint32_t SeenTarget() const { return seenDst_; }

  // The tables of one image and the offsets of the horizontal reduction.
  struct Tables {
    HeapArray<EnlargeEntry> hEnlarge, vEnlarge;
    ReduceTable hReduce, vReduce;
    HeapArray<std::uint32_t> hOffsets, hWeights;
  };
  struct Geometry {
    std::uint32_t srcWidth, targetWidth, srcLines, targetLines;
    bool operator==(const Geometry& o) const {
      return srcWidth == o.srcWidth && targetWidth == o.targetWidth && srcLines == o.srcLines &&
             targetLines == o.targetLines;
    }
  };

 private:
  ScaleKind kind_;
  bool inProgress_ = false;
  std::uint32_t seenSrc_ = 0;
  std::uint32_t seenDst_ = 0;
  Geometry geometry_{};
  Tables tables_;
};

}  // namespace pix
