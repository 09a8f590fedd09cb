// The scaler's calls: checks, tables once per image, and each band's output
// lines built one at a time from horizontally scaled source lines (or, when
// the lines shrink while the width grows, the other way round).
#include "scanner/imaging/core/scale/scaler.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/scale/scale_internal.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NO_CHANGE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

enum class Way { kSame, kEnlarge, kReduce };

Way WayOf(std::uint32_t from, std::uint32_t to) {
  return to > from ? Way::kEnlarge : to < from ? Way::kReduce : Way::kSame;
}

int Channels(ScaleKind kind) { return kind == ScaleKind::kColor ? 3 : 1; }

std::uint8_t PixelTypeOf(ScaleKind kind) {
  return kind == ScaleKind::kBW     ? pixrec::PIXEL_BW
         : kind == ScaleKind::kGray ? pixrec::PIXEL_GRAY
                                    : pixrec::PIXEL_COLOR;
}

std::size_t LineBytes(ScaleKind kind, std::uint32_t width) {
  return static_cast<std::size_t>(PixelBytes(PixelTypeOf(kind), width));
}

// The horizontal reduction's taps as offsets into a line, indexes past the
// width mirrored back into it, every row padded to the stride with weight 0.
bool PrepareRowTaps(ScaleKind kind, std::uint32_t width, Scaler::Tables* t) {
  const ReduceTable& table = t->hReduce;
  const std::uint64_t n = std::uint64_t{table.samples} * table.stride;
  if (!t->hOffsets.Allocate(n) || !t->hWeights.Allocate(n)) return false;
  const std::int64_t w = width;
  // Offsets count bytes for gray and colour, pixels for 1-bit lines: index 5 becomes 15 in a
  // colour line and stays 5 otherwise.
  const std::uint32_t unit = kind == ScaleKind::kBW ? 1 : Channels(kind);
  for (std::uint32_t j = 0; j < table.samples; ++j) {
    const ReduceTap* row = table.Row(j);
    for (std::uint32_t k = 0; k < table.stride; ++k) {
      const bool used = k < table.counts[j];
      // Unused taps repeat the row's first index, so that their offset stays inside the line;
      // their weight of 0 adds nothing.
      std::int64_t index = used ? row[k].index : row[0].index;
      // The mirror repeats the edge pixel: with w = 100, index 100 reads 99 and 101 reads 98. On a
      // narrow line the mirrored index can drop below 0, which the clamp then stops.
      if (index >= w) index = 2 * w - 1 - index;
      index = std::clamp<std::int64_t>(index, 0, w - 1);
      const std::size_t at = std::size_t{j} * table.stride + k;
      t->hOffsets[at] = static_cast<std::uint32_t>(index) * unit;
      t->hWeights[at] = used ? row[k].weight : 0;
    }
  }
  return true;
}

// Fills just the tables of the axes that change size; an axis that keeps its size leaves them
// empty, and the passes test the direction before they touch a table.
bool BuildTables(ScaleKind kind, const Scaler::Geometry& g, Scaler::Tables* t) {
  switch (WayOf(g.srcWidth, g.targetWidth)) {
    case Way::kEnlarge:
      if (!BuildEnlargeTable(g.srcWidth, g.targetWidth, &t->hEnlarge)) return false;
      break;
    case Way::kReduce:
      if (!BuildReduceTable(g.srcWidth, g.targetWidth, &t->hReduce) || !PrepareRowTaps(kind, g.srcWidth, t))
        return false;
      break;
    case Way::kSame:
      break;
  }
  switch (WayOf(g.srcLines, g.targetLines)) {
    case Way::kEnlarge:
      return BuildEnlargeTable(g.srcLines, g.targetLines, &t->vEnlarge);
    case Way::kReduce:
      return BuildReduceTable(g.srcLines, g.targetLines, &t->vReduce);
    case Way::kSame:
      return true;
  }
  return true;
}

// The working memory of one band, all allocated before any pixel is written.
struct Work {
  HeapArray<std::uint8_t> srcCopy;    // the band, when it overlaps the destination
  HeapArray<std::uint8_t> localPrev;  // the line above the image, on a first band
  HeapArray<std::uint8_t> ext;        // enlargement scratch
  HeapArray<std::uint8_t> ring;       // horizontally scaled source lines
  HeapArray<std::int64_t> tags;       // the source line each ring slot holds
  HeapArray<std::uint8_t> down;       // a line reduced down before it is enlarged across
  HeapArray<const std::uint8_t*> rows;
  HeapArray<std::uint32_t> weights;
};

// Scales one band. Allocate must succeed before Run is called, since Run writes output without
// further checks. The band and the tables are held by reference and have to outlive the object.
class BandRun {
 public:
  BandRun(ScaleKind kind, const ScaleBand& b, const Scaler::Tables& t, std::uint32_t seenSrc, std::uint32_t seenDst,
          std::uint32_t outLines)
      : kind_(kind),
        channels_(Channels(kind)),
        b_(b),
        t_(t),
        seenSrc_(seenSrc),
        seenDst_(seenDst),
        g_(outLines),
        across_(WayOf(b.srcWidth, b.targetWidth)),
        down_(WayOf(b.srcLines, b.targetLines)),
        outBytes_(LineBytes(kind, b.targetWidth)) {}

  bool Allocate(bool firstBand) {
    const std::size_t srcBytes = std::size_t{b_.bandLines} * b_.srcBytesPerLine;
    const std::size_t dstBytes = std::size_t{g_} * b_.dstBytesPerLine;
    const std::uint8_t* src = b_.src;
    // Output is written line by line while source lines are still being read, so a band sharing
    // memory with its destination is read from a copy.
    if (Overlaps(b_.src, srcBytes, b_.dst, dstBytes)) {
      if (!w_.srcCopy.Allocate(srcBytes)) return false;
      std::memcpy(w_.srcCopy.get(), b_.src, srcBytes);
      src = w_.srcCopy.get();
    }
    const bool bottomUp = b_.orientation != 0;
    src_ = LineWalk(const_cast<std::uint8_t*>(src), b_.srcBytesPerLine, b_.bandLines, bottomUp);
    dst_ = LineWalk(b_.dst, b_.dstBytesPerLine, g_, bottomUp);
    prev_ = b_.prevLine;
    // The line above matters when the line count changes. A first band has none, so one is made up
    // from its own lines; FillLineAbove reads src_, which must be set by then.
    if (down_ != Way::kSame && firstBand) {
      if (!w_.localPrev.Allocate(b_.srcBytesPerLine)) return false;
      FillLineAbove();
      prev_ = w_.localPrev.get();
    }
    // Enlargement entries run from index -1 to srcWidth - 1 and also weigh index + 1, a span of
    // srcWidth + 2 pixels.
    if (across_ == Way::kEnlarge && kind_ != ScaleKind::kBW &&
        !w_.ext.Allocate((std::uint64_t{b_.srcWidth} + 2) * channels_))
      return false;
    const std::uint32_t taps = down_ == Way::kReduce ? t_.vReduce.stride : 2;
    if (!w_.rows.Allocate(taps) || !w_.weights.Allocate(taps)) return false;
    if (VerticalFirst()) return w_.down.Allocate(LineBytes(kind_, b_.srcWidth));
    if (across_ != Way::kSame && down_ != Way::kSame) {
      // One output line draws on at most `taps` neighbouring source lines, so with taps + 1 slots
      // they land in different slots and none is overwritten while rows still points at it.
      slots_ = taps + 1;
      if (!w_.ring.Allocate(std::uint64_t{slots_} * outBytes_) || !w_.tags.Allocate(slots_)) return false;
      // No line number reaches INT64_MIN, the lowest being -1, so each slot counts as empty at
      // first.
      std::fill(w_.tags.get(), w_.tags.get() + slots_, INT64_MIN);
    }
    return true;
  }

  void Run() {
    switch (down_) {
      case Way::kSame:
        for (std::uint32_t k = 0; k < b_.bandLines; ++k) Across(src_[k], dst_[k]);
        break;
      case Way::kEnlarge:
        for (std::uint32_t k = 0; k < g_; ++k) EnlargeDown(k);
        break;
      case Way::kReduce:
        for (std::uint32_t k = 0; k < g_; ++k) ReduceDown(k);
        break;
    }
  }

 private:
  // Lines shrink while the width grows: the smaller image is made first.
  bool VerticalFirst() const { return across_ == Way::kEnlarge && down_ == Way::kReduce; }

  // Gray and colour: 2 * L0 - L1 per byte, padding included; 1-bit: L0.
  void FillLineAbove() {
    std::uint8_t* out = w_.localPrev.get();
    const std::uint8_t* l0 = src_[0];
    // A band of one line stands in for both, so the line above equals L0. Otherwise 100 over 90
    // gives 110, and 200 over 100 gives 300, clamped to 255.
    const std::uint8_t* l1 = b_.bandLines > 1 ? src_[1] : l0;
    if (kind_ == ScaleKind::kBW) {
      const std::size_t bytes = LineBytes(kind_, b_.srcWidth);
      std::memcpy(out, l0, bytes);
      // Clears the bits past the width: at 10 pixels, 0xFF00 >> 2 is 0x3FC0, cut to 0xC0, which
      // keeps the last byte's top two bits.
      if (b_.srcWidth & 7) out[bytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (b_.srcWidth & 7));
      return;
    }
    for (std::uint32_t i = 0; i < b_.srcBytesPerLine; ++i)
      out[i] = static_cast<std::uint8_t>(std::clamp(2 * l0[i] - l1[i], 0, 255));
  }

  // Source line f of the band: -1 is the line above it, lines past its end
  // read as its last line.
  const std::uint8_t* Raw(std::int64_t f) const {
    if (f < 0) return prev_;
    return src_[static_cast<std::size_t>(std::min<std::int64_t>(f, b_.bandLines - 1))];
  }

  void Across(const std::uint8_t* in, std::uint8_t* out) {
    const bool bits = kind_ == ScaleKind::kBW;
    switch (across_) {
      case Way::kEnlarge:
        if (bits)
          EnlargeRowBits(in, b_.srcWidth, t_.hEnlarge.get(), b_.targetWidth, out);
        else
          EnlargeRowBytes(in, b_.srcWidth, channels_, t_.hEnlarge.get(), b_.targetWidth, w_.ext.get(), out);
        break;
      case Way::kReduce: {
        const RowTaps taps{t_.hReduce.stride, t_.hOffsets.get(), t_.hWeights.get()};
        if (bits)
          ReduceRowBits(in, taps, b_.targetWidth, out);
        else
          ReduceRowBytes(in, channels_, taps, b_.targetWidth, out);
        break;
      }
      case Way::kSame:
        Copy(in, out);
        break;
    }
  }

  // Source line f scaled across (or as it is when the width stays).
  const std::uint8_t* Scaled(std::int64_t f) {
    // No ring exists in this case, slots_ being 0, so the line is returned in place before the
    // modulo below.
    if (across_ == Way::kSame) return Raw(f);
    // f + 1 keeps line -1 from giving a negative slot: with 3 slots, lines -1, 0, 1, 2 go to slots
    // 0, 1, 2, 0.
    const std::size_t slot = static_cast<std::size_t>((f + 1) % slots_);
    std::uint8_t* line = w_.ring.get() + slot * outBytes_;
    if (w_.tags[slot] != f) {
      Across(Raw(f), line);
      w_.tags[slot] = f;
    }
    return line;
  }

  void Copy(const std::uint8_t* in, std::uint8_t* out) const {
    std::memcpy(out, in, outBytes_);
    if (kind_ == ScaleKind::kBW && (b_.targetWidth & 7))
      out[outBytes_ - 1] &= static_cast<std::uint8_t>(0xFF00u >> (b_.targetWidth & 7));
  }

  void Sum(std::uint32_t count, std::uint8_t* out, std::uint32_t width) {
    if (kind_ == ScaleKind::kBW)
      SumRowsBits(w_.rows.get(), w_.weights.get(), count, width, out);
    else
      SumRowsBytes(w_.rows.get(), w_.weights.get(), count, std::size_t{width} * channels_, out);
  }

  void EnlargeDown(std::uint32_t k) {
    const EnlargeEntry e = t_.vEnlarge[seenDst_ + k];
    const std::int64_t p = std::int64_t{e.index} - seenSrc_;
    const std::uint8_t* upper = Scaled(p < 0 ? -1 : p);
    // A full weight is copied without asking for line p + 1, which may lie past the band.
    if (e.w0 == kOne) {
      Copy(upper, dst_[k]);
      return;
    }
    w_.rows[0] = upper;
    w_.rows[1] = Scaled(p < 0 ? 0 : p + 1);
    w_.weights[0] = e.w0;
    w_.weights[1] = e.w1;
    Sum(2, dst_[k], b_.targetWidth);
  }

  void ReduceDown(std::uint32_t k) {
    const std::uint32_t j = seenDst_ + k;
    const ReduceTap* taps = t_.vReduce.Row(j);
    const std::uint32_t count = t_.vReduce.counts[j];
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::int64_t f = std::int64_t{taps[i].index} + 1 - seenSrc_;
      // Clamping f here makes lines past the end share the last line's slot instead of scaling it
      // again under other tags; Raw clamps by itself.
      w_.rows[i] = VerticalFirst() ? Raw(f) : Scaled(f < 0 ? -1 : std::min<std::int64_t>(f, b_.bandLines - 1));
      w_.weights[i] = taps[i].weight;
    }
    if (!VerticalFirst()) {
      Sum(count, dst_[k], b_.targetWidth);
      return;
    }
    Sum(count, w_.down.get(), b_.srcWidth);
    Across(w_.down.get(), dst_[k]);
  }

  ScaleKind kind_;
  int channels_;
  const ScaleBand& b_;
  const Scaler::Tables& t_;
  std::uint32_t seenSrc_, seenDst_, g_;
  Way across_, down_;
  std::size_t outBytes_;
  Work w_;
  LineWalk src_{nullptr, 0, 0, false};
  LineWalk dst_{nullptr, 0, 0, false};
  const std::uint8_t* prev_ = nullptr;
  std::uint32_t slots_ = 0;
};

}  // namespace

std::uint32_t BandOutputLines(std::uint32_t bandLines, std::uint32_t seenLines, std::uint32_t srcLines,
                              std::uint32_t targetLines) {
  if (srcLines == 0) return 0;
  // The difference of two floored running totals carries each band's remainder on to the next: 10
  // lines going to 25 in bands of 5 and 5 give 12, then 25 - 12 = 13.
  const std::uint64_t after = (std::uint64_t{bandLines} + seenLines) * targetLines / srcLines;
  const std::uint64_t before = std::uint64_t{seenLines} * targetLines / srcLines;
  return static_cast<std::uint32_t>(after - before);
}

std::uint8_t Scaler::Scale(const ScaleBand& b) {
  if (b.src == nullptr || b.dst == nullptr) return IPR_NULL_POINTER;
  if (b.srcBytesPerLine == 0 || b.bandLines == 0 || b.srcWidth == 0 || b.dstBytesPerLine == 0 || b.srcLines == 0 ||
      b.targetWidth == 0 || b.targetLines == 0)
    return IPR_BAD_SIZE;
  if (b.targetWidth == b.srcWidth && b.targetLines == b.srcLines) return IPR_NO_CHANGE;
  if (LineBytes(kind_, b.srcWidth) > b.srcBytesPerLine || LineBytes(kind_, b.targetWidth) > b.dstBytesPerLine)
    return IPR_BAD_PARAM;
  const Geometry geometry{b.srcWidth, b.targetWidth, b.srcLines, b.targetLines};
  // BAND_SINGLE and above count as both first and last, so such a call starts and ends an image by
  // itself.
  const bool first = b.position == pixrec::BAND_FIRST || b.position >= pixrec::BAND_SINGLE;
  const bool last = b.position >= pixrec::BAND_LAST;
  // A continuation needs the tables of the image it continues.
  if (!first && (!inProgress_ || !(geometry == geometry_))) return IPR_BAD_PARAM;
  const std::uint32_t seenSrc = first ? 0 : seenSrc_;
  const std::uint32_t seenDst = first ? 0 : seenDst_;
  // Holding the source lines within srcLines also keeps seenDst + g within targetLines, the number
  // of samples in the vertical table.
  if (std::uint64_t{seenSrc} + b.bandLines > b.srcLines) return IPR_BAD_PARAM;
  if (!first && b.srcLines != b.targetLines && b.prevLine == nullptr) return IPR_NULL_POINTER;

  // Built aside, so that a failed allocation leaves an image in progress as it was.
  Tables fresh;
  if (first && !BuildTables(kind_, geometry, &fresh)) return IPR_NO_MEMORY;
  const Tables& tables = first ? fresh : tables_;
  // A reduction may give a band no lines at all: of 10 going to 3, a first band of 3 yields 9 / 10
  // = 0, yet the counts below still advance.
  const std::uint32_t g = BandOutputLines(b.bandLines, seenSrc, b.srcLines, b.targetLines);
  BandRun run(kind_, b, tables, seenSrc, seenDst, g);
  if (!run.Allocate(first)) return IPR_NO_MEMORY;
  run.Run();

  // Moved after Run, because the run reads the tables through a reference to `fresh`.
  if (first) {
    tables_ = std::move(fresh);
    geometry_ = geometry;
  }
  inProgress_ = !last;
  if (last) {
    // The stored counts stay behind; the next first band starts from 0 without reading them.
    tables_ = Tables();
  } else {
    seenSrc_ = seenSrc + b.bandLines;
    seenDst_ = seenDst + g;
  }
  return IPR_OK;
}

}  // namespace pix
