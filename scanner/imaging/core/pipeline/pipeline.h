// The band pipeline: the flagged operations run over each band of an image
// in a fixed order, the neighbourhood filters and the scaling keeping their
// lines between bands in one history buffer per image. Each pipeline object
// holds one image in progress; the library has one for the plain record and
// one for the extended record.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/core/filter/cpu_build.h"
#include "scanner/imaging/core/scale/scaler.h"
#include "shared/image_process_info.h"

namespace pix {

// The look-ahead of a flag word: the extra lines below the image that its
// filters need (one each, two for the descreen).
std::uint32_t LookAheadLines(std::uint16_t flags);

// The lines and line size one band's output takes in the destination.
struct BandShape {
  std::uint32_t lines;
  std::uint32_t bytesPerLine;
};

// The scaling of gray and colour bands, for a build with a scaler of its own.
class BandScaling {
 public:
  virtual std::uint8_t Scale(ScaleKind kind, const ScaleBand& band) = 0;

 protected:
  ~BandScaling() = default;
};

// How a library build runs the pipeline; the defaults are this library's.
// The earlier build applies no curves and does not scale 1-bit images,
// writes the output presets before it looks at the flag word, takes
// bottom-up buffers by their last byte, and brings its own descreen table
// and scaler.
struct PipelineOptions {
  bool curves = true;
  bool scaleBW = true;
  bool presetsFirst = false;
  bool bottomUpAtLastByte = false;
  const DescreenTable* descreen = nullptr;  // null: kDescreenTable
  BandScaling* scaling = nullptr;           // null: the process-wide scalers
};

class Pipeline {
 public:
  Pipeline() = default;
  explicit Pipeline(const PipelineOptions& options) : options_(options) {}
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // One band. `ex` is the extended record (`info` then points into it), or
  // null for the plain pipeline. Results: 0 for an empty flag word (nothing
  // touched), 1 done; refused before anything is written: 11 null buffer or
  // record (or curve address), 9 a size of 0, a first band shorter than its
  // look-ahead or an image of no more lines than it, 13 a pixel type above 2, lines shorter than their
  // pixels, or a later band with no image in progress or another geometry,
  // 10 no memory, 13 a curve its builder refuses. An operation that fails
  // on the way gives its own result and ends the image.
  std::int32_t Run(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* ex, Build build);

  bool InProgress() const { return inProgress_; }

  // What every band of one image must keep.
  struct Image {
    std::uint32_t bytesPerLine, width, height, targetWidth, targetLines;
    std::uint16_t flags;
    std::uint8_t pixelType, bottomUp;
    bool operator==(const Image& o) const {
      return bytesPerLine == o.bytesPerLine && width == o.width && height == o.height &&
             targetWidth == o.targetWidth && targetLines == o.targetLines && flags == o.flags &&
             pixelType == o.pixelType && bottomUp == o.bottomUp;
    }
  };

 private:
  void EndImage();
  static void Preset(ImageProcessInfo* info);
  std::uint16_t EffectiveFlags(std::uint16_t flags, std::uint8_t type) const;

  PipelineOptions options_{};
  bool inProgress_ = false;
  Image image_{};
  std::uint32_t seen_ = 0;  // lines the filter stage has produced
  HeapArray<std::uint8_t> history_;
  HeapArray<std::uint8_t> scratch_;  // a scaled gray band before its 1-bit conversion
};

Pipeline& ProcessPipeline();
Pipeline& ProcessPipelineEx();

}  // namespace pix
