// The automatic crops' front end: area, luminance map, edge map, busy runs,
// contacts, corners and the outline traces of the side fits.
#include "scanner/imaging/core/crop/auto_crop_front.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "scanner/imaging/core/crop/crop_internal.h"

namespace pix::crop {
namespace {

// Rows and columns cleared at the map's borders: the textured margin of a
// preview would otherwise count as busy.
struct Margins {
  std::int32_t rows, cols, rowsAllBelow;  // every row cleared when h <= rowsAllBelow
};
// Clearing 6 rows at each end leaves nothing of a map 12 or fewer rows high, hence the last value.
// The final return serves a value outside the enum.
Margins MarginsOf(Form form) {
  switch (form) {
    case Form::kPlain: return {6, 5, 12};
    case Form::kEx: return {6, 6, 12};
    case Form::kPro: return {3, 3, 6};
  }
  return {6, 5, 12};
}

// Compared with differences of luminance cells, each 0 to 765. Across a straight step the plain
// form adds three differences, so a step of 67 (201) marks an edge and 66 (198) does not; the
// Sobel weights add up to 4, so there 51 (204) is enough.
constexpr int kEdgeLimit = 200;

// One row of the edge map of the plain and Ex forms: four differences of
// sums of three across the 3 x 3 block.
void EdgeRowPlain(const std::uint16_t* up, const std::uint16_t* mid, const std::uint16_t* dn, std::uint8_t* out,
                  std::int32_t x0, std::int32_t x1) {
  // Columns x - 1 and x + 1 are read, so the caller must keep x0 at least 1 and x1 at most w - 1.
  for (std::int32_t x = x0; x < x1; ++x) {
    const int tl = up[x - 1], t = up[x], tr = up[x + 1];
    const int l = mid[x - 1], r = mid[x + 1];
    const int bl = dn[x - 1], b = dn[x], br = dn[x + 1];
    out[x] =
        std::abs((tl + t + tr) - (bl + b + br)) > kEdgeLimit || std::abs((tl + l + bl) - (tr + r + br)) > kEdgeLimit ||
                std::abs((tl + t + l) - (r + b + br)) > kEdgeLimit || std::abs((t + tr + r) - (l + bl + b)) > kEdgeLimit
            ? 1
            : 0;
  }
}

// The Pro form's Sobel differences with weights 1, 2, 1.
void EdgeRowSobel(const std::uint16_t* up, const std::uint16_t* mid, const std::uint16_t* dn, std::uint8_t* out,
                  std::int32_t x0, std::int32_t x1) {
  for (std::int32_t x = x0; x < x1; ++x) {
    const int tl = up[x - 1], t = up[x], tr = up[x + 1];
    const int l = mid[x - 1], r = mid[x + 1];
    const int bl = dn[x - 1], b = dn[x], br = dn[x + 1];
    out[x] = std::abs(tl + 2 * t + tr - bl - 2 * b - br) > kEdgeLimit ||
                     std::abs(tl + 2 * l + bl - tr - 2 * r - br) > kEdgeLimit ||
                     std::abs(2 * tl + t + l - 2 * br - b - r) > kEdgeLimit ||
                     std::abs(2 * tr + t + r - 2 * bl - l - b) > kEdgeLimit
                 ? 1
                 : 0;
  }
}

// Busy means more than 3 edge cells in each of five neighbouring lines, so a lone streak does not
// set the box. Indices i to i + 4 must exist; the bounds FindRuns passes see to it.
bool RunAt(const std::int32_t* counts, std::int32_t i) {
  for (std::int32_t k = 0; k < 5; ++k)
    if (counts[i + k] <= 3) return false;
  return true;
}

// The first index from `from` walking by `step` while the bound holds at
// which a run of five busy counts starts (upward) or ends (downward).
bool SearchUp(const std::int32_t* counts, std::int32_t from, std::int32_t below, std::int32_t* at) {
  for (std::int32_t i = from; i < below; ++i)
    if (RunAt(counts, i)) return *at = i, true;
  return false;
}
bool SearchDown(const std::int32_t* counts, std::int32_t from, std::int32_t above, std::int32_t* at) {
  // j is the run's last line and RunAt wants its first, hence j - 4. Without a run `*at` keeps the
  // caller's default.
  for (std::int32_t j = from; j > above; --j)
    if (RunAt(counts, j - 4)) return *at = j, true;
  return false;
}

}  // namespace

std::int32_t TruncSat(double v, std::int32_t fallback) {
  // Casting NaN or a double outside the int32 range is undefined, so both are caught before the
  // cast. 12.9 gives 12 and -12.9 gives -12.
  if (std::isnan(v)) return fallback;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

Frame TakeFrame(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* limit, bool useLimit) {
  Frame f;
  if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0 || picture.bytesPerLine < 0 ||
      picture.bytesPerLine < 3 * picture.width)
    return f;
  const ImageRect whole{0, 0, static_cast<std::int32_t>(picture.width - 1),
                        static_cast<std::int32_t>(picture.height - 1)};
  ImageRect r = area != nullptr ? *area : whole;
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  // Tested before clamping: columns -10 to -1 would otherwise clamp to 0 to -1, a width of 0.
  // NormalizeRect answers the same case with the whole image, so it cannot stand in here.
  if (r.right < 0 || r.bottom < 0 || r.left > whole.right || r.top > whole.bottom) return f;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, whole.right);
  r.bottom = std::min(r.bottom, whole.bottom);
  if (useLimit) {
    const ImageRect l = limit != nullptr ? *limit : whole;
    // The limit is checked against the clamped area and its corners are not put in order, so a
    // swapped limit fails here.
    if (l.left > r.left || l.top > r.top || l.right < r.right || l.bottom < r.bottom) return f;
    f.leftMargin = r.left - l.left;
    f.topMargin = r.top - l.top;
    f.rightMargin = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{l.right} - r.right, INT32_MAX / 4));
    f.bottomMargin =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{l.bottom} - r.bottom, INT32_MAX / 4));
    f.leftMargin = std::min(f.leftMargin, INT32_MAX / 4);
    f.topMargin = std::min(f.topMargin, INT32_MAX / 4);
  }
  f.left = r.left;
  f.top = r.top;
  f.w = r.right - r.left + 1;
  f.h = r.bottom - r.top + 1;
  f.ok = true;
  return f;
}

void GammaTable(std::uint8_t table[256]) {
  // The constant is 1/255. Truncation makes entry 15 equal to 33 (255 * 0.130 = 33.2); the
  // exponent below 1 spreads dark values apart and packs bright ones.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255.0 * std::pow(i * 0.00392156862745098, 0.72));
}

// Luminance here is the sum of three gamma values, so the order of the colour bytes does not
// matter. `cols` is added up row by row and the borders of `edge` are not written, so both arrays
// must start at zero. FindRuns needs the counts; FindContacts and Trace read `edge`.
bool BuildMaps(const pixrec::ImageView& picture, const Frame& frame, Form form, Maps* maps) {
  const std::int32_t w = frame.w, h = frame.h;
  const auto n = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
  maps->w = w;
  maps->h = h;
  if (!maps->lum.Allocate(n) || !maps->edge.Allocate(n) || !maps->rows.Allocate(h) || !maps->cols.Allocate(w))
    return false;
  std::uint8_t gamma[256];
  GammaTable(gamma);
  // Near-black pixels with a spread of at most 4 share this one value, 3 * 33 = 99, so noise among
  // them makes no edges: (3, 4, 5) gives 99, while (2, 2, 12), with a spread of 10, keeps its own
  // sum.
  const std::uint16_t dark = static_cast<std::uint16_t>(3 * gamma[15]);
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* in = picture.Row(frame.top + y) + 3ull * static_cast<std::uint32_t>(frame.left);
    std::uint16_t* out = &maps->lum[static_cast<std::size_t>(y) * w];
    for (std::int32_t x = 0; x < w; ++x, in += 3) {
      const int a = in[0], b = in[1], c = in[2];
      const auto sum = static_cast<std::uint16_t>(gamma[a] + gamma[b] + gamma[c]);
      // Any byte above 15 rules out a dark pixel before its spread is needed.
      out[x] = (a | b | c) > 15 || std::max({a, b, c}) - std::min({a, b, c}) > 4 ? sum : dark;
    }
  }
  // The gradient test runs only where the border clearing keeps its answer.
  const Margins m = MarginsOf(form);
  if (h > m.rowsAllBelow) {
    // The max and min keep a neighbour on both sides. A plain map 10 columns wide gives x0 = x1 =
    // 5 and stays clear.
    const std::int32_t x0 = std::max(1, m.cols), x1 = std::min(w - 1, w - m.cols);
    for (std::int32_t y = std::max(1, m.rows); y < std::min(h - 1, h - m.rows); ++y) {
      const std::uint16_t* mid = &maps->lum[static_cast<std::size_t>(y) * w];
      std::uint8_t* out = &maps->edge[static_cast<std::size_t>(y) * w];
      if (form == Form::kPro)
        EdgeRowSobel(mid - w, mid, mid + w, out, x0, x1);
      else
        EdgeRowPlain(mid - w, mid, mid + w, out, x0, x1);
    }
  }
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = &maps->edge[static_cast<std::size_t>(y) * w];
    std::int32_t count = 0;
    for (std::int32_t x = 0; x < w; ++x) {
      count += row[x];
      maps->cols[x] += row[x];
    }
    maps->rows[y] = count;
  }
  return true;
}

Runs FindRuns(const Maps& maps, Form form) {
  // Per form: the first index searched from each edge (0 or 1) and how far
  // short of the far end the searches stop.
  struct Reach {
    std::int32_t edge, stop;
  };
  // The stops keep RunAt's five reads inside the map. With h = 100, Ex searches up from 1 to 94
  // and down from 98 to 5, reading rows 1 to 98; Pro reads 0 to 99.
  const Reach reach = form == Form::kPro ? Reach{0, 4} : form == Form::kEx ? Reach{1, 5} : Reach{1, 4};
  const std::int32_t w = maps.w, h = maps.h, e = reach.edge, stop = reach.stop;
  Runs r{e, h - 1 - e, e, w - 1 - e, false, false, false, false};
  r.foundTop = SearchUp(maps.rows.get(), e, h - stop, &r.top);
  r.foundBottom = SearchDown(maps.rows.get(), h - 1 - e, stop - 1, &r.bottom);
  r.foundLeft = SearchUp(maps.cols.get(), e, w - stop, &r.left);
  r.foundRight = SearchDown(maps.cols.get(), w - 1 - e, stop - 1, &r.right);
  return r;
}

// Tests the mean luminance of the fifth line in from each border, so w and h must be at least 5.
// Only the first bright side, in the order top, bottom, left, right, is pushed out to the border.
// The means drop their fraction, so one must reach 151 to pass.
bool BrightBorder(const Maps& maps, Runs* runs) {
  const std::int32_t w = maps.w, h = maps.h;
  auto rowMean = [&](std::int32_t y) {
    std::uint64_t s = 0;
    for (std::int32_t x = 0; x < w; ++x) s += maps.lum[static_cast<std::size_t>(y) * w + x];
    return s / static_cast<std::uint64_t>(w);
  };
  auto colMean = [&](std::int32_t x) {
    std::uint64_t s = 0;
    for (std::int32_t y = 0; y < h; ++y) s += maps.lum[static_cast<std::size_t>(y) * w + x];
    return s / static_cast<std::uint64_t>(h);
  };
  if (rowMean(4) > 150) return runs->top = 0, true;
  if (rowMean(h - 5) > 150) return runs->bottom = h - 1, true;
  if (colMean(4) > 150) return runs->left = 0, true;
  if (colMean(w - 5) > 150) return runs->right = w - 1, true;
  return false;
}

Contacts FindContacts(const Maps& maps, const Runs& b, Form form) {
  const int need = form == Form::kPro ? 2 : 3;
  // Three cells from (x, y) stepping (dx, dy): enough of them set.
  auto stretch = [&](std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    return maps.At(x, y) + maps.At(x + dx, y + dy) + maps.At(x + 2 * dx, y + 2 * dy) >= need;
  };
  // Without a contact each value sits next to the opposite end of its side, which makes the
  // corner's span nearly the whole side.
  Contacts c{b.bottom - 1, b.bottom - 1, b.top + 1, b.top + 1, b.right - 1, b.right - 1, b.left + 1, b.left + 1, false};
  bool left = false, right = false, top = false, bottom = false;
  auto down = [&](std::int32_t x, std::int32_t* out) {
    // Stretches start at b.top to b.bottom - 2, and `up` tests the same ones from the other end,
    // so both searches of a side succeed or fail together. With only cells 40 to 45 set, `down`
    // gives 40 and `up` gives 45.
    for (std::int32_t i = b.top; i < b.bottom - 1; ++i)
      if (stretch(x, i, 0, 1)) return *out = i, true;
    return false;
  };
  auto up = [&](std::int32_t x, std::int32_t* out) {
    for (std::int32_t j = b.bottom; j > b.top + 1; --j)
      if (stretch(x, j - 2, 0, 1)) return *out = j, true;
    return false;
  };
  auto rightward = [&](std::int32_t y, std::int32_t* out) {
    for (std::int32_t i = b.left; i < b.right - 1; ++i)
      if (stretch(i, y, 1, 0)) return *out = i, true;
    return false;
  };
  auto leftward = [&](std::int32_t y, std::int32_t* out) {
    for (std::int32_t j = b.right; j > b.left + 1; --j)
      if (stretch(j - 2, y, 1, 0)) return *out = j, true;
    return false;
  };
  // Both searches of a side run: each sets its own contact.
  const bool leftTop = down(b.left, &c.leftTop), leftBottom = up(b.left, &c.leftBottom);
  const bool rightTop = down(b.right, &c.rightTop), rightBottom = up(b.right, &c.rightBottom);
  const bool topLeft = rightward(b.top, &c.topLeft), topRight = leftward(b.top, &c.topRight);
  const bool bottomLeft = rightward(b.bottom, &c.bottomLeft), bottomRight = leftward(b.bottom, &c.bottomRight);
  left = leftTop || leftBottom;
  right = rightTop || rightBottom;
  top = topLeft || topRight;
  bottom = bottomLeft || bottomRight;
  c.every = left && right && top && bottom;
  return c;
}

// Corners run top left, top right, bottom left, bottom right; Trace, FitSide and Combine rely on
// these indices. With top 10, left 20, leftTop 40 and topLeft 35, corner 0 is 30 rows by 15
// columns and covers rows 10 to 40 and columns 20 to 35.
void MakeCorners(const Runs& r, const Contacts& c, Corner k[4]) {
  k[0] = Corner{c.leftTop - r.top, c.topLeft - r.left, r.top, c.leftTop, r.left, c.topLeft};
  k[1] = Corner{c.rightTop - r.top, r.right - c.topRight, r.top, c.rightTop, c.topRight, r.right};
  k[2] = Corner{r.bottom - c.leftBottom, c.bottomLeft - r.left, c.leftBottom, r.bottom, r.left, c.bottomLeft};
  k[3] = Corner{r.bottom - c.rightBottom, r.right - c.bottomRight, c.rightBottom, r.bottom, c.bottomRight, r.right};
}

// For each line strictly inside the corner's span, stores the first position from the outer side
// where at least 5 of the 3 x 3 edge cells are set; smaller specks are passed over. A steep trace
// stores a column per row, a flat one a row per column. A line without such a position ends up
// with 0, the position of the line before it or what `p` already held, depending on the mode.
void Trace(const Maps& maps, int corner, bool steep, const Corner& span, std::int32_t* p, Untraced mode) {
  auto outline = [&](std::int32_t x, std::int32_t y) {
    int n = 0;
    for (std::int32_t dy = -1; dy <= 1; ++dy)
      for (std::int32_t dx = -1; dx <= 1; ++dx) n += maps.At(x + dx, y + dy);
    return n >= 5;
  };
  const std::int32_t size = steep ? maps.h : maps.w;
  if (mode == Untraced::kZero) std::memset(p, 0, sizeof(std::int32_t) * static_cast<std::size_t>(size));
  const std::int32_t s = steep ? span.rowFirst : span.colFirst;
  const std::int32_t e = steep ? span.rowLast : span.colLast;
  // The scan's first and last positions, from the corner's outer side.
  const bool fromLow = steep ? (corner == 0 || corner == 2) : (corner == 0 || corner == 1);
  const std::int32_t lo = steep ? span.colFirst : span.rowFirst;
  const std::int32_t hi = steep ? span.colLast : span.rowLast;
  // In a steep trace corner 0 with columns 20 to 35 is scanned from 21 up to 35, corner 1 with
  // columns 80 to 95 from 94 down to 80.
  const std::int32_t start = fromLow ? lo + 1 : hi - 1;
  if (mode == Untraced::kCarry && s + 1 < size) p[s + 1] = start;
  for (std::int32_t i = s + 1; i < e; ++i) {
    if (fromLow) {
      for (std::int32_t q = start; q <= hi; ++q)
        if (steep ? outline(q, i) : outline(i, q)) {
          p[i] = q;
          break;
        }
    } else {
      for (std::int32_t q = start; q >= lo; --q)
        if (steep ? outline(q, i) : outline(i, q)) {
          p[i] = q;
          break;
        }
    }
    // Seeds the next line before it is scanned, so a miss there repeats this position. The last
    // pass writes p[e], which must exist.
    if (mode == Untraced::kCarry) p[i + 1] = p[i];
  }
}

// Passes over a third of the inliers at each end, away from the ends of the span. With 12 inliers
// i1 is the fifth from below, and i2 is the fifth from above plus d, because that chord ends d
// further on. One inlier is enough to keep i2 - i1 at d or more, so the two points are distinct.
EndPoints FindEndPoints(const std::uint8_t* flags, std::int32_t first, std::int32_t last, std::int32_t inliers,
                        std::int32_t d) {
  EndPoints ep{first, last + d};
  const std::int32_t third = inliers / 3;
  std::int32_t met = 0;
  for (std::int32_t i = first; i <= last; ++i)
    if ((met += flags[i]) > third) {
      ep.i1 = i;
      break;
    }
  met = 0;
  for (std::int32_t j = last; j >= first; --j)
    if ((met += flags[j]) > third) {
      ep.i2 = j + d;
      break;
    }
  return ep;
}

// Moves from area to image coordinates and widens by `grow` without clamping: left 10 with the
// frame at 100 and grow 1 gives 109.
ImageRect PlainBox(const Runs& r, const Frame& f, std::int32_t grow) {
  return ImageRect{r.left - grow + f.left, r.top - grow + f.top, r.right + grow + f.left, r.bottom + grow + f.top};
}

}  // namespace pix::crop
