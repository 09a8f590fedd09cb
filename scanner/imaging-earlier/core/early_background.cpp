// Background removal: the paper level from 32-pixel sample blocks in the
// strip from height - height / 8 to height - height / 32, and the stretch of
// the gray level or of the HLS lightness above the threshold.
#include "scanner/imaging-earlier/core/early_background.h"

#include <algorithm>
#include <cstring>

#include "scanner/imaging/core/base/heap_array.h"

namespace pixcore {
namespace {

constexpr std::uint32_t kBlockPixels = 32;

// The destination's lines: the source's, in image order.
pixrec::MutableImageView Destination(const pixrec::ImageView& source, std::uint8_t* dst) {
  return {dst, source.bytesPerLine, source.width, source.height, false};
}

// Blocks start at width / 4 and every 32 columns while below the middle
// half's end (raised by its remainder); only blocks wholly inside the row
// are measured.
template <typename Value>
int PaperLevel(std::uint32_t width, std::uint32_t height, std::int32_t threshold, std::uint32_t mode, Value value) {
  // For a width of 200 the middle half is 50 to 150; its remainder of 4 moves the end to 154, so
  // blocks start at 50, 82, 114 and 146, and the last one reaches past the half to column 177.
  const std::uint32_t first = width / 4, end = width - width / 4 + (width - 2 * (width / 4)) % kBlockPixels;
  // These starting values are also the answer when nothing is measured, as with a row narrower
  // than 32 pixels or a height below 8: mode 0 then gives 0, which makes the callers copy, and
  // other modes give 255.
  int bright = 0, dark = 255;
  for (std::uint32_t y = height - height / 8; y < height - height / 32; ++y) {
    int rowMax = 0, rowMin = 255;
    for (std::uint32_t x = first; x < end && x + kBlockPixels <= width; x += kBlockPixels) {
      int sum = 0;
      for (std::uint32_t k = 0; k < kBlockPixels; ++k) sum += value(y, x + k);
      const int block = sum >> 5;
      rowMax = std::max(rowMax, block);
      // A block below the threshold counts as 255, so print or shadow cannot pull the minimum
      // down. If no block reaches the threshold the level stays 255.
      rowMin = std::min(rowMin, block < threshold ? 255 : block);
    }
    bright = std::max(bright, rowMax);
    dark = std::min(dark, rowMin);
  }
  return mode == 0 ? bright : dark;
}

void CopyPixels(const pixrec::ImageView& source, std::uint8_t* dst, std::size_t rowBytes) {
  // When working in place the pixels are already there.
  if (source.data == dst) return;
  const pixrec::MutableImageView out = Destination(source, dst);
  // Just the pixel bytes of each row move; padding at the end of a destination line keeps what it
  // held.
  for (std::int64_t y = 0; y < source.height; ++y) std::memmove(out.Row(y), source.Row(y), rowBytes);
}

// ToHls's lightness without its hue and saturation (division by 255 keeps
// the order, so the extremes are those of the bytes).
int SampleLightness(const std::uint8_t* p) {
  const float mx = std::max({p[0], p[1], p[2]}) / 255.0f, mn = std::min({p[0], p[1], p[2]}) / 255.0f;
  return static_cast<int>((mx + mn) / 2.0f * 255.0f);
}

}  // namespace

namespace background {

// Lightness is the mean of the largest and smallest channel. Equal channels return early with hue
// and saturation 0, because both are divided by a difference or sum that could be 0 there.
Hls ToHls(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const float r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hls out{0.0f, (mx + mn) / 2.0f, 0.0f};
  if (mx == mn) return out;
  const float d = mx - mn;
  out.s = out.l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);
  // The largest channel picks the third of the colour circle (offset 0, 2 or 4 sixths) and the
  // other two place the hue within it. Red and blue at 255 with green 0 give -1, which becomes
  // -1/6 turn and wraps to 5/6.
  float h = r == mx ? (g - b) / d : g == mx ? (b - r) / d + 2.0f : (r - g) / d + 4.0f;
  h *= 0.16666667f;
  out.h = h < 0.0f ? h + 1.0f : h;
  return out;
}

// m1 and m2 are the lowest and highest channel values. Each channel reads the same ramp between
// them, shifted by two sixths of a turn, so one formula serves all three.
void FromHls(const Hls& c, std::uint8_t out[3]) {
  float v[3];
  if (c.s > -0.00001f && c.s < 0.00001f) {
    v[0] = v[1] = v[2] = c.l;
  } else {
    const float m2 = c.l > 0.5f ? c.l + c.s - c.l * c.s : c.l * (1.0f + c.s);
    const float m1 = 2.0f * c.l - m2;
    const float shift[3] = {2.0f, 0.0f, -2.0f};
    for (int k = 0; k < 3; ++k) {
      float h = c.h * 6.0f + shift[k];
      // The shift can leave the six-sixths circle on either side, and the ramp's comparisons below
      // expect a position within 0 to 6.
      if (h > 6.0f) h -= 6.0f;
      if (h < 0.0f) h += 6.0f;
      v[k] = h < 1.0f ? m1 + (m2 - m1) * h : h < 3.0f ? m2 : h < 4.0f ? m1 + (m2 - m1) * (4.0f - h) : m1;
    }
  }
  // Clamping comes before the cast because converting a float outside the byte's range is
  // undefined, and rounding in the steps above can pass 1 slightly.
  for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, v[k] * 255.0f)));
}

void ApplyGray(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold, int reference) {
  std::uint8_t table[256];
  // With threshold 100 and reference 200, 100 stays 100, 150 becomes 150 * 255 / 200 = 191, and
  // 200 or more becomes 255. The reference is a divisor, so it must not be 0.
  for (int p = 0; p < 256; ++p)
    table[p] = static_cast<std::uint8_t>(p > threshold ? std::min(p, reference) * 255 / reference : p);
  const pixrec::MutableImageView to = Destination(source, dst);
  for (std::int64_t y = 0; y < source.height; ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* out = to.Row(y);
    for (std::int64_t x = 0; x < source.width; ++x) out[x] = table[in[x]];
  }
}

namespace {

// Scanned pages hold few distinct colours (paper and its noise, a
// photograph's smooth tones): each colour's answer is kept in a
// direct-mapped table and the float conversion runs once per colour held.
class ColourCache {
 public:
  bool Allocate() { return slots_.Allocate(kSlots); }
  template <typename Compute>
  const std::uint8_t* Answer(const std::uint8_t* in, Compute compute) {
    // Bit 24 keeps the key of a black pixel from being 0, the mark of an empty slot.
    const std::uint32_t key = in[0] | (in[1] << 8) | (in[2] << 16) | (1u << 24);
    // The product wraps at 32 bits and its top 14 bits choose one of 16384 slots.
    Slot& s = slots_[(key * 2654435761u) >> (32 - kBits)];
    // A colour that lands on a slot held by another replaces it, so a collision costs a new
    // conversion but never a wrong answer. The returned pointer is good until the next call, which
    // may overwrite the slot.
    if (s.key != key) s.key = key, compute(in, s.out);
    return s.out;
  }

 private:
  static constexpr int kBits = 14;
  static constexpr std::uint32_t kSlots = 1u << kBits;
  struct Slot {
    std::uint32_t key;  // 0: empty
    std::uint8_t out[4];
  };
  pix::HeapArray<Slot> slots_;
};

}  // namespace

void ApplyColor(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold, int reference) {
  const float limit = static_cast<float>(threshold), ref = static_cast<float>(reference);
  auto compute = [&](const std::uint8_t* in, std::uint8_t* out) {
    // The copy comes first so that a pixel at or below the threshold can return with its bytes
    // unchanged.
    std::memcpy(out, in, 3);
    Hls c = ToHls(in[2], in[1], in[0]);
    const float level = c.l * 255.0f;
    if (!(level > limit)) return;
    // Only lightness is stretched; hue and saturation stay. With a reference of 240, a level of
    // 180 becomes 0.75, and 240 or more becomes 1, which is white whatever the saturation.
    c.l = std::min(level, ref) / ref;
    std::uint8_t rgb[3];
    FromHls(c, rgb);
    out[0] = rgb[2], out[1] = rgb[1], out[2] = rgb[0];
  };
  ColourCache cache;
  // The table only saves time: without it each pixel is computed into a local buffer, with the
  // same result.
  const bool cached = cache.Allocate();
  const pixrec::MutableImageView to = Destination(source, dst);
  for (std::int64_t y = 0; y < source.height; ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* out = to.Row(y);
    for (std::int64_t x = 0; x < source.width; ++x, in += 3, out += 3) {
      std::uint8_t direct[3];
      const std::uint8_t* answer = cached ? cache.Answer(in, compute) : (compute(in, direct), direct);
      std::memcpy(out, answer, 3);
    }
  }
}

}  // namespace background

void RemoveBackgroundGray(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold,
                          std::uint32_t mode) {
  const pixrec::ImageView im{source.data, source.width, source.width, source.height, false};
  if (!im.Holds(1) || dst == nullptr) return;
  const int reference =
      PaperLevel(static_cast<std::uint32_t>(im.width), static_cast<std::uint32_t>(im.height), threshold, mode,
                 [&](std::uint32_t y, std::uint32_t x) { return int{im.Row(y)[x]}; });
  // A level of 0 would be a divisor in the stretch, so the page is passed through instead.
  if (reference == 0) return CopyPixels(im, dst, static_cast<std::size_t>(im.width));
  background::ApplyGray(im, dst, threshold, reference);
}

void RemoveBackgroundColor(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold,
                           std::uint32_t mode) {
  const pixrec::ImageView im{source.data, source.bytesPerLine, source.width, source.height, false};
  if (!im.Holds(3) || dst == nullptr) return;
  const int reference =
      PaperLevel(static_cast<std::uint32_t>(im.width), static_cast<std::uint32_t>(im.height), threshold, mode,
                 [&](std::uint32_t y, std::uint32_t x) { return SampleLightness(im.Row(y) + 3ull * x); });
  if (reference == 0) return CopyPixels(im, dst, 3 * static_cast<std::size_t>(im.width));
  background::ApplyColor(im, dst, threshold, reference);
}

}  // namespace pixcore
