// The earlier screen frequency: per channel a single-precision 128 x 128
// transform, the folded |imaginary| spectrum searched for its peak radius,
// and the three radii mapped to lines per inch.
#include <algorithm>
#include <cmath>
#include <utility>

#include "scanner/imaging-earlier/core/early_screen.h"
#include "scanner/imaging/core/base/heap_array.h"

namespace pixcore {
namespace screen {
namespace {

constexpr std::uint32_t kN = kBlock;
constexpr std::uint32_t kInnerLimit = 455;  // squared radii up to this are the image's own structure
// If even one channel's squared peak radius is below this, no screen is reported.
constexpr std::uint32_t kLeast = 1100;
// The gap between squared radii beyond which two channels count as disagreeing.
constexpr std::uint32_t kApart = 500;

// The roots of unity and the bit-reversed order for the transform, worked out in double precision
// and stored as float.
struct Twiddles {
  float re[kN / 2], im[kN / 2];
  std::uint8_t reversed[kN];
  Twiddles() {
    for (std::uint32_t k = 0; k < kN / 2; ++k) {
      const double a = -6.283185307179586 * k / kN;
      re[k] = static_cast<float>(std::cos(a));
      im[k] = static_cast<float>(std::sin(a));
    }
    for (std::uint32_t i = 0; i < kN; ++i) {
      std::uint32_t r = 0;
      // Moves the seven bits of i into r in opposite order: 1 becomes 64 and 3 becomes 96.
      for (std::uint32_t b = 1, v = i; b < kN; b <<= 1, v >>= 1) r = (r << 1) | (v & 1);
      reversed[i] = static_cast<std::uint8_t>(r);
    }
  }
};
const Twiddles& Table() {
  // Built on the first call and shared afterwards; the language makes this initialization happen
  // once even with several threads.
  static const Twiddles t;
  return t;
}

// One 128-point transform over values `stride` complex values apart.
void Line(float* d, std::size_t stride) {
  const Twiddles& t = Table();
  auto re = [&](std::uint32_t i) -> float& { return d[2 * stride * i]; };
  auto im = [&](std::uint32_t i) -> float& { return d[2 * stride * i + 1]; };
  // Swapping only when the partner is larger exchanges each pair once; without the test the second
  // visit would undo the first.
  for (std::uint32_t i = 0; i < kN; ++i)
    if (t.reversed[i] > i) std::swap(re(i), re(t.reversed[i])), std::swap(im(i), im(t.reversed[i]));
  // Joins transforms of half the length into longer ones, from 2 up to 128. The step thins the
  // root table to fit: length 8 uses roots 0, 16, 32 and 48.
  for (std::uint32_t len = 2; len <= kN; len <<= 1) {
    const std::uint32_t half = len / 2, step = kN / len;
    for (std::uint32_t i = 0; i < kN; i += len)
      for (std::uint32_t k = 0; k < half; ++k) {
        const float wr = t.re[k * step], wi = t.im[k * step];
        const std::uint32_t a = i + k, b = a + half;
        const float vr = re(b) * wr - im(b) * wi, vi = re(b) * wi + im(b) * wr;
        // The b values are written first because they need the a values before the sums below
        // change them.
        re(b) = re(a) - vr, im(b) = im(a) - vi;
        re(a) += vr, im(a) += vi;
      }
  }
}

}  // namespace

// Works in place on interleaved real and imaginary parts, all rows and then all columns, without
// scaling the result.
void Transform128(float* data) {
  for (std::uint32_t r = 0; r < kN; ++r) Line(data + 2 * kN * r, 1);
  for (std::uint32_t c = 0; c < kN; ++c) Line(data + 2 * c, kN);
}

// Changes the spectrum it is given. Columns v and 128 - v are averaged first, so that one quadrant
// stands for both slants; the result is a squared radius, or 0 when nothing beyond the inner limit
// is positive.
std::uint32_t ChannelRadius(float* s) {
  auto at = [s](std::uint32_t u, std::uint32_t v) -> float& { return s[u * kN + v]; };
  for (std::uint32_t u = 0; u < kN / 2; ++u)
    for (std::uint32_t v = 1; v < kN / 2; ++v) at(u, v) = (at(u, v) + at(u, kN - v)) / 2.0f;
  std::uint32_t radius = 0;
  float best = 0.0f;
  for (std::uint32_t u = 1; u <= kN / 2; ++u)
    for (std::uint32_t v = 1; v <= u; ++v)
      if (u * u + v * v > kInnerLimit && at(u, v) > best) best = at(u, v), radius = u * u + v * v;
  best = 0.0f;
  // The second search covers the other side of the diagonal with a fresh best. Its radius replaces
  // the first one only when larger, so a peak nearer the centre leaves the earlier radius
  // standing.
  for (std::uint32_t u = 1; u <= kN / 2; ++u)
    for (std::uint32_t v = u; v <= kN / 2; ++v)
      if (u * u + v * v > kInnerLimit && at(u, v) > best) best = at(u, v), radius = std::max(radius, u * u + v * v);
  return radius;
}

std::uint8_t LpiFromRadii(const std::uint32_t r[3]) {
  const std::uint32_t largest = std::max({r[0], r[1], r[2]}), smallest = std::min({r[0], r[1], r[2]});
  const std::uint32_t middle = r[0] + r[1] + r[2] - largest - smallest;
  if (smallest < kLeast) return 0;
  // Radii of 1200, 1800 and 2400 are 600 apart on both sides and give 175 here, although 2400
  // alone would fall in the 133 class.
  if (largest - middle > kApart && middle - smallest > kApart) return 175;
  static const struct {
    std::uint32_t below;
    std::uint8_t lpi;
  } kClasses[] = {{1400, 80}, {2300, 100}, {3800, 133}, {4500, 150}};
  // The bounds are exclusive and must ascend, since the first match wins: 1399 gives 80 and 1400
  // gives 100.
  for (const auto& c : kClasses)
    if (largest < c.below) return c.lpi;
  return 175;
}

}  // namespace screen

std::uint8_t EarlyDetectLpiColor(const pixrec::ImageView& p, const ImageRect* area) {
  using screen::kBlock;
  // The area supplies just the corner where the 128 x 128 block starts; its size plays no part.
  std::uint32_t left = 0, top = 0;
  if (area != nullptr) {
    left = std::min(static_cast<std::uint32_t>(area->left), static_cast<std::uint32_t>(area->right));
    top = std::min(static_cast<std::uint32_t>(area->top), static_cast<std::uint32_t>(area->bottom));
  }
  if (p.data == nullptr || std::int64_t{left} + kBlock > p.width || std::int64_t{top} + kBlock > p.height ||
      p.bytesPerLine < 3 * p.width)
    return 0;
  pix::HeapArray<float> data, spectrum;
  if (!data.Allocate(2ull * kBlock * kBlock) || !spectrum.Allocate(kBlock * kBlock)) return 0;
  std::uint32_t radii[3];
  for (std::uint32_t ch = 0; ch < 3; ++ch) {
    // The transform overwrites its input, so the block is loaded again for each channel.
    for (std::uint32_t r = 0; r < kBlock; ++r) {
      const std::uint8_t* in = p.Row(top + r) + 3ull * left + ch;
      float* out = &data[2ull * kBlock * r];
      for (std::uint32_t c = 0; c < kBlock; ++c) out[2 * c] = in[3 * c] / 255.0f, out[2 * c + 1] = 0.0f;
    }
    screen::Transform128(data.get());
    // For real input the imaginary part is odd, so its magnitudes repeat through the centre and
    // the search needs only half of the rows.
    for (std::uint32_t i = 0; i < kBlock * kBlock; ++i) spectrum[i] = std::fabs(data[2ull * i + 1]);
    radii[ch] = screen::ChannelRadius(spectrum.get());
  }
  return screen::LpiFromRadii(radii);
}

}  // namespace pixcore
