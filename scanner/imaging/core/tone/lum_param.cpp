// Black point, white point, exponent and mix of the brightness correction,
// from the red, green, blue and luminance histograms of an image.
#include <cmath>

#include "scanner/imaging/core/tone/lum_curve.h"
#include "scanner/imaging/core/tone/tone_internal.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

using Hist = const std::int32_t*;

std::int64_t Sum(Hist h, int from, int to) {
  std::int64_t s = 0;
  for (int i = from; i <= to; ++i) s += h[i];
  return s;
}

// First maximum of h over [from, to] walking up: a later bin wins only when
// strictly larger.
int PeakUp(Hist h, int from, int to) {
  int p = from;
  for (int i = from + 1; i <= to; ++i)
    if (h[i] > h[p]) p = i;
  return p;
}

// The same walking down from `from` to `to` (the highest bin wins ties).
int PeakDown(Hist h, int from, int to) {
  int p = from;
  for (int i = from - 1; i >= to; --i)
    if (h[i] > h[p]) p = i;
  return p;
}

// Mean value of h over [lo, hi]; an empty range or count gives 0/0 as the
// arithmetic does (a NaN that the exponent clamp turns into 0.8).
double Mean(Hist h, int lo, int hi) {
  double weighted = 0, count = 0;
  for (int c = lo; c <= hi; ++c) {
    weighted += static_cast<double>(c) * h[c];
    count += h[c];
  }
  return weighted / count;
}

// Exponent from mean luminance Y and white level W (both 0..1), clamped to
// 0.8..2.2 in single precision; a NaN becomes 0.8.
float ClampedExponent(double y, double w) {
  float g = static_cast<float>(std::log(y) / std::log(w));
  if (g > 2.2f) g = 2.2f;
  if (g < 0.8f || std::isnan(g)) g = 0.8f;
  return g;
}

// Mix: 0.3 over 1..1.5, rising to 0.5 at 0.8 and (with `slope`) at the top.
float MixFor(float g, float slope, float top) {
  if (g >= 1.0f && g <= 1.5f) return 0.3f;
  if (g > 1.5f && g <= top) return (g - 1.5f) * slope + 0.3f;
  return (1.0f - g) * 0.99999994f + 0.3f;
}

struct Points {
  int black;
  int white;
};

// LumCurveParam's black and white points from the luminance histogram.
Points PlainPoints(Hist h3, std::int64_t total) {
  int b = 0;
  const int p = PeakUp(h3, 0, 20);
  const double peak = h3[p];
  if (h3[p] > 0) {
    int m = p;
    while (m <= 40 && (h3[m] >= 0.15 * peak || h3[m + 1] >= 0.15 * peak || h3[m + 2] >= 0.15 * peak)) ++m;
    if (m <= 40 && m != 0 && Sum(h3, p, m) > 0.1 * total) b = m;
  }
  int w = 255;
  const int q = PeakDown(h3, 255, 200);
  const double top = h3[q];
  if (h3[q] > 0) {
    int m = q;
    while (m >= 180 && (h3[m] >= 0.15 * top || h3[m - 1] >= 0.15 * top || h3[m - 2] >= 0.15 * top)) --m;
    if (m >= 180 && Sum(h3, m, q) > 0.1 * total) w = m;
  }
  return {b, w};
}

// Narrows the points to where each histogram's tails of t counts end.
Points TrimTails(Hist hists, Points pts, std::int64_t t) {
  int v = 255, u = 0;
  for (int k = 0; k < 4; ++k) {
    Hist h = hists + k * kHistogramBins;
    std::int64_t s = 0;
    int j = pts.black;
    while (s < t && j <= pts.white) s += h[j++];
    s = 0;
    int i = pts.white;
    while (s < t && i >= pts.black) s += h[i--];
    if (j < v) v = j;
    if (i > u) u = i;
  }
  return v < u ? Points{v, u} : pts;
}

struct HalfResult {
  int black;
  int white;
  float exponent;
  float mix;
};

// One half of LumCurveParamEx over the value range [s, e].
HalfResult Half(Hist hists, int s, int e) {
  Hist h3 = hists + 3 * kHistogramBins;
  const int q = static_cast<int>((e - s) * 0.1);
  const std::int64_t total = Sum(h3, s, e);
  const double share = (s == 0 && e == 255) ? 0.15 : 0.5;

  int black = s;
  const int p = PeakUp(h3, s, s + q);
  const double peak = h3[p];
  int c = p;
  while (c <= s + 2 * q && (h3[c] > share * peak || h3[c + 1] > share * peak || h3[c + 2] > share * peak)) ++c;
  if (c <= s + 2 * q && c != s && Sum(h3, p, c) >= 0.1 * total) black = c;

  int white = e;
  const int r = PeakDown(h3, e, e - q);
  const double top = h3[r];
  c = r;
  while (c >= e - 2 * q && (h3[c] > share * top || h3[c - 1] > share * top || h3[c - 2] > share * top)) --c;
  if (c >= e - 2 * q && c != e && Sum(h3, c, e) > 0.1 * total) white = c;

  const std::int64_t t = static_cast<std::int64_t>(total * 0.005);
  int v = e, u = s;
  for (int k = 0; k < 3; ++k) {
    Hist h = hists + k * kHistogramBins;
    std::int64_t sum = 0;
    int j = black;
    while (j <= white && sum <= t) sum += h[j++];
    sum = 0;
    int i = white;
    while (i > black && sum <= t) sum += h[i--];
    if (j < v) v = j;
    if (i > u) u = i;
  }
  if (u > v) black = v, white = u;

  double m[3];
  for (int k = 0; k < 3; ++k) {
    Hist h = hists + k * kHistogramBins;
    m[k] = Sum(h, black, white) == 0 ? 0.0 : Mean(h, black, white);
  }
  double y = 0.302 * m[0] + 0.5882 * m[1] + 0.1098 * m[2];
  if (y == 0) y = 1;
  const double w = (s == 0 ? 0.15 * black + 0.85 * white : 0.2 * black + 0.8 * white) / 255;
  const float g = ClampedExponent(y / 255, w);
  return {black, white, g, MixFor(g, 0.28571427f, 2.2001f)};
}

}  // namespace

std::int32_t LumCurveParam(const std::int32_t* histograms, std::uint8_t channels, std::uint8_t* black,
                           std::uint8_t* white, float* exponent, float* mix) {
  if (histograms == nullptr || black == nullptr || white == nullptr || exponent == nullptr || mix == nullptr)
    return pixrec::IPR_NULL_POINTER;
  if (channels != 4) return pixrec::IPR_BAD_PARAM;
  Hist h0 = histograms;
  Hist h3 = histograms + 3 * kHistogramBins;
  const std::int64_t total = Sum(h0, 0, 255);
  const Points first = PlainPoints(h3, total);
  const std::int64_t inside = first.black <= first.white ? Sum(h0, first.black, first.white) : 0;
  const auto t = static_cast<std::int64_t>(static_cast<float>(inside) * 0.005f);
  const Points pts = TrimTails(histograms, first, t);

  double m[3];
  for (int k = 0; k < 3; ++k) m[k] = Mean(histograms + k * kHistogramBins, pts.black, pts.white);
  const double y = (0.302 * m[0] + 0.5882 * m[1] + 0.1098 * m[2]) / 255;
  const double w = (0.65 * pts.white + 0.35 * pts.black) / 255;
  const float g = ClampedExponent(y, w);
  *black = static_cast<std::uint8_t>(pts.black);
  *white = static_cast<std::uint8_t>(pts.white);
  *exponent = g;
  *mix = MixFor(g, 0.28571427f, 2.2001f);
  return 0;
}

std::int32_t LumCurveParamEx(const std::int32_t* histograms, std::uint8_t channels, std::uint8_t* black,
                             std::uint8_t* white, float* exponent, float* mix) {
  if (histograms == nullptr || black == nullptr || white == nullptr || exponent == nullptr || mix == nullptr)
    return pixrec::IPR_NULL_POINTER;
  if (channels != 4) return pixrec::IPR_BAD_PARAM;
  const HalfResult halves[2] = {Half(histograms, 0, 127), Half(histograms, 127, 255)};
  for (int k = 0; k < 2; ++k) {
    black[k] = static_cast<std::uint8_t>(halves[k].black);
    white[k] = static_cast<std::uint8_t>(halves[k].white);
    exponent[k] = halves[k].exponent;
    mix[k] = halves[k].mix;
  }
  BalanceHalves(exponent, mix);
  return 0;
}

void BalanceHalves(float* exponent, float* mix) {
  const float d = exponent[0] - exponent[1];
  const float a = (exponent[0] + exponent[1]) / 2;
  const int side = d >= 0.75f ? 1 : d <= -0.75f ? 0 : -1;
  if (side < 0) return;
  exponent[side] = a;
  mix[side] = MixFor(a, 0.39999998f, 2.0001f);
}

}  // namespace pix
