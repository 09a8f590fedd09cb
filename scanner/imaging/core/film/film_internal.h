// What the film holder routines share: the measurements (means, edge scans,
// frame size test), argument checks, template scaling, the bounded result
// array, the pitch folds, the strip method of the 5 x 7 and 8 x 10 holders,
// and the holders' geometry: template rectangles (left, top, right, bottom)
// in 1/50 inch, 1/60 inch for the 8 x 10 holder.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner/imaging/core/film/film_frames.h"

namespace pix {

// The rectangle clipped to the image; false when nothing is left of it.
bool ClipToImage(const pixrec::ImageView& img, ImageRect& r);

// Mean byte of an inclusive rectangle (count mode: the fraction of bytes
// above the threshold); -1 when it lies wholly outside the image.
float RegionMean(const pixrec::ImageView& img, ImageRect r, bool countMode, int threshold);

// The first column or row of the rectangle, in the mode's direction, whose
// score passes the mode's test; -1 none, -2 an unknown mode.
constexpr float kEdgeRatio = 0.1f;
constexpr int kEdgeRed = 15;
constexpr int kEdgeWhite = 250;
std::int32_t ScanEdge(const pixrec::ImageView& img, ImageRect r, int mode, float ratio = kEdgeRatio, int t1 = kEdgeRed,
                      int t2 = kEdgeWhite);

// 1 when the rectangle is at least half of a x b.
int IsFrameBigEnough(const ImageRect& r, std::int32_t a, std::int32_t b);

}  // namespace pix

namespace pix::film {

// Sides above this are refused: coordinates and template lengths stay far
// from overflow.
constexpr std::int64_t kMaxSide = std::int64_t{1} << 29;

// The image of a call, or false for a null image, a side of 0 or above
// kMaxSide, or lines shorter than their pixels.
bool MakeImage(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
               bool bottomUp, pixrec::ImageView& img);

// The checks of the 5 x 7 and 8 x 10 routines: MakeImage's, a frame array,
// dpi at least 1 and a preview of at least the holder's inches.
bool AcceptCall(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
                std::int32_t dpi, const ImageRect* frames, std::uint8_t bottomUp, int inchesWide, int inchesHigh,
                pixrec::ImageView& img);

// Template values to pixels: floor(v x k + 0.5) and trunc(v x k), held
// within +-2^30 for any dpi.
std::int32_t RoundScaled(double v, double k);
std::int32_t TruncScaled(double v, double k);

// A template rectangle scaled by one of the above and moved down by dy.
ImageRect ScaledRect(const std::int16_t* box, double k, bool rounded, std::int32_t dy = 0);

// The caller's result array, never filled past its holder's count.
class FrameSink {
 public:
  FrameSink(ImageRect* out, int capacity) : out_(out), capacity_(capacity) {}
  bool Full() const { return count_ >= capacity_; }
  void Add(const ImageRect& r) {
    if (!Full()) out_[count_++] = r;
  }
  int count() const { return count_; }

 private:
  ImageRect* out_;
  int capacity_;
  int count_ = 0;
};

// The brightest phase of a profile folded by the pitch. Integer form: phases
// 0 .. trunc(p) - 1, truncated samples, integer means. Float form: phases
// 0 .. ceil(p) - 1, float means, 0 when p <= 1. Both read only inside the
// profile (the last sample stands in for the one past it).
int FoldInteger(const std::vector<std::int32_t>& profile, float pitch);
int FoldFloat(const std::vector<float>& profile, float pitch);

// Sums of the three bytes of each pixel of a clipped rectangle, or of one
// byte channel; bytes is their count.
struct ByteSum {
  std::uint64_t sum = 0;
  std::uint64_t bytes = 0;
};
ByteSum SumBytes(const pixrec::ImageView& img, ImageRect r);
// Byte sums of each column of a rectangle inside the image, read row by row.
std::vector<std::uint64_t> ColumnSums(const pixrec::ImageView& img, const ImageRect& r);

// The strip method: boxes in pixels, in the order major-axis start end,
// major-axis far end, minor-axis start side, minor-axis far side (across
// the holder the major axis is x, along it y).
struct StripSearch {
  ImageRect majorStart, majorEnd, minorStart, minorEnd;
};
struct StripForm {
  bool along;           // frames follow y
  std::int32_t band;    // rows (columns) kept across the strip
  float pitch;          // frame pitch in pixels
  std::int32_t length;  // frame length in pixels
};
void FramesOfStrip(const pixrec::ImageView& img, const StripSearch& search, const StripForm& form, FrameSink& sink);

// The 5 x 7 strips' lie from the brightest across bar (u) and along bar (v):
// 1 along, 0 across, -1 neither or both lit.
int StripsLie(float u, float v);

// Holder geometry.
using Box = std::int16_t[4];

// 5 x 7 holder, slides.
struct Slides5x7 {
  Box dividers[3];
  Box probes[5];  // K0 centre, K1 left, K2 right, K3 above, K4 below
  Box edgeSearch;
  std::int16_t sideFrom, sideTo, sideTop, sideBottom;  // strip beside the mount edge
  std::int16_t centreOffset;                           // mount edge to slide centre
  std::int16_t starts[6][2];
  Box landscape, portrait;
};
extern const Slides5x7 kSlides5x7;

// 5 x 7 holder, strips (boxes as lying across; along exchanges x and y).
struct Strips5x7 {
  Box acrossBars[3];
  Box strips[2][4];  // left end, right end, top side, bottom side
  std::int16_t frameLength, stripWidth;
  double pitch;
  std::int16_t spanLow, spanHigh;
};
extern const Strips5x7 kStrips5x7;

// Strip and 4 x 5 holders: opaque parts per kind (0 negative strip, 1
// positive strip, 2 negative 4 x 5, 3 positive 4 x 5).
struct OpaqueParts {
  const Box* parts;
  int count;
  std::int16_t darkest;  // a mean above it is not the holder
  bool rounded;
};
extern const OpaqueParts kOpaqueParts[4];
extern const Box kBirchWindowAcross, kBirchWindowDown;  // kind 0 film window searches
extern const Box kCedarWindowAcross, kCedarWindowDown;  // kind 2, first strip

// A positive window: where its edges are searched, the ranges of the wide
// (A) and tall (B) layouts, and each layout's frame.
struct PositiveWindow {
  Box sides, top, bottom;
  std::int16_t left[2][2], right[2][2], upper[2][2], lower[2][2];  // [A/B][low, high]
  Box frame[2];
};
extern const PositiveWindow kBirchWindows[3];
extern const PositiveWindow kCedarWindows[2];

// 8 x 10 holder, strips along the holder.
struct StripsAlder {
  Box bars[4];
  Box strips[3][4];  // left side, right side, top end, bottom end
  std::int16_t band, frameLength;
  double pitch;
};
extern const StripsAlder kStripsAlder;

}  // namespace pix::film
