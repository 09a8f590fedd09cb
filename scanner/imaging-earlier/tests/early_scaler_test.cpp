// The earlier build's scaler: its tables, the passes on small known
// images, band splits and orientation against one band, the band-wise and
// nearest-neighbour calls, the rectangle mapping and failed allocations.
#include "scanner/imaging-earlier/core/early_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "platform/testsupport/plain_kernels.h"
#include "scanner/imaging-earlier/core/scale_extras.h"
#include "scanner/imaging-earlier/core/scale_weights.h"
#include "shared/image_process_info.h"
#include "shared/memory.h"

namespace {

using namespace pixrec;
using Bytes = std::vector<std::uint8_t>;

// A picture of w x h pixels, `bpp` bytes each, lines padded to `bpl`.
struct Picture {
  std::uint32_t w, h, bpp, bpl;
  Bytes data;
  Picture(std::uint32_t w_, std::uint32_t h_, std::uint32_t bpp_)
      : w(w_), h(h_), bpp(bpp_), bpl((w_ * bpp_ + 3) & ~3u), data(std::size_t{bpl} * h_, 0) {}
  std::uint8_t* Line(std::uint32_t y) { return data.data() + std::size_t{y} * bpl; }
  const std::uint8_t* Line(std::uint32_t y) const { return data.data() + std::size_t{y} * bpl; }
};

Picture Pattern(std::uint32_t w, std::uint32_t h, std::uint32_t bpp) {
  Picture p(w, h, bpp);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w * bpp; ++x) p.Line(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y) & 0xFF);
  return p;
}

// Scales `in` to tw x th through `scaler` in bands of the given sizes (the
// last repeated), bottom-up or top-down, as the pipeline hands them over.
// The result in image order, lines packed to the output's bytes per line.
Bytes ScaleInBands(pixcore::EarlyScaler& scaler, const Picture& in, std::uint32_t tw, std::uint32_t th,
                   std::vector<std::uint32_t> bands, bool bottomUp, std::uint8_t* result = nullptr) {
  const std::uint32_t obpl = (tw * in.bpp + 3) & ~3u;
  Bytes out;
  Bytes prev(in.bpl);
  std::uint32_t seen = 0;
  for (std::size_t k = 0; seen < in.h; ++k) {
    const std::uint32_t n = std::min(bands[std::min(k, bands.size() - 1)], in.h - seen);
    const bool last = seen + n == in.h;
    Bytes src(std::size_t{n} * in.bpl);
    for (std::uint32_t i = 0; i < n; ++i)
      std::memcpy(&src[std::size_t{bottomUp ? n - 1 - i : i} * in.bpl], &in.data[std::size_t{seen + i} * in.bpl], in.bpl);
    const std::uint32_t o = pix::BandOutputLines(n, seen, in.h, th);
    Bytes dst(std::size_t{o} * obpl + 1, 0xA5);
    const std::uint8_t pos = k == 0 ? (last ? BAND_SINGLE : BAND_FIRST) : (last ? BAND_LAST : BAND_MIDDLE);
    const pix::ScaleBand b{src.data(), dst.data(), in.bpl, in.w, n, in.h, obpl, tw, th,
                           static_cast<std::uint8_t>(bottomUp), pos, prev.data()};
    const std::uint8_t r = scaler.Scale(b);
    if (result) *result = r;
    if (r != IPR_OK) return {};
    EXPECT_EQ(dst.back(), 0xA5) << "written past the band's output";
    for (std::uint32_t i = 0; i < o; ++i) {
      const std::uint8_t* line = &dst[std::size_t{bottomUp ? o - 1 - i : i} * obpl];
      out.insert(out.end(), line, line + obpl);
    }
    std::memcpy(prev.data(), &in.data[std::size_t{seen + n - 1} * in.bpl], in.bpl);
    seen += n;
  }
  return out;
}

TEST(EarlyScaleTables, EnlargingTwoToFourAndTheReducingSupport) {
  pix::HeapArray<pixcore::EnlargeEntry> t;
  ASSERT_EQ(pixcore::BuildEnlargeTable(4, 2, &t), IPR_OK);
  const pixcore::EnlargeEntry want[4] = {{-1, 64, 64}, {0, 128, 0}, {0, 64, 64}, {1, 128, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t[i].index, want[i].index) << i;
    EXPECT_EQ(t[i].w1, want[i].w1) << i;
    EXPECT_EQ(t[i].w2, want[i].w2) << i;
  }
  EXPECT_EQ(pixcore::BuildEnlargeTable(2, 4, &t), IPR_NO_CHANGE);

  pixcore::ReduceTable r;
  ASSERT_EQ(pixcore::BuildReduceTable(90, 100, &r), IPR_OK);
  EXPECT_NEAR(r.support, 1.3333f, 1e-3f) << "widened by 1.2 between 0.83 and 0.95";
  ASSERT_EQ(pixcore::BuildReduceTable(50, 100, &r), IPR_OK);
  EXPECT_NEAR(r.support, 2.0f, 1e-6f);
  for (std::uint32_t j = 0; j < 50; ++j) {
    float sum = 0;
    for (std::uint32_t k = 0; k < r.Count(j); ++k) sum += r.Pairs(j)[k].weight;
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << j;
  }
  EXPECT_EQ(pixcore::BuildReduceTable(101, 100, &r), IPR_NO_CHANGE);
}

TEST(EarlyScaler, KnownLines) {
  struct Case {
    std::vector<std::uint8_t> in;
    std::uint32_t tw;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {{10, 20}, 4, {5, 10, 15, 20}},  // extrapolated 0 blended with 10
      // 4 -> 2: windows {0,1,2} and {2,3,3 (reflected)} at 1/4, 1/2, 1/4.
      {{0, 40, 80, 120}, 2, {40, 110}},
      {{200}, 3, {200, 200, 200}},
  };
  for (const Case& c : cases) {
    pixcore::EarlyScaler s(1);
    Picture p(static_cast<std::uint32_t>(c.in.size()), 1, 1);
    std::memcpy(p.data.data(), c.in.data(), c.in.size());
    const Bytes out = ScaleInBands(s, p, c.tw, 1, {1}, false);
    ASSERT_GE(out.size(), c.want.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.want.size())), c.want);
  }
  // Down a column: lines 10 and 20 enlarged to 4 lines, the same blend.
  pixcore::EarlyScaler s(1);
  Picture p(1, 2, 1);
  p.Line(0)[0] = 10, p.Line(1)[0] = 20;
  const Bytes out = ScaleInBands(s, p, 1, 4, {2}, false);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ((Bytes{out[0], out[4], out[8], out[12]}), (Bytes{5, 10, 15, 20}));
}

TEST(EarlyScaler, FlatPicturesStayFlat) {
  for (std::uint32_t bpp : {1u, 3u}) {
    for (auto [tw, th] : {std::pair{25u, 17u}, std::pair{90u, 250u}, std::pair{240u, 60u}}) {
      Picture p(100, 70, bpp);
      std::fill(p.data.begin(), p.data.end(), 77);
      pixcore::EarlyScaler s(bpp);
      const Bytes out = ScaleInBands(s, p, tw, th, {70}, false);
      const std::uint32_t obpl = (tw * bpp + 3) & ~3u;
      ASSERT_EQ(out.size(), std::size_t{obpl} * th);
      for (std::uint32_t y = 0; y < th; ++y)
        for (std::uint32_t x = 0; x < tw * bpp; ++x) ASSERT_EQ(out[y * obpl + x], 77) << tw << " " << x << "," << y;
    }
  }
}

TEST(EarlyScaler, BandSplitsAndOrientationEqualOneBand) {
  // Enlargements and reductions across: every split gives one band's output.
  struct Case {
    std::uint32_t bpp, tw, th;
  } cases[] = {{1, 160, 130}, {3, 61, 200}, {1, 40, 87}, {3, 150, 87}};
  for (const Case& c : cases) {
    const Picture p = Pattern(97, 87, c.bpp);
    pixcore::EarlyScaler s(c.bpp);
    const Bytes one = ScaleInBands(s, p, c.tw, c.th, {87}, false);
    ASSERT_FALSE(one.empty());
    // (A first band of one line has no second line to extrapolate from.)
    for (const auto& split : std::vector<std::vector<std::uint32_t>>{{2, 1}, {2, 5}, {40}, {86}})
      for (bool up : {false, true})
        EXPECT_EQ(ScaleInBands(s, p, c.tw, c.th, split, up), one)
            << c.bpp << " " << c.tw << "x" << c.th << " bands of " << split[0] << (up ? " bottom-up" : "");
    EXPECT_FALSE(s.InProgress());
  }
}

// Lines are reduced across independently and columns down independently:
// a wide band (lines taken four at a time, sixteen bytes at a time) gives
// what each line or column gives scaled as an image of its own, and the
// plain passes give it too.
TEST(EarlyScaler, WideBandsGiveWhatEachLineAndColumnGivesAlone) {
  struct Case {
    std::uint32_t bpp, w, h, tw, th;
  } cases[] = {
      // bpp  w   h  tw  th      (lines across / columns down)
      {1, 97, 11, 24, 11},  {3, 97, 11, 24, 11},  // 25 % across
      {1, 97, 9, 87, 9},    {3, 61, 10, 55, 10},  // the widened window
      {1, 37, 90, 37, 25},  {3, 37, 90, 37, 80},  // down only
  };
  for (const Case& c : cases) {
    const Picture p = Pattern(c.w, c.h, c.bpp);
    pixcore::EarlyScaler s(c.bpp);
    const Bytes all = ScaleInBands(s, p, c.tw, c.th, {c.h}, false);
    const std::uint32_t obpl = (c.tw * c.bpp + 3) & ~3u;
    ASSERT_EQ(all.size(), std::size_t{obpl} * c.th);
    {
      testsupport::PlainKernels plain;
      EXPECT_EQ(ScaleInBands(s, p, c.tw, c.th, {c.h}, false), all) << c.bpp << " " << c.w << "x" << c.h << " plain";
    }
    if (c.th == c.h) {
      for (std::uint32_t y = 0; y < c.h; ++y) {
        Picture line(c.w, 1, c.bpp);
        std::memcpy(line.Line(0), p.Line(y), p.bpl);
        const Bytes alone = ScaleInBands(s, line, c.tw, 1, {1}, false);
        EXPECT_EQ(Bytes(all.begin() + std::ptrdiff_t{y} * obpl, all.begin() + std::ptrdiff_t{y + 1} * obpl), alone)
            << c.bpp << " " << c.w << " -> " << c.tw << ", line " << y;
      }
    } else {
      for (std::uint32_t x = 0; x < c.w; ++x) {
        Picture column(1, c.h, c.bpp);
        for (std::uint32_t y = 0; y < c.h; ++y) std::memcpy(column.Line(y), p.Line(y) + x * c.bpp, c.bpp);
        const Bytes alone = ScaleInBands(s, column, 1, c.th, {c.h}, false);
        for (std::uint32_t y = 0; y < c.th; ++y)
          ASSERT_EQ(0, std::memcmp(&all[y * obpl + x * c.bpp], &alone[y * column.bpl], c.bpp))
              << c.bpp << " " << c.h << " -> " << c.th << ", column " << x << " line " << y;
      }
    }
  }
}

TEST(EarlyScaler, LineCountsPastThirtyTwoBitProducts) {
  // 100000 x 65536 overflows 32 bits: the bands still add up to the target.
  Picture p(1, 70000, 1);
  for (std::uint32_t y = 0; y < p.h; ++y) p.Line(y)[0] = static_cast<std::uint8_t>(y * 7);
  pixcore::EarlyScaler s(1);
  const Bytes one = ScaleInBands(s, p, 1, 100000, {70000}, false);
  ASSERT_EQ(one.size(), std::size_t{4} * 100000);
  EXPECT_EQ(ScaleInBands(s, p, 1, 100000, {65536}, false), one);
}

TEST(EarlyScaler, RefusalsAndSameSize) {
  pixcore::EarlyScaler s(1);
  Bytes src(64, 9), dst(64, 0);
  const pix::ScaleBand ok{src.data(), dst.data(), 8, 8, 8, 8, 8, 4, 4, 0, BAND_SINGLE, nullptr};
  auto with = [&](auto edit) {
    pix::ScaleBand b = ok;
    edit(b);
    return s.Scale(b);
  };
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.src = nullptr; }), IPR_NULL_POINTER);
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.srcBytesPerLine = 0; }), IPR_BAD_SIZE);
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.dstBytesPerLine = 0; }), IPR_BAD_SIZE);
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.targetWidth = 8, b.targetLines = 8; }), IPR_NO_CHANGE);
  EXPECT_EQ(dst, Bytes(64, 0)) << "same size writes nothing";
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.srcBytesPerLine = 7; }), IPR_BAD_PARAM);
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.position = BAND_MIDDLE; }), IPR_BAD_PARAM) << "no image in progress";
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.position = BAND_FIRST, b.bandLines = 4; }), IPR_OK);
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.position = BAND_LAST, b.bandLines = 4, b.prevLine = nullptr; }),
            IPR_NULL_POINTER);
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.position = BAND_LAST, b.bandLines = 4, b.targetWidth = 5; }),
            IPR_BAD_PARAM) << "another geometry";
  EXPECT_EQ(with([](pix::ScaleBand& b) { b.position = 7; }), IPR_OK) << "above 3: a single band";

  // The band-wise call copies a band of the same size.
  std::iota(src.begin(), src.end(), 0);
  pix::ScaleBand same = ok;
  same.targetWidth = 8, same.targetLines = 8;
  EXPECT_EQ(s.ScaleAlone(same), IPR_OK);
  EXPECT_EQ(dst, src);
}

TEST(EarlyScaler, BandWiseCallTakesTheCallersLine) {
  // A middle band scaled alone with the line above it equals the same lines
  // of a whole-image enlargement by a whole factor.
  const Picture p = Pattern(10, 8, 1);
  pixcore::EarlyScaler whole(1);
  const Bytes all = ScaleInBands(whole, p, 20, 16, {8}, false);
  Bytes dst(std::size_t{20} * 8, 0);
  const pix::ScaleBand band{p.data.data() + 4 * p.bpl, dst.data(), p.bpl, 10, 4, 4, 20, 20, 8, 0, 0, p.Line(3)};
  ASSERT_EQ(whole.ScaleAlone(band), IPR_OK);
  EXPECT_EQ(dst, Bytes(all.begin() + 8 * 20, all.end()));
}

TEST(EarlyScaleNearest, RepeatsOrInterpolates) {
  const Picture p = Pattern(5, 4, 3);
  // 2 x 2: each pixel four times.
  Bytes dst(std::size_t{30} * 8, 0);
  ASSERT_EQ(pixcore::ScaleColorNearest({p.data.data(), dst.data(), p.bpl, 5, 4, 4, 30, 10, 8, 0, 0, nullptr}), IPR_OK);
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 0; x < 10; ++x)
      ASSERT_EQ(0, std::memcmp(&dst[y * 30 + x * 3], &p.data[(y / 2) * p.bpl + (x / 2) * 3], 3)) << x << "," << y;
  // 2.6 x 2.25: the real factor, clamped to the last column and line.
  Bytes wide(std::size_t{40} * 9, 0);
  ASSERT_EQ(pixcore::ScaleColorNearest({p.data.data(), wide.data(), p.bpl, 5, 4, 4, 40, 13, 9, 0, 0, nullptr}), 0);
  EXPECT_EQ(0, std::memcmp(&wide[8 * 40 + 12 * 3], &p.data[3 * p.bpl + 4 * 3], 3));
  EXPECT_EQ(0, std::memcmp(&wide[2 * 40 + 5 * 3], &p.data[0 * p.bpl + 1 * 3], 3)) << "5 / 2.6 = 1, 2 / 2.25 = 0";

  // 2 x 1.5 interpolates: the interpolating scaler's output over the band.
  Bytes nn(std::size_t{32} * 6, 0), ref(std::size_t{32} * 6, 0);
  const pix::ScaleBand b{p.data.data(), nn.data(), p.bpl, 5, 4, 4, 32, 10, 6, 0, 0, nullptr};
  ASSERT_EQ(pixcore::ScaleColorNearest(b), IPR_OK);
  pix::ScaleBand r = b;
  r.dst = ref.data();
  ASSERT_EQ(pixcore::EarlyScaler(3).ScaleAlone(r), IPR_OK);
  EXPECT_EQ(nn, ref);
  // Its fallback's code, and a copy at the same size.
  pix::ScaleBand bad = b;
  bad.bandLines = 5;  // more lines than the image
  EXPECT_EQ(pixcore::ScaleColorNearest(bad), IPR_BAD_PARAM);
  pix::ScaleBand same = b;
  same.targetWidth = 5, same.targetLines = 4, same.dstBytesPerLine = p.bpl;
  ASSERT_EQ(pixcore::ScaleColorNearest(same), IPR_OK);
  EXPECT_EQ(Bytes(nn.begin(), nn.begin() + static_cast<std::ptrdiff_t>(p.data.size())), p.data);
  EXPECT_EQ(pixcore::ScaleColorNearest({nullptr, nn.data(), 16, 5, 4, 4, 32, 10, 8, 0, 0, nullptr}), IPR_NULL_POINTER);
  EXPECT_EQ(pixcore::ScaleColorNearest({p.data.data(), nn.data(), 16, 0, 4, 4, 32, 10, 8, 0, 0, nullptr}), IPR_BAD_SIZE);
}

TEST(EarlyScaleSource, RectanglesMapBack) {
  auto pack = [](int x, int y) { return static_cast<std::uint32_t>(x & 0xFFFF) | (static_cast<std::uint32_t>(y & 0xFFFF) << 16); };
  struct Case {
    std::uint32_t a, b, c, d, e, f;
    bool flip;
    std::int16_t want[4];
  } cases[] = {
      // Source 100 x 200 at (10, 20) shown as 50 x 100 at (0, 0).
      {pack(10, 20), pack(100, 200), pack(0, 0), pack(50, 100), pack(0, 0), pack(50, 100), false, {10, 20, 110, 220}},
      {pack(10, 20), pack(100, 200), pack(0, 0), pack(50, 100), pack(5, 10), pack(25, 30), false, {20, 40, 60, 80}},
      {pack(10, 20), pack(100, 200), pack(0, 0), pack(50, 100), pack(5, 10), pack(25, 30), true, {20, 160, 60, 200}},
      // A destination with no width or height answers the source rectangle.
      {pack(10, 20), pack(100, 200), pack(0, 0), pack(0, 100), pack(5, 10), pack(25, 30), false, {10, 20, 110, 220}},
      {pack(10, 20), pack(100, 200), pack(0, 0), pack(50, 0), pack(5, 10), pack(25, 30), true, {10, 20, 110, 220}},
      // One source column.
      {pack(3, 0), pack(1, 200), pack(0, 0), pack(50, 100), pack(5, 10), pack(25, 30), false, {3, 20, 4, 60}},
      // Negative halves.
      {pack(-8, -4), pack(16, 8), pack(0, 0), pack(32, 16), pack(-2, 0), pack(32, 16), false, {-8, -4, 8, 4}},
  };
  for (const Case& c : cases) {
    std::int16_t out[4] = {};
    pixcore::SourceRectOf(pixcore::Unpack(c.a), pixcore::Unpack(c.b), pixcore::Unpack(c.c), pixcore::Unpack(c.d),
                          pixcore::Unpack(c.e), pixcore::Unpack(c.f), c.flip, out);
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[2], out[3]}),
              (std::vector<int>{c.want[0], c.want[1], c.want[2], c.want[3]}));
  }
}

TEST(EarlyScaler, FailedAllocationsFreeWhatWasMade) {
  const Picture p = Pattern(40, 30, 3);
  for (auto [tw, th] : {std::pair{90u, 70u}, std::pair{15u, 70u}, std::pair{90u, 12u}}) {
    pixcore::EarlyScaler s(3);
    const Bytes whole = ScaleInBands(s, p, tw, th, {7}, true);
    for (int nth = 1;; ++nth) {
      mem::FailNth(mem::Kind::kHeap, nth);
      std::uint8_t r = 0;
      const Bytes out = ScaleInBands(s, p, tw, th, {7}, true, &r);
      mem::FailNth(mem::Kind::kHeap, 0);
      if (r == IPR_OK) {
        EXPECT_EQ(out, whole);
        break;
      }
      ASSERT_EQ(r, IPR_NO_MEMORY) << nth;
      EXPECT_FALSE(s.InProgress()) << "the image ends with its tables";
    }
  }
}

}  // namespace
