// The window search of the earlier descreen choice: a gray copy, its edge
// map and |Laplacian| map, then 14 x 14 windows scored from running column
// sums instead of 196 terms each.
#include <algorithm>
#include <cstdlib>

#include "scanner/imaging-earlier/core/early_screen.h"
#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/crop/auto_crop_front.h"

namespace pixcore {
namespace {

// Finds the 14 x 14 window with the highest sum of |Laplacian| among those without an edge pixel,
// and puts the corner of a 128 x 128 block there. The region becomes gray by a plain mean, then a
// 0/1 edge map and a |Laplacian| map. The search goes down row by row: the entering row is added
// to per-column sums and the leaving one taken off, and an index over those sums makes a window
// cost a few lookups. Rows must be visited in order, as the sums carry over.
constexpr int kEdgeLimit = 150;
constexpr std::int32_t kWindow = 14;
constexpr std::uint32_t kEnough = 15000;

struct Maps {
  std::int32_t w = 0, h = 0;
  pix::HeapArray<std::uint8_t> edge;  // 1 where an edge, interior only
  pix::HeapArray<std::uint16_t> lap;  // |8 x pixel - its eight neighbours|
};

// Border pixels lack a full ring of neighbours and are not written in either map. Search stays
// within columns 1 to w - 3 and rows 1 to h - 3, so it does not read them.
bool BuildMaps(const pixrec::ImageView& p, const pix::crop::Frame& f, Maps* m) {
  const std::uint64_t n = static_cast<std::uint64_t>(f.w) * static_cast<std::uint64_t>(f.h);
  pix::HeapArray<std::uint8_t> gray;
  if (!gray.Allocate(n) || !m->edge.Allocate(n) || !m->lap.Allocate(n)) return false;
  m->w = f.w, m->h = f.h;
  for (std::int32_t y = 0; y < f.h; ++y) {
    const std::uint8_t* in = p.Row(f.top + y) + 3ull * f.left;
    std::uint8_t* out = &gray[static_cast<std::size_t>(y) * f.w];
    for (std::int32_t x = 0; x < f.w; ++x, in += 3) out[x] = static_cast<std::uint8_t>((in[0] + in[1] + in[2]) / 3);
  }
  for (std::int32_t y = 1; y + 1 < f.h; ++y) {
    const std::uint8_t* up = &gray[static_cast<std::size_t>(y - 1) * f.w];
    const std::uint8_t* mid = up + f.w;
    const std::uint8_t* dn = mid + f.w;
    std::uint8_t* edge = &m->edge[static_cast<std::size_t>(y) * f.w];
    std::uint16_t* lap = &m->lap[static_cast<std::size_t>(y) * f.w];
    for (std::int32_t x = 1; x + 1 < f.w; ++x) {
      const int ul = up[x - 1], uc = up[x], ur = up[x + 1], ml = mid[x - 1], mc = mid[x], mr = mid[x + 1];
      const int dl = dn[x - 1], dc = dn[x], dr = dn[x + 1];
      // Opposite triples of neighbours are compared: left with right, top with bottom, and across
      // both diagonals. The limit itself is no edge: triples 50 apart per pixel give 150 and pass,
      // 51 apart give 153 and mark one.
      edge[x] = std::abs(ul + ml + dl - ur - mr - dr) > kEdgeLimit || std::abs(ul + uc + ur - dl - dc - dr) > kEdgeLimit ||
                        std::abs(ul + uc + ml - mr - dc - dr) > kEdgeLimit ||
                        std::abs(uc + ur + mr - ml - dl - dc) > kEdgeLimit
                    ? 1
                    : 0;
      // At most 8 x 255 = 2040, so 16 bits hold it.
      lap[x] = static_cast<std::uint16_t>(std::abs(8 * mc - (ul + uc + ur + ml + mr + dl + dc + dr)));
    }
  }
  return true;
}

// Running sums over the window's 14 rows, per column.
struct Columns {
  pix::HeapArray<std::uint32_t> edges, lap, prefix;
  pix::HeapArray<std::int32_t> lastEdge;  // rightmost edge column at or left of x, or -1
  bool Allocate(std::int32_t w) {
    return edges.Allocate(static_cast<std::uint64_t>(w)) && lap.Allocate(static_cast<std::uint64_t>(w)) &&
           prefix.Allocate(static_cast<std::uint64_t>(w) + 1) && lastEdge.Allocate(static_cast<std::uint64_t>(w));
  }
  // Row `in` joins the window's rows and row `out` (when not -1) leaves.
  void Slide(const Maps& m, std::int32_t in, std::int32_t out, std::int32_t lastColumn) {
    const std::uint8_t* e = &m.edge[static_cast<std::size_t>(in) * m.w];
    const std::uint16_t* l = &m.lap[static_cast<std::size_t>(in) * m.w];
    // Sums are added to without being cleared, so they must start at zero, and a row may leave
    // only after it has joined.
    for (std::int32_t x = 1; x <= lastColumn; ++x) edges[x] += e[x], lap[x] += l[x];
    if (out < 0) return;
    e = &m.edge[static_cast<std::size_t>(out) * m.w];
    l = &m.lap[static_cast<std::size_t>(out) * m.w];
    for (std::int32_t x = 1; x <= lastColumn; ++x) edges[x] -= e[x], lap[x] -= l[x];
  }
  void Index(std::int32_t lastColumn) {
    lastEdge[0] = -1;
    prefix[1] = 0;
    for (std::int32_t x = 1; x <= lastColumn; ++x) {
      lastEdge[x] = edges[x] != 0 ? x : lastEdge[x - 1];
      // prefix[x + 1] covers columns 1 to x, so columns x to x + 13 are prefix[x + 14] -
      // prefix[x]. Unsigned wrap-around cancels in that difference.
      prefix[x + 1] = prefix[x] + lap[x];
    }
  }
};

// False only when memory is refused.
bool Search(const Maps& m, DescreenBlock* out) {
  // A region 17 wide has one start column, 1. Anything narrower or lower leaves the result
  // unscored, which is not a failure.
  const std::int32_t lastX = m.w - 16, lastY = m.h - 16, lastColumn = lastX + kWindow - 1;
  if (lastX < 1 || lastY < 1) return true;
  Columns c;
  if (!c.Allocate(m.w)) return false;
  // Loads rows 1 to 13. The main loop then completes the window with row 14 at y = 1, and at y = 2
  // adds row 15 and drops row 1.
  for (std::int32_t y = 1; y < kWindow; ++y) c.Slide(m, y, -1, lastColumn);
  for (std::int32_t y = 1; y <= lastY; ++y) {
    c.Slide(m, y + kWindow - 1, y > 1 ? y - 1 : -1, lastColumn);
    c.Index(lastColumn);
    for (std::int32_t x = 1; x <= lastX;) {
      const std::int32_t edge = c.lastEdge[x + kWindow - 1];
      if (edge >= x) {
        // Windows starting at or before this edge still contain it. With x = 5 and the rightmost
        // edge at 9, the next candidate is 10.
        x = edge + 1;
        continue;
      }
      const std::uint32_t score = c.prefix[x + kWindow] - c.prefix[x];
      // The strict comparison keeps the first of equal windows, in row then column order.
      if (score > out->score) out->score = score, out->column = x, out->row = y, out->scored = true;
      // Above 15000, a mean of about 76.5 per pixel, the search settles for this window even if a
      // later one would score higher.
      if (score > kEnough) return true;
      ++x;
    }
  }
  return true;
}

}  // namespace

DescreenBlock EarlyAutoDescreenColor(const pixrec::ImageView& p, const ImageRect* area) {
  DescreenBlock out;
  const pixrec::ImageView picture{p.data, std::min<std::int64_t>(p.bytesPerLine, INT32_MAX),
                                  std::min<std::int64_t>(p.width, INT32_MAX / 3),
                                  std::min<std::int64_t>(p.height, INT32_MAX), false};
  const pix::crop::Frame f = pix::crop::TakeFrame(picture, area, nullptr, false);
  if (!f.ok) return out;
  Maps maps;
  if (!BuildMaps(p, f, &maps) || !Search(maps, &out)) return DescreenBlock{};
  const std::int32_t block = static_cast<std::int32_t>(screen::kBlock);
  // Without a score, a region 300 wide starts its block at column 172, and one 100 wide at 0.
  const std::int32_t column = out.scored ? out.column : std::max(0, f.w - block);
  const std::int32_t row = out.scored ? out.row : std::max(0, f.h - block);
  out.block.left = f.left + column;
  out.block.top = f.top + row;
  // A scored block is cut to the image; the fallback stays in the region.
  out.block.right = static_cast<std::int32_t>(
      std::min<std::int64_t>(out.block.left + block, out.scored ? picture.width : f.left + f.w));
  out.block.bottom = static_cast<std::int32_t>(
      std::min<std::int64_t>(out.block.top + block, out.scored ? picture.height : f.top + f.h));
  return out;
}

}  // namespace pixcore
