// The earlier build's band scaler: checks, tables, pass order and counts.
#include "scanner/imaging-earlier/core/early_scaler.h"

#include <cstring>

#include "scanner/imaging-earlier/core/scale_passes.h"
#include "shared/image_process_info.h"

namespace pixcore {
namespace {

using namespace pixrec;

// Positions from BAND_SINGLE upwards both start and end an image.
bool Starts(std::uint8_t position) { return position == BAND_FIRST || position >= BAND_SINGLE; }
bool Ends(std::uint8_t position) { return position == BAND_LAST || position >= BAND_SINGLE; }

// The cast precedes the minus because negating the unsigned value would wrap to a large positive
// step.
std::ptrdiff_t Step(bool up, std::uint32_t bytesPerLine) {
  return up ? -static_cast<std::ptrdiff_t>(bytesPerLine) : static_cast<std::ptrdiff_t>(bytesPerLine);
}

// 1 enlarges, -1 reduces and 0 keeps the size.
int Direction(std::uint32_t target, std::uint32_t source) { return target > source ? 1 : target < source ? -1 : 0; }

std::uint8_t CheckCall(const pix::ScaleBand& b) {
  if (b.src == nullptr || b.dst == nullptr) return IPR_NULL_POINTER;
  if (b.srcBytesPerLine == 0 || b.bandLines == 0 || b.srcWidth == 0 || b.dstBytesPerLine == 0 || b.srcLines == 0 ||
      b.targetWidth == 0 || b.targetLines == 0)
    return IPR_BAD_SIZE;
  return IPR_OK;
}

bool LinesTooShort(const pix::ScaleBand& b, std::uint32_t bpp) {
  // The products are taken in 64 bits so that a very large width cannot wrap and pass as short.
  return std::uint64_t{b.srcWidth} * bpp > b.srcBytesPerLine || std::uint64_t{b.targetWidth} * bpp > b.dstBytesPerLine;
}

// Builds a table only for a direction that changes size. On failure all are dropped, so a
// half-built set is not left behind.
std::uint8_t BuildTables(const pix::ScaleBand& b, EarlyScaler::Tables* t) {
  t->Reset();
  std::uint8_t r = IPR_OK;
  const int h = Direction(b.targetWidth, b.srcWidth), v = Direction(b.targetLines, b.srcLines);
  if (h > 0) r = BuildEnlargeTable(b.targetWidth, b.srcWidth, &t->hEnlarge);
  if (h < 0) r = BuildReduceTable(b.targetWidth, b.srcWidth, &t->hReduce);
  if (r == IPR_OK && h < 0) ReflectIndices(&t->hReduce, b.srcWidth);
  if (r == IPR_OK && v > 0) r = BuildEnlargeTable(b.targetLines, b.srcLines, &t->vEnlarge);
  if (r == IPR_OK && v < 0) r = BuildReduceTable(b.targetLines, b.srcLines, &t->vReduce);
  if (r != IPR_OK) t->Reset();
  return r;
}

// One band through the passes, reducing first; with both directions alike
// the pass across runs first, and then the history line gets it too.
class BandRun {
 public:
  // Band, tables and workspace are held by reference and must outlive the object; both callers use
  // it as a temporary within one statement.
  BandRun(const pix::ScaleBand& b, const EarlyScaler::Tables& t, EarlyScaler::Workspace& w, std::uint32_t bpp,
          BandPlace place, std::uint32_t outLines)
      : b_(b), t_(t), w_(w), bpp_(bpp), place_(place), outLines_(outLines) {}

  std::uint8_t Run(const std::uint8_t* history) {
    // Room for four source lines, because the reduction across handles up to four at once.
    if (b_.targetWidth < b_.srcWidth && !Room(w_.across, 4 * std::uint64_t{b_.srcWidth} * bpp_)) return IPR_NO_MEMORY;
    const int h = Direction(b_.targetWidth, b_.srcWidth), v = Direction(b_.targetLines, b_.srcLines);
    const bool up = b_.orientation != 0;
    // For a bottom-up band the view starts at the last stored line and steps back, so index 0 is
    // the top of the image. Ten lines of 300 bytes start at byte 2700 with a step of -300.
    const Rows src{up ? b_.src + std::size_t{b_.bandLines - 1} * b_.srcBytesPerLine : b_.src,
                   Step(up, b_.srcBytesPerLine), b_.bandLines};
    // A band may yield no output lines; without the test outLines_ - 1 would wrap.
    const OutRows dst{up && outLines_ > 0 ? b_.dst + std::size_t{outLines_ - 1} * b_.dstBytesPerLine : b_.dst,
                      Step(up, b_.dstBytesPerLine)};
    const std::uint32_t inBytes = b_.srcWidth * bpp_, outBytes = b_.targetWidth * bpp_;
    // With an unchanged height each line stands alone and the history line is not needed.
    if (v == 0) {
      AcrossLines(b_.bandLines, src, dst);
      return IPR_OK;
    }
    if (h == 0) return Down(src, history, dst, inBytes);
    pix::HeapArray<std::uint8_t>& work = w_.lines;
    // Covers both enlarging, both reducing, and reducing across while enlarging down. What remains
    // is enlarging across while reducing down, where going down first leaves fewer lines to widen.
    if (h == v || h < 0) {
      // Across first: the band and its history line, then down.
      if (!Room(work, std::uint64_t{b_.bandLines} * outBytes) || !Room(w_.line, outBytes)) return IPR_NO_MEMORY;
      AcrossLines(b_.bandLines, src, OutRows{work.get(), static_cast<std::ptrdiff_t>(outBytes)});
      // The pass down now works on lines of the target width, so the line before the band must be
      // brought to that width as well.
      Across(history, w_.line.get());
      return Down(Rows{work.get(), static_cast<std::ptrdiff_t>(outBytes), b_.bandLines}, w_.line.get(), dst,
                  outBytes);
    }
    // Down first (it reduces), then across.
    if (!Room(work, std::uint64_t{outLines_} * inBytes)) return IPR_NO_MEMORY;
    // The intermediate lines are always top-down; a bottom-up order is applied by dst in the last
    // step.
    const OutRows mid{work.get(), static_cast<std::ptrdiff_t>(inBytes)};
    if (const std::uint8_t r = Down(src, history, mid, inBytes)) return r;
    for (std::uint32_t k = 0; k < outLines_; ++k) Across(mid[k], dst[k]);
    return IPR_OK;
  }

 private:
  template <typename T>
  static bool Room(pix::HeapArray<T>& a, std::uint64_t count) {
    // A buffer that is large enough is reused, so later bands of an image need no new allocation
    // unless they ask for more.
    return a.size() >= count || a.Allocate(count);
  }

  void Across(const std::uint8_t* in, std::uint8_t* out) const {
    if (b_.targetWidth > b_.srcWidth) {
      EnlargeAcross(in, out, b_.srcWidth, b_.targetWidth, t_.hEnlarge.get(), bpp_);
    } else if (b_.targetWidth < b_.srcWidth) {
      ReduceAcross(in, out, b_.srcWidth, b_.targetWidth, t_.hReduce, bpp_, w_.across.get());
    } else {
      std::memcpy(out, in, std::size_t{b_.srcWidth} * bpp_);
    }
  }

  // Reductions go four lines at a time, the lines left over one by one.
  void AcrossLines(std::uint32_t count, const Rows& in, const OutRows& out) const {
    std::uint32_t i = 0;
    if (b_.targetWidth < b_.srcWidth) {
      // Ten lines go as two groups of four and then two single lines. Enlargements skip this loop
      // and take the single path throughout.
      for (; i + 4 <= count; i += 4) {
        const std::uint8_t* const ins[4] = {in[i], in[i + 1], in[i + 2], in[i + 3]};
        std::uint8_t* const outs[4] = {out[i], out[i + 1], out[i + 2], out[i + 3]};
        ReduceAcrossFour(ins, outs, b_.srcWidth, b_.targetWidth, t_.hReduce, bpp_, w_.across.get());
      }
    }
    for (; i < count; ++i) Across(in[i], out[i]);
  }

  // Called only when the height changes, so whatever is not an enlargement is a reduction. That
  // one needs a running sum for each byte of a line.
  std::uint8_t Down(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t lineBytes) const {
    if (b_.targetLines > b_.srcLines) {
      EnlargeDown(in, history, out, outLines_, lineBytes, t_.vEnlarge.get(), place_);
      return IPR_OK;
    }
    if (!Room(w_.sums, lineBytes)) return IPR_NO_MEMORY;
    ReduceDown(in, history, out, outLines_, lineBytes, t_.vReduce, place_, w_.sums.get());
    return IPR_OK;
  }

  const pix::ScaleBand& b_;
  const EarlyScaler::Tables& t_;
  EarlyScaler::Workspace& w_;
  std::uint32_t bpp_;
  BandPlace place_;
  std::uint32_t outLines_;
};

// The history line of a band that starts an image.
std::uint8_t OwnHistory(const pix::ScaleBand& b, std::uint32_t bpp, pix::HeapArray<std::uint8_t>* line) {
  const std::uint32_t bytes = b.srcWidth * bpp;
  if (!line->Allocate(bytes)) return IPR_NO_MEMORY;
  const bool up = b.orientation != 0;
  const Rows band{up ? b.src + std::size_t{b.bandLines - 1} * b.srcBytesPerLine : b.src,
                  Step(up, b.srcBytesPerLine), b.bandLines};
  // There is no line above the first band, so one is extrapolated from the band itself.
  ExtrapolatedLine(band, bytes, line->get());
  return IPR_OK;
}

}  // namespace

// After this a continuing band is refused until a new image starts. The line counts are left
// alone, since Scale clears them at the next start.
void EarlyScaler::EndImage() {
  tables_.Reset();
  work_.Reset();
  inProgress_ = false;
}

std::uint8_t EarlyScaler::Scale(const pix::ScaleBand& band) {
  if (const std::uint8_t r = CheckCall(band)) return r;
  const bool starts = Starts(band.position);
  if (starts) seen_ = produced_ = 0;
  // Nothing is written to the destination here; the caller has to use its source as it is.
  if (band.targetWidth == band.srcWidth && band.targetLines == band.srcLines) return IPR_NO_CHANGE;
  if (LinesTooShort(band, bpp_)) return IPR_BAD_PARAM;
  if (!starts) {
    // A continuing band must have the sizes of the image in progress and must not run past its
    // end: with 100 lines, 90 of them seen, a band of 20 is refused.
    if (!inProgress_ || band.srcWidth != width_ || band.srcLines != lines_ || band.targetWidth != targetWidth_ ||
        band.targetLines != targetLines_ || std::uint64_t{seen_} + band.bandLines > lines_)
      return IPR_BAD_PARAM;
    // The scaler keeps no copy of earlier lines, so the caller must supply the one before this
    // band when the height changes.
    if (band.prevLine == nullptr && band.targetLines != band.srcLines) return IPR_NULL_POINTER;
  } else if (band.bandLines > band.srcLines) {
    return IPR_BAD_PARAM;
  }
  // The number depends on the lines already seen, so bands of equal height may yield different
  // counts. The count is settled before the counters move on.
  const std::uint32_t outLines = pix::BandOutputLines(band.bandLines, seen_, band.srcLines, band.targetLines);
  // Declared at this level because history may point into it until the passes have run.
  pix::HeapArray<std::uint8_t> own;
  const std::uint8_t* history = band.prevLine;
  if (starts) {
    // Drops what an unfinished earlier image may have left before the new tables are built.
    EndImage();
    if (const std::uint8_t r = BuildTables(band, &tables_)) return r;
    if (band.targetLines != band.srcLines) {
      if (const std::uint8_t r = OwnHistory(band, bpp_, &own)) {
        EndImage();
        return r;
      }
      // On a starting band the extrapolated line replaces whatever the caller passed as the
      // previous line.
      history = own.get();
    }
    width_ = band.srcWidth, lines_ = band.srcLines, targetWidth_ = band.targetWidth, targetLines_ = band.targetLines;
    inProgress_ = true;
  }
  if (const std::uint8_t r = BandRun(band, tables_, work_, bpp_, BandPlace{seen_, produced_}, outLines).Run(history)) {
    // A failed band ends the image; the caller must begin again with a starting band.
    EndImage();
    return r;
  }
  if (Ends(band.position)) {
    EndImage();
  } else {
    // The counters advance only after success, and together they tell the next band where it
    // stands in source and target.
    seen_ += band.bandLines;
    produced_ += outLines;
  }
  return IPR_OK;
}

// Uses its own tables and workspace, so an image in progress in this object is not disturbed. The
// band's position is not consulted.
std::uint8_t EarlyScaler::ScaleAlone(const pix::ScaleBand& band) const {
  if (const std::uint8_t r = CheckCall(band)) return r;
  if (band.targetWidth == band.srcWidth && band.targetLines == band.srcLines) {
    // Unlike Scale, equal sizes produce a copy here; memmove allows the two buffers to overlap.
    std::memmove(band.dst, band.src, std::size_t{band.srcBytesPerLine} * band.bandLines);
    return IPR_OK;
  }
  if (LinesTooShort(band, bpp_) || band.bandLines > band.srcLines) return IPR_BAD_PARAM;
  Tables tables;
  if (const std::uint8_t r = BuildTables(band, &tables)) return r;
  pix::HeapArray<std::uint8_t> own;
  const std::uint8_t* history = band.prevLine;
  // A previous line given by the caller is used here, and one is extrapolated only when it is
  // missing.
  if (history == nullptr && band.targetLines != band.srcLines) {
    if (const std::uint8_t r = OwnHistory(band, bpp_, &own)) return r;
    history = own.get();
  }
  // The band counts as the top of its image, hence no lines seen before it.
  const std::uint32_t outLines = pix::BandOutputLines(band.bandLines, 0, band.srcLines, band.targetLines);
  Workspace work;
  return BandRun(band, tables, work, bpp_, BandPlace{0, 0}, outLines).Run(history);
}

}  // namespace pixcore
