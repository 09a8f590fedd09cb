// What the film holder routines share besides the measurements: argument
// checks, template scaling, the bounded result array, the pitch folds and
// the strip method of the 5 x 7 and 8 x 10 holders.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner/imaging/core/film/film_frames.h"

namespace pix::film {

// Sides above this are refused: coordinates and template lengths stay far
// from overflow.
constexpr std::int64_t kMaxSide = std::int64_t{1} << 29;

// The image of a call, or false for a null image, a side of 0 or above
// kMaxSide, or lines shorter than their pixels.
bool MakeImage(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
               bool bottomUp, FilmImage& img);

// The checks of the 5 x 7 and 8 x 10 routines: MakeImage's, a frame array,
// dpi at least 1 and a preview of at least the holder's inches.
bool AcceptCall(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
                std::int32_t dpi, const ImageRect* frames, std::uint8_t bottomUp, int inchesWide, int inchesHigh,
                FilmImage& img);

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
ByteSum SumBytes(const FilmImage& img, ImageRect r);
// Byte sums of each column of a rectangle inside the image, read row by row.
std::vector<std::uint64_t> ColumnSums(const FilmImage& img, const ImageRect& r);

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
void FramesOfStrip(const FilmImage& img, const StripSearch& search, const StripForm& form, FrameSink& sink);

// The 5 x 7 strips' lie from the brightest across bar (u) and along bar (v):
// 1 along, 0 across, -1 neither or both lit.
int StripsLie(float u, float v);

}  // namespace pix::film
