// The earlier build's scaler of gray and colour images: band by band with
// its tables and line counts kept between the bands of one image, or one
// self-contained band per call. Results are pixrec::ResultCode values.
#pragma once

#include <cstdint>

#include "scanner/imaging-earlier/core/scale_weights.h"
#include "scanner/imaging/core/scale/scaler.h"

namespace pixcore {

class EarlyScaler {
 public:
  explicit EarlyScaler(std::uint32_t bytesPerPixel) : bpp_(bytesPerPixel) {}
  EarlyScaler(const EarlyScaler&) = delete;
  EarlyScaler& operator=(const EarlyScaler&) = delete;

  // ScalingGray / ScalingColor: 11 null buffer (or no history line for a
  // later band), 9 a size of 0, 12 same size (nothing written), 13 a later
  // band with no image in progress, another geometry or more lines than
  // the image, or lines too short for their pixels, 10 no memory (the
  // image's tables are freed), 0 done. A position above 3 is a single band;
  // a first band makes its own history line.
  std::uint8_t Scale(const pix::ScaleBand& band);

  // ScalingGrayByBand / ScalingColorByBand: the band alone, with tables
  // made and freed in the call and the caller's history line (the
  // extrapolated one when none is given). Same size copies the band.
  std::uint8_t ScaleAlone(const pix::ScaleBand& band) const;

  bool InProgress() const { return inProgress_; }

  // Working lines between the passes, kept from band to band of an image.
  struct Workspace {
    pix::HeapArray<std::uint8_t> lines, line;
    pix::HeapArray<float> sums, across;
    void Reset() {
      lines.Reset();
      line.Reset();
      sums.Reset();
      across.Reset();
    }
  };

  struct Tables {
    pix::HeapArray<EnlargeEntry> hEnlarge, vEnlarge;
    ReduceTable hReduce, vReduce;
    void Reset() {
      hEnlarge.Reset();
      vEnlarge.Reset();
      hReduce.Reset();
      vReduce.Reset();
    }
  };

 private:
  void EndImage();

  std::uint32_t bpp_;
  bool inProgress_ = false;
  std::uint32_t seen_ = 0;
  std::uint32_t produced_ = 0;
  std::uint32_t width_ = 0, lines_ = 0, targetWidth_ = 0, targetLines_ = 0;
  Tables tables_;
  Workspace work_;
};

}  // namespace pixcore
