// The region finder: edge map from the working image, cleaning of short
// rows and columns, tracing of connected edges with gap bridging, and the
// acceptance, nesting, boxes and kind of each component.
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/region/region_classifier.h"
#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/core/region/region_internal.h"
#include "scanner/imaging/core/region/tilted_box.h"

namespace pix {
namespace {

// Finds connected groups of edge pixels in the working image and pushes their boxes in front of
// the output list. FindRegions gives each inner pixel its direction bits, removes short edge
// spans, then scans from the bottom right and lets Tracer follow the remaining edges into
// components. Those that pass the size and density limits and are not nested go to AddComponent
// for their boxes and kind. Tracing uses up the edge map, zeroing pixels as they are queued, while
// the label map holds just the latest component.
enum : std::uint8_t { kHorz = 1, kVert = 2, kDiag = 4, kAnti = 8 };

struct Limits {
  std::int64_t count, w, h, area;
};

Limits LimitsOf(const WorkingData& wd, std::uint8_t flags) {
  const float p = wd.ppmm, p2 = p * p;
  // At 75 dpi p is about 2.953 and p2 about 8.719, so the limits are 2179 pixels, 44 x 44 and area
  // 3487. Looking for a single region lowers them to 217, 14 x 14 and 217.
  Limits l{Cut(250.0 * p2), Cut(15.0 * p), Cut(15.0 * p), Cut(400.0 * p2)};
  if (wd.film()) {
    l = Limits{l.count / 10, Cut(20.0 * p), Cut(20.0 * p), Cut(600.0 * p2)};
  } else if (!(flags & pixrec::ADF_SEVERAL)) {
    l = Limits{l.count / 10, l.w / 3, l.h / 3, l.area / 16};
  }
  return l;
}

// The four direction bits of one pixel, channel by channel.
std::uint8_t EdgeBits(const WorkingData& wd, const std::uint8_t* edges, std::int32_t x, std::int32_t y,
                      const std::uint32_t thr[256]) {
  const std::size_t rb = wd.rowBytes(), cw = static_cast<std::size_t>(wd.cw);
  const std::size_t at = static_cast<std::size_t>(y) * cw + static_cast<std::size_t>(x);
  // Indexed by bit: left for horizontal, above for vertical, upper left and upper right for the
  // diagonals. These four are already decided when the map is filled row by row, top down; x and y
  // must be inner pixels.
  const std::uint8_t prev[4] = {edges[at - 1], edges[at - cw], edges[at - cw - 1], edges[at - cw + 1]};
  std::uint8_t bits = 0;
  for (int c = 0; c < 3 && bits != 15; ++c) {
    const std::uint8_t* m = wd.image.get() + static_cast<std::size_t>(y) * rb + 3 * static_cast<std::size_t>(x) + c;
    auto p = [&](int dy, int dx) {
      return static_cast<std::int64_t>(m[static_cast<std::ptrdiff_t>(dy) * static_cast<std::ptrdiff_t>(rb) + 3 * dx]);
    };
    // The weights sum to 16, so the shift gives a mean of 0 to 255 that can index thr.
    const std::int64_t level = (p(-1, -1) + 2 * p(-1, 0) + p(-1, 1) + 2 * p(0, -1) + 4 * p(0, 0) + 2 * p(0, 1) +
                                p(1, -1) + 2 * p(1, 0) + p(1, 1)) >>
                               4;
    // A flat neighbourhood has no difference, gradient or line of any kind.
    const std::int64_t c0 = p(0, 0);
    if (p(-1, -1) == c0 && p(-1, 0) == c0 && p(-1, 1) == c0 && p(0, -1) == c0 && p(0, 1) == c0 && p(1, -1) == c0 &&
        p(1, 0) == c0 && p(1, 1) == c0)
      continue;
    const std::int64_t t0 = thr[level];
    // The single difference first; the gradient pair only when it fails.
    auto test = [&](int b, std::int64_t d, auto gradient) {
      const std::uint8_t bit = static_cast<std::uint8_t>(1u << b);
      if (bits & bit) return;
      // An edge that continues from the matching neighbour needs only nine tenths, 900 for 1000.
      // Thresholds are compared with squares.
      const std::int64_t t = (prev[b] & bit) ? t0 * 9 / 10 : t0;
      if (d * d > t) {
        bits |= bit;
        return;
      }
      std::int64_t g, l;
      // The pair can react where the single difference does not. With a threshold of 1000, even
      // rows of 100, 100 and 130 give d = 30, whose square 900 fails; g = 120 and l = -90 give
      // 22500, which passes.
      gradient(&g, &l);
      if (g * g + l * l > t) bits |= bit;
    };
    test(0, p(1, 0) - p(-1, 0), [&](std::int64_t* g, std::int64_t* l) {
      const std::int64_t top = p(-1, -1) + p(-1, 0) + p(-1, 1), bot = p(1, -1) + p(1, 0) + p(1, 1);
      *g = (p(1, -1) + 2 * p(1, 0) + p(1, 1)) - (p(-1, -1) + 2 * p(-1, 0) + p(-1, 1));
      *l = 2 * (p(0, -1) + p(0, 0) + p(0, 1)) - top - bot;
    });
    test(1, p(0, 1) - p(0, -1), [&](std::int64_t* g, std::int64_t* l) {
      const std::int64_t left = p(-1, -1) + p(0, -1) + p(1, -1), right = p(-1, 1) + p(0, 1) + p(1, 1);
      *g = (p(-1, 1) + 2 * p(0, 1) + p(1, 1)) - (p(-1, -1) + 2 * p(0, -1) + p(1, -1));
      *l = 2 * (p(-1, 0) + p(0, 0) + p(1, 0)) - left - right;
    });
    auto all = [&] {
      return p(-1, -1) + p(-1, 0) + p(-1, 1) + p(0, -1) + p(0, 0) + p(0, 1) + p(1, -1) + p(1, 0) + p(1, 1);
    };
    // Tests 2 and 3 work across a diagonal: l sets twice the three pixels on it against the other
    // six, which gives 0 in a flat area.
    test(2, p(1, -1) - p(-1, 1), [&](std::int64_t* g, std::int64_t* l) {
      const std::int64_t diag = p(-1, -1) + p(0, 0) + p(1, 1);
      *g = (p(0, -1) + 2 * p(1, -1) + p(1, 0)) - (p(-1, 0) + 2 * p(-1, 1) + p(0, 1));
      *l = 2 * diag - (all() - diag);
    });
    test(3, p(-1, -1) - p(1, 1), [&](std::int64_t* g, std::int64_t* l) {
      const std::int64_t anti = p(-1, 1) + p(0, 0) + p(1, -1);
      *g = (p(0, 1) + 2 * p(1, 1) + p(1, 0)) - (p(0, -1) + 2 * p(-1, -1) + p(-1, 0));
      *l = 2 * anti - (all() - anti);
    });
  }
  return bits;
}

void BuildEdgeMap(const WorkingData& wd, std::uint8_t edgeBase, std::uint8_t* edges) {
  std::uint32_t thr[256];
  EdgeThresholds(edgeBase, wd.film(), wd.positive, thr);
  // The order matters, since EdgeBits reads the bits just written above and to the left. The
  // outermost pixels are not written here but are read as neighbours, so edges must arrive zeroed.
  for (std::int32_t y = 1; y < wd.ch - 1; ++y)
    for (std::int32_t x = 1; x < wd.cw - 1; ++x)
      edges[static_cast<std::size_t>(y) * static_cast<std::size_t>(wd.cw) + static_cast<std::size_t>(x)] =
          EdgeBits(wd, edges, x, y, thr);
}

// Rows and columns whose edges span less than `j` pixels carry no region.
void CleanEdgeMap(const WorkingData& wd, std::int64_t j, std::uint8_t* edges) {
  const std::size_t cw = static_cast<std::size_t>(wd.cw);
  for (std::int32_t y = 1; y < wd.ch - 1; ++y) {
    std::uint8_t* row = edges + static_cast<std::size_t>(y) * cw;
    std::int32_t lo = -1, hi = -1;
    for (std::int32_t x = 1; x < wd.cw - 1; ++x)
      if (row[x] & (kHorz | kDiag | kAnti)) hi = x, lo = lo < 0 ? x : lo;
    // j is a tenth of the width limit, so 4 for a limit of 44: edges at columns 10 and 13 span 3
    // and the row is cleared whole. kVert does not count towards the span, so a row holding
    // nothing else is cleared too.
    if (lo < 0 || hi - lo < j) std::fill(row, row + cw, std::uint8_t{0});
  }
  for (std::int32_t x = 1; x < wd.cw - 1; ++x) {
    std::int32_t lo = -1, hi = -1;
    for (std::int32_t y = 1; y < wd.ch - 1; ++y)
      if (edges[static_cast<std::size_t>(y) * cw + static_cast<std::size_t>(x)] & (kVert | kDiag | kAnti))
        hi = y, lo = lo < 0 ? y : lo;
    if (lo >= 0 && hi - lo < j)
      for (std::int32_t y = lo; y <= hi; ++y) edges[static_cast<std::size_t>(y) * cw + static_cast<std::size_t>(x)] = 0;
  }
}

// Collects one component at a time. After Trace, box, count and labels describe it until the next
// Start, and AddComponent relies on that.
struct Tracer {
  WorkingData& wd;
  std::uint8_t* edges;
  std::uint8_t* labels;
  HeapArray<std::int32_t> rowMin, rowMax;  // labelled span per row
  PixelQueue queue;
  ImageRect box{};
  ImageRect cleared{0, 0, -1, -1};  // labels to clear before the next component
  std::int64_t count = 0;
  std::int32_t rescanFrom = 0;

  std::size_t At(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(wd.cw) + static_cast<std::size_t>(x);
  }
  bool Reserve() {
    const auto n = static_cast<std::uint64_t>(wd.cw) * static_cast<std::uint64_t>(wd.ch);
    // A pixel's edge bits are zeroed when it is queued, so it enters at most once and one node per
    // pixel is enough.
    return queue.Reserve(n) && rowMin.Allocate(static_cast<std::uint64_t>(wd.ch)) &&
           rowMax.Allocate(static_cast<std::uint64_t>(wd.ch));
  }
  void Start(std::int32_t x, std::int32_t y) {
    for (std::int32_t yy = cleared.top; yy <= cleared.bottom; ++yy) {
      std::fill(labels + At(cleared.left, yy), labels + At(cleared.right, yy) + 1, std::uint8_t{0});
      rowMin[static_cast<std::size_t>(yy)] = INT32_MAX;
      rowMax[static_cast<std::size_t>(yy)] = -1;
    }
    // Drain prepares only rows that enlarge the box, and the box starts at this row, so its span
    // is reset here.
    rowMin[static_cast<std::size_t>(y)] = INT32_MAX;
    rowMax[static_cast<std::size_t>(y)] = -1;
    box = ImageRect{x, y, x, y};
    count = 0;
    rescanFrom = y;
    edges[At(x, y)] = 0;
    queue.Push(x, y);
  }
  void Drain() {
    // Each step is dx, dy and the bit the neighbour must carry to be joined: pixels left and right
    // need kHorz, those above and below kVert.
    static const int kSteps[8][3] = {{0, -1, kVert}, {-1, -1, kDiag}, {-1, 0, kHorz}, {-1, 1, kAnti},
                                     {0, 1, kVert},  {1, 1, kDiag},   {1, 0, kHorz},  {1, -1, kAnti}};
    while (!queue.Empty()) {
      const QueueNode n = queue.Pop();
      ++count;
      labels[At(n.x, n.y)] = 1;
      // Rows new to the box get an empty span before the box grows; afterwards they could not be
      // told from rows that already hold one.
      if (n.y < box.top || n.y > box.bottom) {
        for (std::int32_t yy = std::min(n.y, box.top); yy <= std::max(n.y, box.bottom); ++yy)
          if (yy < box.top || yy > box.bottom)
            rowMin[static_cast<std::size_t>(yy)] = INT32_MAX, rowMax[static_cast<std::size_t>(yy)] = -1;
      }
      box.left = std::min(box.left, n.x), box.right = std::max(box.right, n.x);
      box.top = std::min(box.top, n.y), box.bottom = std::max(box.bottom, n.y);
      std::int32_t& lo = rowMin[static_cast<std::size_t>(n.y)];
      std::int32_t& hi = rowMax[static_cast<std::size_t>(n.y)];
      // A wider span may enclose edge pixels that Bridge passed over, so the rescan moves back up
      // to this row if it had gone further.
      if (n.x < lo || n.x > hi) lo = std::min(lo, n.x), hi = std::max(hi, n.x), rescanFrom = std::min(rescanFrom, n.y);
      for (const auto& s : kSteps) {
        const std::int32_t x = n.x + s[0], y = n.y + s[1];
        if (x < 0 || y < 0 || x >= wd.cw || y >= wd.ch) continue;
        std::uint8_t& e = edges[At(x, y)];
        if (e & s[2]) {
          e = 0;
          queue.Push(x, y);
        }
      }
    }
  }
  // Bridges the next gap: the first unlabelled pure horizontal edge pixel
  // inside a row's labelled span, from the top of the box.
  bool Bridge() {
    // Rows above rescanFrom hold no candidate within their present spans. In a span of 20 to 80,
    // an unlabelled pixel at 50 restarts Drain if its value is exactly kHorz, but not if it
    // carries another bit as well.
    for (std::int32_t y = std::max(rescanFrom, box.top); y <= box.bottom; ++y) {
      const std::int32_t lo = rowMin[static_cast<std::size_t>(y)], hi = rowMax[static_cast<std::size_t>(y)];
      for (std::int32_t x = lo; x <= hi; ++x)
        if (edges[At(x, y)] == kHorz && !labels[At(x, y)]) {
          edges[At(x, y)] = 0;
          queue.Push(x, y);
          rescanFrom = y;
          return true;
        }
    }
    return false;
  }
  void Trace(std::int32_t x, std::int32_t y) {
    Start(x, y);
    do Drain();
    while (Bridge());
    cleared = box;
  }
};

bool Inside(const ImageRect& a, const ImageRect& b, std::int32_t grow) {
  return a.left >= b.left - grow && a.right <= b.right + grow && a.top >= b.top - grow && a.bottom <= b.bottom + grow;
}

// Step 9: whether a list element already covers the component; drops the
// elements it covers itself.
bool Nested(const WorkingData& wd, RegionList* out, const ImageRect& box) {
  // All elements are checked before one is removed, so a nested component leaves the list as it
  // was. On film an element's centre must lie strictly inside the new box; otherwise the new box
  // must fit in the element grown by 5 pixels.
  for (RegionElement* e = out->head(); e != nullptr; e = e->next) {
    const ImageRect r = RegionBox(*e);
    if (wd.film()) {
      const std::int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      if (cx > box.left && cx < box.right && cy > box.top && cy < box.bottom) return true;
    } else if (Inside(box, r, 5)) {
      return true;
    }
  }
  RegionElement* prev = nullptr;
  for (RegionElement* e = out->head(); e != nullptr;) {
    // The tolerance is one pixel a side: with box.left 10, an element's left of 9 is covered and 8
    // is not.
    if (e->regionLeft > box.left - 2 && e->regionRight < box.right + 2 && e->regionTop > box.top - 2 &&
        e->regionBottom < box.bottom + 2) {
      out->EraseAfter(prev);
      // EraseAfter has freed e, so the walk goes on from prev, which stays where it is.
      e = prev == nullptr ? out->head() : prev->next;
    } else {
      prev = e;
      e = e->next;
    }
  }
  return false;
}

struct Modes {
  bool deskew, search, classify;
};

// Steps 10 to 13 for one accepted component.
bool AddComponent(Tracer& t, const Limits& lim, const Modes& m, RegionList* out) {
  WorkingData& wd = t.wd;
  const ImageRect traced = t.box;
  ImageRect region = traced, scan{};
  double tilt = 0.0;
  bool tilted = false;
  if (m.deskew) {
    ImageRect est{};
    tilt = EstimateTiltedBox(pixrec::ImageView{t.labels, wd.cw, wd.cw, wd.ch}, &est, &traced);
    // An estimate without width or a tilt under 2^-23 degrees counts as untilted. When tilted,
    // region stays the traced box and scan becomes the estimated rectangle, one pixel smaller on
    // each side.
    if (est.right - est.left > 0 && std::abs(tilt) >= 1.0 / 8388608.0) {
      tilted = true;
      scan = ImageRect{est.left + 1, est.top + 1, est.right - 1, est.bottom - 1};
    }
  }
  if (!tilted) {
    tilt = 0.0;
    scan = ImageRect{traced.left + 1, traced.top + 1, traced.right - 1, traced.bottom - 1};
    // EdgeBits is not run on the outermost pixels, so a box reaching column 1 or cw - 2 is taken
    // to the border. With cw 100, right 98 becomes 99 while right 97 becomes 96.
    if (traced.left == 1) scan.left = 0;
    if (traced.top == 1) scan.top = 0;
    if (traced.right == wd.cw - 2) scan.right = wd.cw - 1;
    if (traced.bottom == wd.ch - 2) scan.bottom = wd.ch - 1;
    region = scan;
  }
  // Returning true drops the component without stopping the search; false stands for lack of
  // memory.
  if (!(scan.right - scan.left > lim.w && scan.bottom - scan.top > lim.h)) return true;
  std::uint8_t kind = pixrec::ADK_COLOR;
  if (m.classify || wd.film() || m.deskew) {
    for (std::int32_t y = std::max(region.top, 0); y <= std::min(region.bottom, wd.ch - 1); ++y) {
      std::int32_t first = region.right + 1, last = region.right;
      for (std::int32_t x = std::max(region.left, 0); x <= std::min(region.right, wd.cw - 1); ++x)
        if (t.labels[t.At(x, y)]) last = x, first = std::min(first, x);
      wd.first[static_cast<std::size_t>(y)] = first;
      wd.last[static_cast<std::size_t>(y)] = last;
      // Clearing the edges between the extents keeps content inside the region from being traced
      // later as a component of its own.
      if ((m.deskew || wd.film()) && first <= last)
        std::fill(t.edges + t.At(first, y), t.edges + t.At(last, y) + 1, std::uint8_t{0});
    }
    if (m.classify) {
      const int k = ClassifyRegion(wd.image.get(), wd.rowBytes(), wd.cw, wd.ch, region, wd.first.get(), wd.last.get(),
                                   wd.negative);
      if (k < 0) return false;
      kind = static_cast<std::uint8_t>(k);
    }
  }
  return out->Push(region, scan, static_cast<float>(tilt), kind);
}

bool ClassifyOnly(WorkingData& wd, RegionList* out) {
  // Without a search, the rectangle less its one-pixel border is the region, and each row is read
  // from 1 to cw - 2.
  const ImageRect r{1, 1, wd.cw - 2, wd.ch - 2};
  for (std::int32_t y = 0; y < wd.ch; ++y)
    wd.first[static_cast<std::size_t>(y)] = 1, wd.last[static_cast<std::size_t>(y)] = wd.cw - 2;
  const int k =
      ClassifyRegion(wd.image.get(), wd.rowBytes(), wd.cw, wd.ch, r, wd.first.get(), wd.last.get(), wd.negative);
  return k >= 0 && out->Push(r, r, 0.0f, static_cast<std::uint8_t>(k));
}

}  // namespace

bool FindRegions(WorkingData& wd, std::uint8_t flags, std::uint8_t edgeBase, RegionList* out) {
  const float p = wd.ppmm;
  const std::int64_t minW = Cut(15.0 * p);
  // Too small a rectangle is no error: the list just stays empty. The test for 3 guarantees an
  // inner pixel with a full 3 x 3 neighbourhood even where minW comes out as 0.
  if (wd.cw < minW || wd.ch < minW || wd.cw < 3 || wd.ch < 3) return true;
  const Limits lim = LimitsOf(wd, flags);
  const Modes m{!wd.film() && (flags & pixrec::ADF_DESKEW) != 0,
                (!wd.film() && (flags & pixrec::ADF_DESKEW) != 0) || (flags & pixrec::ADF_FIND) != 0,
                (flags & pixrec::ADF_CLASSIFY) != 0};
  if (m.classify && !m.search) return ClassifyOnly(wd, out);

  const auto n = static_cast<std::uint64_t>(wd.cw) * static_cast<std::uint64_t>(wd.ch);
  HeapArray<std::uint8_t> edges, labels;
  if (!edges.Allocate(n) || !labels.Allocate(n)) return false;
  BuildEdgeMap(wd, edgeBase, edges.get());
  CleanEdgeMap(wd, lim.w / 10, edges.get());
  // The initialisers follow the order of Tracer's fields, so reordering those changes what each
  // value sets.
  Tracer t{wd, edges.get(), labels.get(), {}, {}, {}, {}, {0, 0, -1, -1}, 0, 0};
  if (!t.Reserve()) return false;
  for (std::int32_t y = wd.ch - 2; y >= 1; --y)
    for (std::int32_t x = wd.cw - 2; x >= 1; --x) {
      if (edges[t.At(x, y)] == 0) continue;
      t.Trace(x, y);
      const std::int64_t bw = std::int64_t{t.box.right} - t.box.left + 1,
                         bh = std::int64_t{t.box.bottom} - t.box.top + 1;
      // A 100 x 60 box needs 480 pixels, three times the sum of its sides; on film it needs 375, a
      // sixteenth of its area.
      const bool dense = wd.film() ? t.count * 16 >= bw * bh : t.count >= 3 * (bw + bh);
      if (!(t.count > lim.count && bw > lim.w && bh > lim.h && bw * bh > lim.area && dense)) continue;
      if (Nested(wd, out, t.box)) continue;
      if (!AddComponent(t, lim, m, out)) return false;
    }
  return true;
}

}  // namespace pix
