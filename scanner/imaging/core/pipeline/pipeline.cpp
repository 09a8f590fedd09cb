// The band pipeline's calls: the checks made before anything is written,
// the image in progress, the buffers of a band and the output's place in a
// bottom-up destination.
#include "scanner/imaging/core/pipeline/pipeline.h"

#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/pipeline/pipeline_internal.h"
#include "scanner/imaging/core/scale/scaler.h"
#include "scanner/imaging/core/tone/lum_curve.h"

namespace pix {
namespace {

using namespace pixrec;

constexpr std::uint8_t kDone = 1;
constexpr std::uint32_t kCurveEntries = 256;

int Bits(std::uint16_t flags, std::uint16_t mask) { return __builtin_popcount(flags & mask); }

// History slots: one per look-ahead line, and one for the scaling.
std::uint32_t Slots(std::uint16_t flags) { return LookAheadLines(flags) + ((flags & IPF_SCALE) ? 1 : 0); }

std::uint64_t OutLineBytes(std::uint8_t type, std::uint32_t width) {
  return type == PIXEL_BW ? LineBytesBW(width) : type == PIXEL_GRAY ? LineBytesGray(width) : LineBytesColor(width);
}

// The lines and line size this band's output will take, worked out before
// any step runs: a bottom-up destination is addressed from its end.
std::uint64_t OutputBytes(const PipelineBand& b) {
  const ImageProcessInfo& info = *b.info;
  const bool conversion =
      info.pixelType == PIXEL_GRAY && (b.flags & (IPF_HALFTONE | IPF_GRAY_TO_BW)) != 0;
  std::uint64_t lines = FilterStageLines(b);
  std::uint64_t width = info.width;
  std::uint64_t bytes = info.bytesPerLine;
  if (b.flags & IPF_SCALE) {
    lines = BandOutputLines(ScaledSourceLines(b), b.seen, b.height, info.targetLines);
    width = info.targetWidth;
    bytes = OutLineBytes(info.pixelType, info.targetWidth);
  }
  if (conversion) bytes = LineBytesBW(width);
  return lines * bytes;
}

// The curve tables of the band: 256 entries each, built before any step.
struct Curves {
  HeapArray<float> plain, extended;
};

std::uint8_t BuildCurves(const ImageProcessInfo& info, const ImageProcessInfoEx* ex, std::uint16_t flags,
                         Curves* curves) {
  if (info.pixelType == PIXEL_BW) return IPR_OK;
  const auto start = [](HeapArray<float>& t) {
    if (!t.Allocate(kCurveEntries)) return false;
    for (std::uint32_t i = 0; i < kCurveEntries; ++i) t[i] = static_cast<float>(i);
    return true;
  };
  if (flags & IPF_LUM_CURVE) {
    if (!start(curves->plain)) return IPR_NO_MEMORY;
    // A curve the builder refuses (exponent 0) leaves the table as started:
    // the band passes through the identity.
    LumCurveBuild(curves->plain.get(), 8, info.curveLow, info.curveHigh, info.curveExponent);
  }
  if (ex && (flags & IPF_LUM_CURVE_EX)) {
    if (!start(curves->extended)) return IPR_NO_MEMORY;
    if (const std::int32_t r = LumCurveBuildEx(curves->extended.get(), 8, ex->curveExParams))
      return static_cast<std::uint8_t>(r);
  }
  return IPR_OK;
}

}  // namespace

std::uint32_t LookAheadLines(std::uint16_t flags) {
  return Bits(flags, IPF_BLUR | IPF_SHARPEN | IPF_MAKE_CLEAR | IPF_UNSHARP | IPF_MEDIAN) +
         ((flags & IPF_DESCREEN) ? 2 : 0);
}

void Pipeline::Preset(ImageProcessInfo* info) {
  info->outBytesPerLine = info->bytesPerLine;
  info->outWidth = info->width;
  info->outLines = info->bandLines;
}

// The flags the build acts on: the earlier build ignores the curves and
// scales no 1-bit image.
std::uint16_t Pipeline::EffectiveFlags(std::uint16_t flags, std::uint8_t type) const {
  if (!options_.curves) flags = static_cast<std::uint16_t>(flags & ~(IPF_LUM_CURVE | IPF_LUM_CURVE_EX));
  if (!options_.scaleBW && type == PIXEL_BW) flags = static_cast<std::uint16_t>(flags & ~IPF_SCALE);
  return flags;
}

void Pipeline::EndImage() {
  inProgress_ = false;
  history_.Reset();
}

std::int32_t Pipeline::Run(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* ex,
                           Build build) {
  if (info == nullptr || src == nullptr || dst == nullptr) return IPR_NULL_POINTER;
  if (options_.presetsFirst) Preset(info);
  if (info->flags == 0) return 0;
  const std::uint8_t type = info->pixelType;
  const std::uint16_t flags = EffectiveFlags(info->flags, type);
  const std::uint32_t look = LookAheadLines(flags);
  const bool starts = info->bandPosition == BAND_FIRST || info->bandPosition == BAND_SINGLE;
  if (info->bytesPerLine == 0 || info->width == 0 || info->bandLines == 0 || info->totalLines == 0)
    return IPR_BAD_SIZE;
  // The look-ahead is taken off a first band's output and off the image's
  // lines, which must leave an image.
  if (starts && (info->totalLines <= look || info->bandLines < look)) return IPR_BAD_SIZE;
  if ((flags & IPF_SCALE) && (info->targetWidth == 0 || info->targetLines == 0)) return IPR_BAD_SIZE;
  if (type > PIXEL_COLOR) return IPR_BAD_PARAM;
  if (PixelBytes(type, info->width) > info->bytesPerLine) return IPR_BAD_PARAM;
  if (ex && type != PIXEL_BW && (flags & IPF_LUM_CURVE_EX) && (ex->curveExParams == nullptr || ex->curveExMix == nullptr))
    return IPR_NULL_POINTER;

  const std::uint8_t bottomUp = info->bottomUp == 1 ? 1 : 0;
  const Image image{info->bytesPerLine, info->width, starts ? info->totalLines - look : info->totalLines,
                    info->targetWidth,  info->targetLines, flags, type, bottomUp};
  // A later band continues the image in progress, with its geometry (the
  // history was sized for it).
  if (!starts && (!inProgress_ || !(image == image_))) return IPR_BAD_PARAM;

  const std::uint32_t seen = starts ? 0 : seen_;
  const bool completes = std::uint64_t{info->bandLines} + seen >= image.height;
  std::uint8_t position = starts ? info->bandPosition : static_cast<std::uint8_t>(BAND_MIDDLE);
  if (completes) position = starts ? BAND_SINGLE : BAND_LAST;
  const std::uint32_t slots = Slots(flags);

  // Every buffer of the band is had before anything is written.
  HeapArray<std::uint8_t> history;
  if (starts && slots > 0 && !history.Allocate(std::uint64_t{slots} * 2 * info->bytesPerLine)) return IPR_NO_MEMORY;
  Curves curves;
  if (options_.curves) {
    if (const std::uint8_t r = BuildCurves(*info, ex, flags, &curves)) return r;
  }

  PipelineBand band{src,      dst,      info,   ex,      build, flags, bottomUp, position, image.height, seen,
                    slots,    starts ? history.get() : history_.get(),
                    nullptr,  curves.plain.get(), curves.extended.get(), &options_};
  const bool conversion = type == PIXEL_GRAY && (flags & (IPF_HALFTONE | IPF_GRAY_TO_BW)) != 0;
  if (conversion && (flags & IPF_SCALE)) {
    const std::uint64_t scaled =
        std::uint64_t{BandOutputLines(ScaledSourceLines(band), seen, image.height, info->targetLines)} *
        LineBytesGray(info->targetWidth);
    if (scaled > scratch_.size() && !scratch_.Allocate(scaled)) return IPR_NO_MEMORY;
    band.scratch = scratch_.get();
  }
  const std::uint64_t outBytes = OutputBytes(band);
  if (outBytes > SIZE_MAX) return IPR_BAD_PARAM;

  // From here on the call runs.
  if (starts) {
    info->totalLines = image.height;
    history_ = std::move(history);
    band.history = history_.get();
    image_ = image;
    seen_ = 0;
    inProgress_ = true;
  }
  if (completes) info->bandPosition = position;
  if (ex && (flags & IPF_MIRROR) && ex->mirrorMode == 0) ex->mirrorMode = MIRROR_HORIZONTAL;
  Preset(info);
  // Bottom-up buffers are passed by the address just past their band (or,
  // in the earlier build, by its last byte).
  if (bottomUp) {
    const std::size_t end = options_.bottomUpAtLastByte ? 1 : 0;
    band.src = src + end - std::size_t{info->bandLines} * info->bytesPerLine;
    band.dst = dst + end - static_cast<std::size_t>(outBytes);
  }
  const std::uint32_t made = FilterStageLines(band);
  if (const std::uint8_t r = RunPipelineSteps(band)) {
    EndImage();
    return r;
  }
  if (position == BAND_LAST || position == BAND_SINGLE) {
    EndImage();
  } else {
    seen_ = seen + made;
  }
  return kDone;
}

Pipeline& ProcessPipeline() {
  static Pipeline pipeline;
  return pipeline;
}

Pipeline& ProcessPipelineEx() {
  static Pipeline pipeline;
  return pipeline;
}

}  // namespace pix
