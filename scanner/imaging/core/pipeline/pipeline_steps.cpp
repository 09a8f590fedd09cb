// The pipeline's operations on one band, in their fixed order: each writes
// over the source band while a later one needs its result, and only the
// last writes the destination.
#include "scanner/imaging/core/pipeline/pipeline_internal.h"

#include <algorithm>
#include <cstring>

#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/pipeline/pipeline.h"
#include "scanner/imaging/core/pipeline/process_state.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"
#include "scanner/imaging/core/scale/scaler.h"
#include "scanner/imaging/core/tone/lum_curve.h"

namespace pix {
namespace {

using namespace pixrec;

std::uint8_t Code(std::int32_t result) { return static_cast<std::uint8_t>(result); }

// Whole lines from one buffer to another of another line size, in memory
// order (the orientation is the same on both sides); the part of a longer
// line beyond the shorter is cleared. Either buffer may be the other.
void CopyLines(const std::uint8_t* src, std::uint32_t srcBytes, std::uint8_t* dst, std::uint32_t dstBytes,
               std::uint32_t lines) {
  if (srcBytes == dstBytes) {
    if (src != dst) std::memmove(dst, src, std::size_t{lines} * srcBytes);
    return;
  }
  const std::size_t keep = std::min(srcBytes, dstBytes);
  const auto one = [&](std::uint32_t i) {
    std::uint8_t* to = dst + std::size_t{i} * dstBytes;
    std::memmove(to, src + std::size_t{i} * srcBytes, keep);
    std::memset(to + keep, 0, dstBytes - keep);
  };
  // Growing lines in one buffer are moved from the last, shrinking from the first.
  if (dstBytes > srcBytes) {
    for (std::uint32_t i = lines; i-- > 0;) one(i);
  } else {
    for (std::uint32_t i = 0; i < lines; ++i) one(i);
  }
}

ScaleKind KindOf(std::uint8_t pixelType) {
  return pixelType == PIXEL_BW ? ScaleKind::kBW : pixelType == PIXEL_GRAY ? ScaleKind::kGray : ScaleKind::kColor;
}

class BandSteps {
 public:
  explicit BandSteps(const PipelineBand& b)
      : b_(b),
        info_(*b.info),
        type_(b.info->pixelType),
        conversion_(type_ == PIXEL_GRAY && (b.flags & (IPF_HALFTONE | IPF_GRAY_TO_BW)) != 0),
        cur_{b.src, b.info->bytesPerLine, b.info->width, b.info->bandLines} {}

  std::uint8_t Run() {
    if (const std::uint8_t r = PointOperations()) return r;
    if (type_ != PIXEL_BW) {
      if (const std::uint8_t r = Curves()) return r;
      if (const std::uint8_t r = Filters()) return r;
    }
    if (b_.flags & IPF_SCALE) {
      if (const std::uint8_t r = Scale()) return r;
    }
    if (conversion_) return Conversions();
    // Nothing wrote the destination (no operation applied, or only curves).
    if (cur_.data != b_.dst)
      std::memmove(b_.dst, cur_.data, std::size_t{info_.outBytesPerLine} * cur_.lines);
    return IPR_OK;
  }

 private:
  struct Current {
    std::uint8_t* data;
    std::uint32_t bytesPerLine, width, lines;
  };

  // A step works over the source band while a later step needs its result.
  std::uint8_t* Target(bool laterStep) const { return laterStep || conversion_ ? cur_.data : b_.dst; }
  bool Starts() const { return b_.position == BAND_FIRST || b_.position == BAND_SINGLE; }
  std::uint8_t* Slot(std::uint32_t s) const { return b_.history + std::size_t{s} * 2 * info_.bytesPerLine; }

  std::uint8_t PointOperations() {
    const std::uint32_t bpl = info_.bytesPerLine, width = info_.width, lines = info_.bandLines;
    // Work goes on over the source band while a slot-taking step follows
    // (for 1-bit bands, which take no filters, the scaling): the
    // destination holds only the band's output, which scaling may shrink.
    const bool later = type_ == PIXEL_BW ? (b_.flags & IPF_SCALE) != 0 : b_.slots > 0;
    if (b_.flags & IPF_INVERT) {
      std::uint8_t* d = Target(later);
      if (const std::uint8_t r = InvertImg(cur_.data, d, bpl, lines, b_.bottomUp)) return r;
      cur_.data = d;
    }
    if (!(b_.flags & IPF_MIRROR)) return IPR_OK;
    const std::uint8_t mode = b_.ex ? b_.ex->mirrorMode : MIRROR_HORIZONTAL;
    if (mode & MIRROR_HORIZONTAL) {
      std::uint8_t* d = Target(later);
      const auto mirror = type_ == PIXEL_BW ? MirrorBW : type_ == PIXEL_GRAY ? MirrorGray : MirrorColor;
      if (const std::uint8_t r = mirror(cur_.data, d, bpl, width, lines, b_.bottomUp)) return r;
      cur_.data = d;
    }
    if (mode & MIRROR_VERTICAL) {
      std::uint8_t* d = Target(later);
      if (const std::uint8_t r = MirrorV(cur_.data, d, bpl, width, lines)) return r;
      cur_.data = d;
    }
    return IPR_OK;
  }

  std::uint8_t Curves() {
    const std::uint32_t bpl = info_.bytesPerLine, width = info_.width, lines = info_.bandLines;
    const bool colour = type_ == PIXEL_COLOR;
    std::uint8_t* p = cur_.data;
    if (b_.curve) {
      const std::int32_t r = colour ? PixelLumTuneColor(p, p, bpl, width, lines, b_.bottomUp, b_.curve, info_.curveMix)
                                    : PixelLumTuneGray(p, p, bpl, width, lines, b_.bottomUp, b_.curve);
      if (r) return Code(r);
    }
    if (b_.curveEx) {
      const std::int32_t r = colour ? PixelLumTuneColorEx(p, p, bpl, width, lines, b_.bottomUp, b_.curveEx,
                                                          b_.ex->curveExMix)
                                    : PixelLumTuneGray(p, p, bpl, width, lines, b_.bottomUp, b_.curveEx);
      if (r) return Code(r);
    }
    return IPR_OK;
  }

  // Median, descreen, blur, make-clear, sharpen, unsharp mask, each on the
  // next free slots of the history.
  std::uint8_t Filters() {
    const bool colour = type_ == PIXEL_COLOR;
    const struct {
      std::uint16_t flag;
      NeighbourFilter filter;
      std::uint8_t level;
    } steps[] = {
        {IPF_BLUR, NeighbourFilter::kBlur, info_.blurLevel},
        {IPF_MAKE_CLEAR, NeighbourFilter::kMakeClear, info_.makeClearLevel},
        {IPF_SHARPEN, NeighbourFilter::kSharpen, info_.sharpenLevel},
        {IPF_UNSHARP, NeighbourFilter::kUnsharp, info_.unsharpLevel},
    };
    if (b_.flags & IPF_MEDIAN) {
      if (const std::uint8_t r = Filter(1, [&](std::uint8_t* d, std::uint8_t* slot) {
            return RunNeighbourFilter(NeighbourFilter::kMedian, colour, 0, Band(d, slot), b_.build);
          }))
        return r;
    }
    if (b_.flags & IPF_DESCREEN) {
      const std::uint8_t filter =
          DescreenFilterFor(b_.options->descreen ? *b_.options->descreen : kDescreenTable, info_.screenLpi, info_.resolutionY, info_.resolutionX);
      if (const std::uint8_t r = Filter(2, [&](std::uint8_t* d, std::uint8_t* slot) {
            return RunDescreen(colour, Band(d, slot), filter, b_.build);
          }))
        return r;
    }
    for (const auto& step : steps) {
      if (!(b_.flags & step.flag)) continue;
      if (const std::uint8_t r = Filter(1, [&](std::uint8_t* d, std::uint8_t* slot) {
            return RunNeighbourFilter(step.filter, colour, step.level, Band(d, slot), b_.build);
          }))
        return r;
    }
    return IPR_OK;
  }

  FilterBand Band(std::uint8_t* d, std::uint8_t* slot) const {
    return FilterBand{cur_.data,   d, cur_.bytesPerLine, cur_.width, cur_.lines, b_.bottomUp, b_.position,
                      slot,        nullptr};
  }

  // A filter taking `slots` slots (its look-ahead, too).
  template <typename Call>
  std::uint8_t Filter(std::uint32_t slots, Call call) {
    std::uint8_t* d = Target(slot_ + slots < b_.slots);
    if (const std::uint8_t r = call(d, Slot(slot_))) return r;
    slot_ += slots;
    cur_.data = d;
    if (Starts()) {
      cur_.lines -= slots;
      info_.outLines = cur_.lines;
    }
    return IPR_OK;
  }

  std::uint8_t Scale() {
    const std::uint32_t lines = ScaledSourceLines(b_);
    const std::uint32_t tw = info_.targetWidth, tl = info_.targetLines;
    const std::uint32_t o = BandOutputLines(lines, b_.seen, b_.height, tl);
    const auto outBytes = static_cast<std::uint32_t>(LineBytesOf(type_, tw));
    info_.outWidth = tw;
    info_.outBytesPerLine = outBytes;
    info_.outLines = o;
    if (lines == 0) {
      cur_.lines = 0;
      return IPR_OK;
    }
    // The lines the scaling takes are the band's first (a 1-bit band's look-
    // ahead lines past the image stay out), wherever they lie in memory.
    const bool bottomUp = b_.bottomUp != 0;
    const LineWalk band(cur_.data, cur_.bytesPerLine, cur_.lines, bottomUp);
    std::uint8_t* from = bottomUp ? band[lines - 1] : cur_.data;
    std::uint8_t* slot = Slot(slot_);
    std::uint8_t* scratchLine = slot + cur_.bytesPerLine;
    std::memcpy(scratchLine, band[lines - 1], cur_.bytesPerLine);

    std::uint8_t* d = conversion_ ? b_.scratch : b_.dst;
    if (tw == cur_.width && tl == b_.height) {
      // Nothing to resample: the band goes on as it is.
      if (conversion_) {
        std::memcpy(slot, scratchLine, cur_.bytesPerLine);
        cur_ = {from, cur_.bytesPerLine, cur_.width, lines};
        return IPR_OK;
      }
      CopyLines(from, cur_.bytesPerLine, d, outBytes, lines);
    } else {
      // A scaling that meets the image first (its first band may have made
      // no lines) starts the image there.
      std::uint8_t position = b_.position;
      if (b_.seen == 0) position = b_.position == BAND_LAST || b_.position == BAND_SINGLE ? BAND_SINGLE : BAND_FIRST;
      const ScaleBand scale{from,  d,  cur_.bytesPerLine, cur_.width, lines, b_.height, outBytes,
                            tw,    tl, b_.bottomUp,       position,   slot};
      BandScaling* own = b_.options->scaling;
      if (const std::uint8_t r = own ? own->Scale(KindOf(type_), scale) : ProcessScaler(KindOf(type_)).Scale(scale))
        return r;
    }
    std::memcpy(slot, scratchLine, cur_.bytesPerLine);
    cur_ = {d, outBytes, tw, o};
    return IPR_OK;
  }

  std::uint8_t Conversions() {
    if (cur_.lines == 0) return IPR_OK;
    const auto outBytes = static_cast<std::uint32_t>(LineBytesBW(cur_.width));
    if (b_.flags & IPF_GRAY_TO_BW) {
      info_.outBytesPerLine = outBytes;
      if (const std::uint8_t r = GrayToBW(cur_.data, b_.dst, cur_.bytesPerLine, cur_.width, cur_.lines, outBytes,
                                          info_.threshold, b_.bottomUp))
        return r;
    }
    if (b_.flags & IPF_HALFTONE) {
      info_.outBytesPerLine = outBytes;
      if (const std::uint8_t r = GrayToHalftone(cur_.data, b_.dst, cur_.bytesPerLine, cur_.width, cur_.lines,
                                                outBytes, info_.halftonePattern, b_.bottomUp, ProcessHalftonePhase()))
        return r;
    }
    return IPR_OK;
  }

  static std::uint64_t LineBytesOf(std::uint8_t type, std::uint32_t width) {
    return type == PIXEL_BW ? LineBytesBW(width) : type == PIXEL_GRAY ? LineBytesGray(width) : LineBytesColor(width);
  }

  const PipelineBand& b_;
  ImageProcessInfo& info_;
  const std::uint8_t type_;
  const bool conversion_;
  Current cur_;
  std::uint32_t slot_ = 0;
};

}  // namespace

std::uint32_t FilterStageLines(const PipelineBand& b) {
  const bool starts = b.position == BAND_FIRST || b.position == BAND_SINGLE;
  if (b.info->pixelType == PIXEL_BW || !starts) return b.info->bandLines;
  return b.info->bandLines - LookAheadLines(b.flags);
}

std::uint32_t ScaledSourceLines(const PipelineBand& b) {
  const std::uint32_t lines = FilterStageLines(b);
  // 1-bit bands keep their look-ahead lines, which lie past the image.
  if (b.info->pixelType == PIXEL_BW) return std::min(lines, b.height - std::min(b.seen, b.height));
  return lines;
}

std::uint8_t RunPipelineSteps(const PipelineBand& band) { return BandSteps(band).Run(); }

}  // namespace pix
