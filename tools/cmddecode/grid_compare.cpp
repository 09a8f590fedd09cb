// The coarse-grid comparison of a decoded page with its picture.
#include "tools/cmddecode/grid_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cmddec {
namespace {

// Scores how well decoded dots reproduce a picture by reducing both to the same coarse grid of
// cells. CompareWithPicture builds one Grid of picture darkness and one of ink from the same
// width, height and cell size, so an index means the same cell in both; Correlation and the sorted
// tenths depend on that. FitIntoArea yields the placement that maps page pixels back to picture
// pixels, and the figures end up in a GridCheck, which Summary prints.
struct Grid {
  int cols, rows;
  std::vector<double> v;
  Grid(int c, int r) : cols(c), rows(r), v(static_cast<std::size_t>(c) * r, 0.0) {}
  double& at(int cx, int cy) { return v[static_cast<std::size_t>(cy) * cols + cx]; }
};

// Darkness 0 (white) .. 1 (black) of each cell; outside the picture the
// paper stays white.
Grid PictureDarkness(const PictureRows& picture, const PictureOnPage& place, int width, int height, int cell) {
  // Rounding up keeps a partial cell at the right and bottom edges: width 130 with cell 64 gives
  // 193 / 64 = 3 columns, the last one 2 pixels wide.
  Grid g((width + cell - 1) / cell, (height + cell - 1) / cell);
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(std::max(place.width, 1)));
  int loaded = -1;
  for (int y = std::max(place.y, 0); y < std::min(place.y + place.h, height); ++y) {
    // Scales the page row back to a picture row, rounding down, so py stays below place.height:
    // with 100 picture rows over 250 page rows, offset 249 gives 99. The product is taken in long
    // long because it can exceed an int.
    const int py = static_cast<int>(static_cast<long long>(y - place.y) * place.height / place.h);
    // An enlarged picture maps several page rows to one picture row, so a row is fetched only when
    // py changes; rgb holds the row named by loaded.
    if (py != loaded) picture(loaded = py, rgb.data());
    for (int x = std::max(place.x, 0); x < std::min(place.x + place.w, width); ++x) {
      const int px = static_cast<int>(static_cast<long long>(x - place.x) * place.width / place.w);
      const std::uint8_t* p = &rgb[3 * static_cast<std::size_t>(px)];
      // The three weights add up to 1, so pure white adds no darkness and pure black adds exactly
      // 1.
      const double lum = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
      g.at(x / cell, y / cell) += 1.0 - lum;
    }
  }
  for (int cy = 0; cy < g.rows; ++cy)
    for (int cx = 0; cx < g.cols; ++cx) {
      // Edge cells are divided by the pixels they really cover, not by cell * cell, or they would
      // look too light beside full ones.
      const int w = std::min(cell, width - cx * cell), h = std::min(cell, height - cy * cell);
      g.at(cx, cy) /= static_cast<double>(w) * h;
    }
  return g;
}

// Ink of each cell: dots fired over dot positions, summed over the inks
// (black counted three times: it stands for all three colours).
Grid InkCoverage(const Page& page, const PrintMode& mode, int width, int height, int cell) {
  const int f = DotsPerPixel(mode);
  const int lpr = LinesPerRow(mode);
  Grid g((width + cell - 1) / cell, (height + cell - 1) / cell);
  const std::vector<std::string> inks = InkNames(mode.planes);
  // Planes and ink names are paired by index, stopping at the shorter list.
  for (std::size_t p = 0; p < page.planes.size() && p < inks.size(); ++p) {
    const double weight = inks[p] == "K" ? 3.0 : 1.0;
    const DotPlane& plane = page.planes[p];
    for (int line = 1; line < plane.line_count(); ++line) {
      const std::uint8_t* row = plane.Row(line);
      const int y = (line - 1) / lpr;
      if (!row || y >= height) continue;
      for (int b = 0; b < plane.line_bytes(); ++b) {
        if (!row[b]) continue;
        for (int bit = 0; bit < 8; ++bit) {
          if (!(row[b] & (0x80 >> bit))) continue;
          // Bit 7 is the leftmost dot of a byte, and f neighbouring dots share one page pixel.
          const int x = (b * 8 + bit) / f;
          if (x < width) g.at(x / cell, y / cell) += weight;
        }
      }
    }
  }
  for (int cy = 0; cy < g.rows; ++cy)
    for (int cx = 0; cx < g.cols; ++cx) {
      const int w = std::min(cell, width - cx * cell), h = std::min(cell, height - cy * cell);
      // Each pixel has f * lpr dot positions, and the 3 stands for three colours: one colour fired
      // everywhere gives 1/3, black everywhere gives 1.0. Colour and black together can exceed 1.
      g.at(cx, cy) /= static_cast<double>(w) * h * f * lpr * 3.0;
    }
  return g;
}

// Pearson correlation over the cells, in one pass for the means and one for the sums. Both grids
// must have the same number of cells, since b is indexed by the size of a.
double Correlation(const Grid& a, const Grid& b) {
  const std::size_t n = a.v.size();
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ma += a.v[i];
    mb += b.v[i];
  }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sab += (a.v[i] - ma) * (b.v[i] - mb);
    saa += (a.v[i] - ma) * (a.v[i] - ma);
    sbb += (b.v[i] - mb) * (b.v[i] - mb);
  }
  // A grid with equal cells throughout has no variance; the result is then 0 instead of a division
  // by zero.
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

}  // namespace

PictureOnPage FitIntoArea(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
  PictureOnPage place;
  place.width = pictureWidth;
  place.height = pictureHeight;
  // An empty picture leaves w and h at 0, which CompareWithPicture answers with a default result.
  if (pictureWidth <= 0 || pictureHeight <= 0) return place;
  place.w = areaWidth;
  place.h = static_cast<int>(static_cast<long long>(areaWidth) * pictureHeight / pictureWidth);
  // Full width is tried first and height limits it only when needed: 2000x4000 into 2400x3000
  // gives h 4800, too tall, so h becomes 3000, w 1500 and x 450.
  if (place.h > areaHeight) {
    place.h = areaHeight;
    place.w = static_cast<int>(static_cast<long long>(areaHeight) * pictureWidth / pictureHeight);
  }
  place.x = (areaWidth - place.w) / 2;
  place.y = (areaHeight - place.h) / 2;
  return place;
}

std::string GridCheck::Summary() const {
  char b[200];
  std::snprintf(b, sizeof b, "%d x %d cells: correlation %.3f, ink of light cells %.3f, of dark cells %.3f, "
                "at most %.3f in white cells: %s", cols, rows, correlation, lightInk, darkInk, maxWhiteInk,
                Passed() ? "passed" : "FAILED");
  return b;
}

GridCheck CompareWithPicture(const Page& page, const PrintMode& mode, int width, int height,
                             const PictureRows& picture, const PictureOnPage& place, int cell) {
  GridCheck r;
  // Guards the divisions by cell, place.w and place.h. The default result has correlation 0, so
  // Passed() is false for it.
  if (width <= 0 || height <= 0 || cell <= 0 || place.w <= 0 || place.h <= 0) return r;
  const Grid dark = PictureDarkness(picture, place, width, height, cell);
  const Grid ink = InkCoverage(page, mode, width, height, cell);
  r.cols = dark.cols;
  r.rows = dark.rows;
  r.correlation = Correlation(dark, ink);
  std::vector<std::size_t> order(dark.v.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted, not the darkness values, so that the ink of the same cells can be looked
  // up afterwards.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dark.v[a] < dark.v[b]; });
  // Grids of fewer than ten cells still use one cell at each end; 25 cells use 2.
  const std::size_t tenth = std::max<std::size_t>(1, order.size() / 10);
  for (std::size_t i = 0; i < tenth; ++i) {
    r.lightInk += ink.v[order[i]] / tenth;
    r.darkInk += ink.v[order[order.size() - 1 - i]] / tenth;
  }
  // A mean darkness below 0.01 counts as white. Cells wholly outside the picture have darkness 0,
  // so stray ink in the margins counts here too.
  for (std::size_t i = 0; i < dark.v.size(); ++i)
    if (dark.v[i] < 0.01) r.maxWhiteInk = std::max(r.maxWhiteInk, ink.v[i]);
  return r;
}

}  // namespace cmddec
