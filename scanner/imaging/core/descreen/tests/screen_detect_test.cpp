// Screen frequency and descreen window detections.
#include "scanner/imaging/core/descreen/screen_detect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "scanner/imaging/core/descreen/descreen_internal.h"
#include "scanner/imaging/tests/crop_testkit.h"

namespace {

using region_test::Picture;

// Checks the transform, the screen peak search and the descreen window scan against answers
// obtained independently of them. The transform is compared with a direct sum, and the peak search
// is given cosine blocks whose peak is known from the frequencies that built them. For the window
// scan, PlainScan recomputes gradients, threshold and window sums by brute force, and Same
// compares the rectangles. PlainScan expects an area with ordered corners, so its caller sorts a
// copy first while the library gets the area as given.
TEST(Fft, MatchesTheDirectSum) {
  const int n = 8;
  std::vector<double> data(2 * n);
  // Real and imaginary parts are interleaved and follow different patterns, so swapped parts or a
  // wrong sign would show in the sums.
  for (int j = 0; j < n; ++j) data[2 * j] = j * j - 3.0 * j, data[2 * j + 1] = (j % 3) - 1.0;
  // The direction is the sign of the exponent. Neither direction is scaled by 1/n, so one after
  // the other would return the data times 8.
  for (int direction : {1, -1}) {
    std::vector<double> z = data;
    ASSERT_EQ(pix::FFT1D(z.data(), n, direction), 1);
    for (int k = 0; k < n; ++k) {
      std::complex<double> sum = 0;
      for (int j = 0; j < n; ++j)
        sum += std::complex<double>(data[2 * j], data[2 * j + 1]) *
               std::polar(1.0, 2 * 3.14159265358979323846 * direction * j * k / n);
      EXPECT_NEAR(z[2 * k], sum.real(), 1e-9) << k;
      EXPECT_NEAR(z[2 * k + 1], sum.imag(), 1e-9) << k;
    }
  }
  // Sizes that are not powers of two change nothing; one value is its own transform.
  std::vector<double> six = data;
  EXPECT_EQ(pix::FFT1D(six.data(), 6, 1), 0);
  EXPECT_EQ(six, data);
  std::vector<double> one = data;
  EXPECT_EQ(pix::FFT1D(one.data(), 1, 1), 1);
  EXPECT_EQ(one, data);
  // One side of 3 is enough for a refusal, and the buffer must be unchanged afterwards: the side
  // of 2 may not be transformed before both are checked.
  EXPECT_EQ(pix::FFT2D(one.data(), 2, 3, 1), 0);
  EXPECT_EQ(one, data);
}

TEST(DetectLpi, PeaksOfCosineScreens) {
  // size, amplitude, fx, fy, noise, peak row, peak column
  const struct {
    int n;
    double amplitude;
    int fx, fy, noise;
    std::uint32_t row, column;
  } cases[] = {
      {64, 50, 25, 20, 40, 20, 25},
      {128, 100, 40, 0, 0, 0, 40},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> block = crop_test::CosineBlock(c.n, c.amplitude, c.fx, c.fy, c.noise);
    // 99 is no expected peak, so an output left unwritten fails the comparison.
    std::uint32_t row = 99, column = 99;
    ASSERT_EQ(pix::DetectLpiColor(block.data(), c.n, c.n, &row, &column), pix::kLpiDone);
    EXPECT_EQ(row, c.row) << c.n;
    EXPECT_EQ(column, c.column) << c.n;
  }
  // The screen turned the other way lies outside the searched quarter.
  const std::vector<std::uint8_t> mirrored = crop_test::CosineBlock(64, 50, 25, -20, 40);
  std::uint32_t row = 99, column = 99;
  ASSERT_EQ(pix::DetectLpiColor(mirrored.data(), 64, 64, &row, &column), pix::kLpiDone);
  // A vertical frequency of -20 wraps to row 64 - 20 = 44. Both that row and the unmirrored row 20
  // are ruled out at column 25; which peak is reported instead is left open.
  EXPECT_FALSE(row == 20 && column == 25);
  EXPECT_FALSE(row == 44 && column == 25);
}

TEST(DetectLpi, SizesAndAddresses) {
  const std::vector<std::uint8_t> block(64 * 64, 100);
  // lines, width, result
  const struct {
    std::uint32_t lines, width;
    std::uint8_t result;
  } cases[] = {{64, 32, pix::kLpiNotSquare},
               {48, 48, pix::kLpiNotPowerOfTwo},
               {0, 0, pix::kLpiNotPowerOfTwo},
               {32, 48, pix::kLpiNotPowerOfTwo}};
  // The 32 x 48 case breaks both rules and expects the power-of-two result, which fixes the order
  // of the checks. 64 x 32 passes that one and fails only on squareness; zero counts as no power
  // of two.
  for (const auto& c : cases) {
    // The odd start values show that a refused size leaves both outputs untouched.
    std::uint32_t row = 7, column = 9;
    EXPECT_EQ(pix::DetectLpiColor(block.data(), c.lines, c.width, &row, &column), c.result) << c.lines;
    EXPECT_EQ(row, 7u);
    EXPECT_EQ(column, 9u);
  }
  // Blocks of 4 x 4 and less leave nothing to judge: peak (0, 0).
  for (std::uint32_t n : {1u, 2u, 4u}) {
    std::uint32_t row = 7, column = 9;
    EXPECT_EQ(pix::DetectLpiColor(block.data(), n, n, &row, &column), pix::kLpiDone);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(column, 0u);
  }
  std::uint32_t v = 0;
  EXPECT_EQ(pix::DetectLpiColor(nullptr, 8, 8, &v, &v), pix::kLpiNoAddress);
  EXPECT_EQ(pix::DetectLpiColor(block.data(), 8, 8, nullptr, &v), pix::kLpiNoAddress);
}

// The window scan done the plain way: fresh sums at every position.
ImageRect PlainScan(const Picture& p, const ImageRect& r, std::uint32_t wl, std::uint32_t ww, ImageRect out[3]) {
  // Area edges are inclusive and the outermost pixels serve only as neighbours, so columns 0 to 89
  // give 88 gradient columns.
  const int gw = r.right - r.left - 1, gh = r.bottom - r.top - 1;
  std::vector<int> g[3];
  for (int c = 0; c < 3; ++c) {
    g[c].resize(static_cast<std::size_t>(gw) * gh);
    double sum = 0;
    for (int i = 0; i < gh; ++i)
      for (int j = 0; j < gw; ++j) {
        auto at = [&](int x, int y) { return int{p.Pixel(r.left + x, r.top + y)[c]}; };
        const int v = at(j + 1, i + 1);
        // Integer division drops the fraction: differences of 1, 0, 2 and 0 give a gradient of 0.
        g[c][i * gw + j] = (std::abs(v - at(j, i + 1)) + std::abs(v - at(j + 2, i + 1)) + std::abs(v - at(j + 1, i)) +
                            std::abs(v - at(j + 1, i + 2))) /
                           4;
        sum += g[c][i * gw + j];
      }
    const double mean = sum / (gw * gh);
    double sq = 0;
    for (int v : g[c]) sq += (v - mean) * (v - mean);
    // This is the sample deviation, dividing by n - 1, so the area must hold at least two gradient
    // values.
    const double t = mean + std::sqrt(sq / (gw * gh - 1));
    const int limit = t > 255 ? 255 : static_cast<int>(t);
    // Values at or above mean plus one deviation count as zero, which keeps hard edges out of the
    // window sums. In a flat area the limit equals the mean and everything becomes zero.
    for (int& v : g[c])
      if (v >= limit) v = 0;
  }
  long best[3] = {0, 0, 0}, bestAll = 0;
  int pos[3][2] = {}, posAll[2] = {};
  // The bound is strict: 68 gradient lines and a window of 12 try rows 0 to 55, not 56. The casts
  // keep the difference signed, so an oversized window gives no pass instead of a huge unsigned
  // bound.
  for (int i = 0; i < gh - static_cast<int>(wl); ++i)
    for (int j = 0; j < gw - static_cast<int>(ww); ++j) {
      long all = 0;
      for (int c = 0; c < 3; ++c) {
        long s = 0;
        for (std::uint32_t y = 0; y < wl; ++y)
          for (std::uint32_t x = 0; x < ww; ++x) s += g[c][(i + y) * gw + j + x];
        all += s;
        // Strictly greater keeps the first of equal windows in row order, and position (0, 0) when
        // all sums are zero.
        if (s > best[c]) best[c] = s, pos[c][0] = j, pos[c][1] = i;
      }
      if (all > bestAll) bestAll = all, posAll[0] = j, posAll[1] = i;
    }
  // Gradient (0, 0) belongs to the pixel one in from the corner, hence the + 1. With left 5, j 0
  // and width 8 the window runs from 6 to 14.
  auto rect = [&](int j, int i) {
    return ImageRect{j + r.left + 1, i + r.top + 1, j + r.left + 1 + static_cast<int>(ww),
                     i + r.top + 1 + static_cast<int>(wl)};
  };
  for (int c = 0; c < 3; ++c) out[c] = rect(pos[c][0], pos[c][1]);
  return rect(posAll[0], posAll[1]);
}

bool Same(const ImageRect& a, const ImageRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(AutoDescreen, WindowOfStrongestTexture) {
  Picture p(90, 70, 128);
  // Unsigned arithmetic wraps by definition, so the fixed seed gives the same picture on every
  // run.
  std::uint32_t seed = 7;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = x > 50 && y > 30 ? 40 : 6;  // stronger texture at the bottom right
      p.Set(x, y, static_cast<std::uint8_t>(128 + (seed >> 16) % grain),
            static_cast<std::uint8_t>(100 + (seed >> 20) % grain), static_cast<std::uint8_t>(90 + (seed >> 24) % 3));
    }
  // area, window lines, window width
  const struct {
    ImageRect area;
    std::uint32_t wl, ww;
  } cases[] = {{{0, 0, 89, 69}, 12, 16}, {{5, 3, 80, 66}, 8, 8}, {{80, 66, 5, 3}, 20, 10}};
  for (const auto& c : cases) {
    ImageRect want[3], got[3];
    ImageRect r = c.area;
    // The third area has its corners reversed: {80, 66, 5, 3} becomes {5, 3, 80, 66} for
    // PlainScan, while the library must order it by itself.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    const ImageRect wantAll = PlainScan(p, r, c.wl, c.ww, want);
    const ImageRect gotAll =
        pix::AutoDescreenColor(p.data.data(), p.bytesPerLine, 90, 70, got, c.wl, c.ww, &c.area, false);
    EXPECT_TRUE(Same(gotAll, wantAll)) << c.wl << " " << gotAll.left << "," << gotAll.top;
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Same(got[k], want[k])) << c.wl << " channel " << k;
    // Bottom-up storage reads the same picture.
    const Picture dib = p.AsDib();
    ImageRect dibWindows[3];
    const ImageRect dibAll =
        pix::AutoDescreenColor(dib.data.data(), dib.bytesPerLine, 90, 70, dibWindows, c.wl, c.ww, &c.area, true);
    EXPECT_TRUE(Same(dibAll, wantAll)) << c.wl;
  }
}

TEST(AutoDescreen, FlatRegionsAndWindowsThatDoNotFit) {
  Picture flat(40, 30, 77);
  Picture noisy(40, 30, 0);
  // The cast keeps the low eight bits, so channel 0 jumps about: x 6 and y 1 give 313, stored as
  // 57.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) noisy.Set(x, y, static_cast<std::uint8_t>(x * 37 + y * 91), 0, 0);
  // picture, area, window lines, window width
  const struct {
    const Picture* p;
    ImageRect area;
    std::uint32_t wl, ww;
  } cases[] = {
      {&flat, {2, 3, 30, 25}, 5, 6},   {&noisy, {2, 3, 30, 25}, 21, 6},  // h - 2 lines: no position
      {&noisy, {2, 3, 30, 25}, 5, 27}, {&noisy, {2, 3, 3, 25}, 1, 1},    // two columns: no gradient
      {&noisy, {2, 3, 4, 25}, 1, 1},                                     // one gradient column: its window does not fit
  };
  // The area {2, 3, 30, 25} has 27 gradient columns and 21 lines, so a window of either full
  // extent already has no position.
  for (const auto& c : cases) {
    ImageRect w[3];
    const ImageRect r =
        pix::AutoDescreenColor(c.p->data.data(), c.p->bytesPerLine, 40, 30, w, c.wl, c.ww, &c.area, false);
    // Without a winner the window stays at the first position but keeps the requested size: width
    // 27 runs from 3 to 30.
    const ImageRect want{c.area.left + 1, c.area.top + 1, c.area.left + 1 + static_cast<int>(c.ww),
                         c.area.top + 1 + static_cast<int>(c.wl)};
    EXPECT_TRUE(Same(r, want)) << c.wl << " " << c.ww;
    for (const ImageRect& k : w) EXPECT_TRUE(Same(k, want)) << c.wl << " " << c.ww;
  }
  // One gradient value: no deviation, and no crash.
  ImageRect w[3];
  // Three by three pixels have one inner pixel, where n - 1 is zero. The call only has to return.
  const ImageRect tiny{0, 0, 2, 2};
  pix::AutoDescreenColor(noisy.data.data(), noisy.bytesPerLine, 40, 30, w, 0, 0, &tiny, false);
  // A null address or an area outside the picture: zero rectangles.
  const ImageRect outside{50, 40, 60, 50};
  const ImageRect r = pix::AutoDescreenColor(noisy.data.data(), noisy.bytesPerLine, 40, 30, w, 2, 2, &outside, false);
  EXPECT_TRUE(Same(r, ImageRect{0, 0, 0, 0}));
  EXPECT_TRUE(Same(w[1], ImageRect{0, 0, 0, 0}));
  EXPECT_TRUE(Same(pix::AutoDescreenColor(nullptr, 120, 40, 30, w, 2, 2, nullptr, false), ImageRect{0, 0, 0, 0}));
  EXPECT_TRUE(Same(pix::AutoDescreenColor(noisy.data.data(), 120, 40, 30, nullptr, 2, 2, nullptr, false),
                   ImageRect{0, 0, 0, 0}));
}

}  // namespace
