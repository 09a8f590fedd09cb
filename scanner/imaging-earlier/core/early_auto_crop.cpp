// The earlier automatic crop: brightness and edge maps, the box from edge
// counts, the bright-border rule, and the corner measures combined into one
// rectangle and tilt.
#include "scanner/imaging-earlier/core/early_auto_crop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scanner/imaging/core/base/angle_math.h"
#include "scanner/imaging/core/crop/auto_crop_front.h"

namespace pixcore {
namespace {

using crop::Box;
using crop::CornerMeasure;
using crop::EdgeMap;
using pix::crop::Frame;

// Finds the content of a scanned colour picture and returns its rectangle and, where the corners
// agree, its tilt. Crop drives the steps in order: brightness per pixel, an edge map, a box from
// edge counts, then corner measures, a vote on their angles and the crossing points of the corner
// lines. All steps work in coordinates relative to the frame, and Inset turns a box into picture
// coordinates at the end. When a later step gives no clear answer, the result falls back to the
// plain box without a tilt. The two public functions differ only in the arguments they hand to
// Crop.
constexpr int kEdgeLimit = 200;
// Compared with a line's mean brightness, which is a sum of three channels from 0 to 765; 151 is
// therefore about 50 per channel after the gamma table.
constexpr std::uint64_t kBrightBorder = 151;

// Each output value is the sum of three gamma-mapped bytes, at most 765, so 16 bits suffice. False
// means that the memory could not be had.
bool Brightness(const pixrec::ImageView& picture, const Frame& f, pix::HeapArray<std::uint16_t>* lum) {
  if (!lum->Allocate(static_cast<std::uint64_t>(f.w) * static_cast<std::uint64_t>(f.h))) return false;
  std::uint8_t gamma[256];
  pix::crop::GammaTable(gamma);
  const auto dark = static_cast<std::uint16_t>(3 * gamma[15]);
  for (std::int32_t y = 0; y < f.h; ++y) {
    const std::uint8_t* in = picture.Row(f.top + y) + 3ull * static_cast<std::uint32_t>(f.left);
    std::uint16_t* out = &(*lum)[static_cast<std::size_t>(y) * f.w];
    for (std::int32_t x = 0; x < f.w; ++x, in += 3) {
      const int mx = std::max({in[0], in[1], in[2]}), mn = std::min({in[0], in[1], in[2]});
      // Dark pixels without much colour all get one value, so noise in black areas makes no edges.
      // A pixel of 12, 10, 9 (largest 12, spread 3) becomes dark; 14, 8, 8 has a spread of 6 and
      // keeps its own sum.
      out[x] = mx > 15 || mx - mn > 4 ? static_cast<std::uint16_t>(gamma[in[2]] + gamma[in[0]] + gamma[in[1]]) : dark;
    }
  }
  return true;
}

// Edge pixels inside the cleared border (6 rows, 7 columns each side).
bool Edges(const pix::HeapArray<std::uint16_t>& lum, std::int32_t w, std::int32_t h, EdgeMap* map) {
  map->w = w, map->h = h;
  if (!map->edge.Allocate(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h))) return false;
  // The skipped margin also keeps the neighbour reads inside the array. Frames up to 12 rows high
  // or 14 columns wide get no edge pixels at all, and FindBox then fails for them.
  for (std::int32_t y = 6; y < h - 6; ++y) {
    const std::uint16_t* up = &lum[static_cast<std::size_t>(y - 1) * w];
    const std::uint16_t* mid = up + w;
    const std::uint16_t* dn = mid + w;
    std::uint8_t* out = &map->edge[static_cast<std::size_t>(y) * w];
    for (std::int32_t x = 7; x < w - 7; ++x) {
      const int tl = up[x - 1], t = up[x], tr = up[x + 1], l = mid[x - 1], r = mid[x + 1];
      const int bl = dn[x - 1], b = dn[x], br = dn[x + 1];
      // Compares three neighbours with the three opposite ones: left and right, top and bottom,
      // and both diagonals. Across a straight step the difference counts three times, so a step of
      // 67 gives 201 and is an edge, while 66 gives 198 and is not.
      out[x] = std::abs((tl + l + bl) - (tr + r + br)) > kEdgeLimit ||
                       std::abs((tl + t + tr) - (bl + b + br)) > kEdgeLimit ||
                       std::abs((tl + t + l) - (r + b + br)) > kEdgeLimit ||
                       std::abs((t + tr + r) - (l + bl + b)) > kEdgeLimit
                   ? 1
                   : 0;
    }
  }
  return true;
}

// Each of the five lines needs at least four edge pixels, which keeps single specks from setting a
// side. The caller must make sure that first + 4 is still inside the array.
bool RunOfFive(const std::uint32_t* counts, std::int32_t first) {
  for (std::int32_t k = first; k < first + 5; ++k)
    if (counts[k] <= 3) return false;
  return true;
}

// The box from runs of five busy rows and columns; false without all four.
bool FindBox(const EdgeMap& map, pix::HeapArray<std::uint32_t>& rows, pix::HeapArray<std::uint32_t>& cols, Box* b) {
  const std::int32_t w = map.w, h = map.h;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t e = map.edge[static_cast<std::size_t>(y) * w + x];
      // The counts are added to what is already there, so both arrays must arrive zeroed.
      rows[y] += e, cols[x] += e;
    }
  // Searches from the start and returns the outer line of the first run. The outermost lines are
  // left out: with n = 100 the last start tried is 94, whose run ends at 98.
  auto first = [](const std::uint32_t* c, std::int32_t n, std::int32_t* at) {
    for (std::int32_t r = 1; r + 4 < n - 1; ++r)
      if (RunOfFive(c, r)) return *at = r, true;
    return false;
  };
  auto last = [](const std::uint32_t* c, std::int32_t n, std::int32_t* at) {
    // The mirror image: r is the far end of the run, which covers r - 4 to r, so the lowest line
    // read is 1.
    for (std::int32_t r = n - 2; r >= 5; --r)
      if (RunOfFive(c, r - 4)) return *at = r, true;
    return false;
  };
  // The chain stops at the first side not found and leaves the later ones unset, so the box may be
  // used only after true.
  return first(rows.get(), h, &b->top) && last(rows.get(), h, &b->bottom) && first(cols.get(), w, &b->left) &&
         last(cols.get(), w, &b->right);
}

// A bright border line resets its side of the box; true when one did.
bool BrightBorder(const pix::HeapArray<std::uint16_t>& lum, std::int32_t w, std::int32_t h, Box* b) {
  auto row = [&](std::int32_t y) {
    std::uint64_t s = 0;
    for (std::int32_t x = 0; x < w; ++x) s += lum[static_cast<std::size_t>(y) * w + x];
    return s / static_cast<std::uint64_t>(w);
  };
  auto column = [&](std::int32_t x, std::int32_t y0, std::int32_t y1) {
    std::uint64_t s = 0;
    for (std::int32_t y = y0; y <= y1; ++y) s += lum[static_cast<std::size_t>(y) * w + x];
    return s / static_cast<std::uint64_t>(h);
  };
  // The first bright side wins and the others are not looked at, so at most one side changes. The
  // fixed lines need sides of at least 5, which the minimum side in Crop ensures.
  if (row(4) >= kBrightBorder) return b->top = 1, true;
  if (row(h - 5) >= kBrightBorder) return b->bottom = h - 2, true;
  if (column(4, 1, h - 2) >= kBrightBorder) return b->left = 1, true;
  if (column(w - 4, 0, h - 3) >= kBrightBorder) return b->right = w - 4, true;
  return false;
}

// Moves every side inwards by the given amount and adds the frame's offset: with by = 2 and a
// frame starting at 100, left 10 becomes 112 and right 50 becomes 148.
ImageRect Inset(const Box& b, const Frame& f, std::int32_t by) {
  return ImageRect{b.left + by + f.left, b.top + by + f.top, b.right - by + f.left, b.bottom - by + f.top};
}

// Takes one more row off top and bottom when the box is exactly square. The test uses the box
// before the inset, not the rectangle being changed.
void SquareRule(const Box& b, ImageRect* r) {
  if (b.bottom - b.top == b.right - b.left) ++r->top, --r->bottom;
}

pix::CropResult Crop(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* outer, bool ex) {
  const pix::CropResult none;
  const Frame f = pix::crop::TakeFrame(picture, area, outer, ex);
  const std::int32_t minSide = ex ? 10 : 5;
  if (!f.ok || f.w < minSide || f.h < minSide) return none;
  const std::int32_t w = f.w, h = f.h;
  pix::HeapArray<std::uint16_t> lum;
  EdgeMap map;
  pix::HeapArray<std::uint32_t> rows, cols;
  // The order matters, as Edges reads the brightness that the first call fills in.
  if (!Brightness(picture, f, &lum) || !Edges(lum, w, h, &map) || !rows.Allocate(h) || !cols.Allocate(w))
    return none;
  Box box{};
  if (!FindBox(map, rows, cols, &box)) return none;
  pix::CropResult r;
  // A bright border ends the search here: the box is returned without any tilt, and the corners
  // are not measured.
  if (!ex && BrightBorder(lum, w, h, &box)) return r.box = Inset(box, f, 1), r;
  crop::Cuts cuts[4];
  crop::FindCuts(map, box, cuts);
  CornerMeasure k[4];
  int found = 0;
  for (int i = 0; i < 4; ++i) {
    if (!crop::MeasureCorner(map, box, i, cuts[i], &k[i])) return none;
    // A corner that was used but gave no result makes the tilt doubtful, so the box alone is
    // returned, one pixel tighter per side than usual.
    if (k[i].used && !k[i].found) return r.box = Inset(box, f, 2), r;
    found += k[i].found;
  }
  if (found < 2) return r.box = Inset(box, f, 2), r;
  double degrees[4];
  bool has[4];
  for (int i = 0; i < 4; ++i) {
    has[i] = k[i].found;
    // The clamp keeps the arcsine defined when a value lies slightly outside -1 to 1; the factor
    // turns radians into degrees. The 0.0 of a missing corner is only a filler, which is why has
    // is passed along.
    degrees[i] = has[i] ? pix::Asin(std::clamp(k[i].value, -1.0, 1.0)) * 57.295780490442965 : 0.0;
  }
  const pix::crop::AngleVote vote = pix::crop::VoteAngles(degrees, has);
  r.box = Inset(box, f, 1);
  if (vote.kind == pix::crop::AngleVote::kPlain) return r;
  r.angle = static_cast<float>(vote.angle);
  if (vote.kind == pix::crop::AngleVote::kSmall) return SquareRule(box, &r.box), r;
  bool usable[4];
  // A corner takes part in the line crossings only with a voted angle other than zero and when the
  // vote did not single it out.
  for (int i = 0; i < 4; ++i) usable[i] = vote.a[i] != 0.0 && i != vote.outlier;
  double top, left, bottom, right;
  // Prepared before the line checks because r already carries the voted angle; a rejected crossing
  // has to give up the angle together with the sides.
  const pix::CropResult plain{Inset(box, f, 1), 0.0f, {0, 0, 0, 0}};
  if (!crop::LineSides(k, usable, box, &top, &left, &bottom, &right)) return plain;
  const double lm = f.leftMargin, tm = f.topMargin, rm = f.rightMargin, bm = f.bottomMargin;
  if (ex) {
    // Lines may reach into the margins and 5 pixels beyond. With w = 1000 and margins of 20 on
    // both sides, a right side up to 1045 passes; above 1020 it is then set back to 1000.
    if (right > w + lm + rm + 5 || top + tm < -5 || left + lm < -5 || bottom > h + tm + bm + 5) return plain;
    if (right > w + rm) right = w;
    if (bottom > h + bm) bottom = h;
    const Box lines{pix::crop::TruncSat(top, box.top), pix::crop::TruncSat(bottom, box.bottom),
                    pix::crop::TruncSat(left, box.left), pix::crop::TruncSat(right, box.right)};
    r.box = Inset(lines, f, 1);
    return r;
  }
  if (right > w + 5 || top < -5 || left < -5 || bottom > h + 5) return plain;
  // After the check above a line can lie at most 5 pixels outside the frame, and it is pulled back
  // to the frame's edge here.
  const auto t = static_cast<std::int32_t>(std::max(top, 0.0)), l = static_cast<std::int32_t>(std::max(left, 0.0));
  const auto b = static_cast<std::int32_t>(std::min(bottom, static_cast<double>(h)));
  const auto rt = static_cast<std::int32_t>(std::min(right, static_cast<double>(w)));
  // The lines can only widen the box, and only by more than 3 pixels: with top 40, a line at 35
  // moves it and one at 37 does not. If one of a side's two corners was not usable, LineSides
  // returned the box's own side, so the difference is 0 and nothing moves.
  if (vote.a[0] != 0.0) {
    if (vote.a[1] != 0.0 && box.top - t > 3) box.top = t;
    if (vote.a[2] != 0.0 && box.left - l > 3) box.left = l;
  }
  if (vote.a[3] != 0.0) {
    if (vote.a[2] != 0.0 && b - box.bottom > 3) box.bottom = b;
    if (vote.a[1] != 0.0 && rt - box.right > 3) box.right = rt;
  }
  r.box = Inset(box, f, 1);
  SquareRule(box, &r.box);
  return r;
}

}  // namespace

namespace crop {

// Each corner gives a line x = c - m * y, and the lines of two neighbouring corners cross at the
// side between them. With m = 1, c = 50 and m = -1, c = 10 they cross at y = 40 / 2 = 20, so the
// top becomes 21, one pixel inwards. Lines of equal slope have no crossing and end the function
// with false.
bool LineSides(const CornerMeasure k[4], const bool usable[4], const Box& box, double* top, double* left,
               double* bottom, double* right) {
  auto meet = [&](int i, int j, double* y) {
    if (k[i].m == k[j].m) return false;
    *y = (k[i].c - k[j].c) / (k[i].m - k[j].m);
    return true;
  };
  double y = 0;
  *top = box.top, *left = box.left, *bottom = box.bottom, *right = box.right;
  // The assignment sits inside the condition, so a side changes only after a successful crossing
  // and otherwise keeps the box's value. After false some sides may already be replaced; the
  // caller must drop all four.
  if (usable[0] && usable[1] && !(meet(0, 1, &y) && (*top = y + 1, true))) return false;
  if (usable[0] && usable[2] && !(meet(0, 2, &y) && (*left = k[0].c - k[0].m * y + 1, true))) return false;
  if (usable[2] && usable[3] && !(meet(2, 3, &y) && (*bottom = y - 1, true))) return false;
  if (usable[1] && usable[3] && !(meet(1, 3, &y) && (*right = k[1].c - k[1].m * y - 1, true))) return false;
  return true;
}

}  // namespace crop

// Works without an outer rectangle, applies the bright-border rule and accepts frames from 5
// pixels a side.
pix::CropResult EarlyAutoCropColor(const pixrec::ImageView& picture, const ImageRect* area) {
  return Crop(picture, area, nullptr, false);
}

// Needs at least 10 pixels a side, skips the bright-border rule, and takes the sides from the
// corner lines even where they reach past the frame into its margins.
pix::CropResult EarlyAutoCropColorEx(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* outer) {
  return Crop(picture, area, outer, true);
}

}  // namespace pixcore
