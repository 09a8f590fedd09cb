// The corner cuts of the earlier automatic crop and the measure of the edge
// that cuts each corner: a scan of edge positions, a histogram of their
// pair slopes, and a line through two well-agreeing scan points.
#include <algorithm>
#include <cmath>

#include "scanner/imaging-earlier/core/early_auto_crop.h"

namespace pixcore::crop {
namespace {

// Offset from `from` (stepping by dx, dy) at which three consecutive edge
// pixels start; `limit` when there is none.
std::int32_t CutFrom(const EdgeMap& map, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                     std::int32_t limit) {
  for (std::int32_t i = 0; i < limit; ++i) {
    const std::int32_t px = x + i * dx, py = y + i * dy;
    if (map.At(px, py) && map.At(px + dx, py + dy) && map.At(px + 2 * dx, py + 2 * dy)) return i;
  }
  return limit;
}

bool Busy(const EdgeMap& map, std::int32_t x, std::int32_t y) {
  int n = 0;
  for (std::int32_t dy = -1; dy <= 1; ++dy)
    for (std::int32_t dx = -1; dx <= 1; ++dx) n += map.At(x + dx, y + dy);
  return n > 4;
}

// The corner's box point and the directions away from it.
struct Frame {
  std::int32_t x0, y0, sx, sy, across, down;
};
Frame FrameOf(const Box& box, int corner) {
  const bool left = corner == 0 || corner == 2, top = corner == 0 || corner == 1;
  return Frame{left ? box.left : box.right, top ? box.top : box.bottom, left ? 1 : -1, top ? 1 : -1,
               box.right - box.left, box.bottom - box.top};
}

// One scan (rows or columns from the corner) and its measure.
bool Scan(const EdgeMap& map, const Frame& f, int corner, bool rows, std::int32_t n, pix::HeapArray<std::int32_t>& pos,
          pix::HeapArray<double>& value, CornerMeasure* out) {
  const std::int32_t reach = rows ? f.across : f.down;
  for (std::int32_t k = 1; k <= n - 2; ++k) {
    pos[k] = 0;
    for (std::int32_t o = 1; o <= reach; ++o) {
      const std::int32_t x = rows ? f.x0 + f.sx * o : f.x0 + f.sx * k;
      const std::int32_t y = rows ? f.y0 + f.sy * k : f.y0 + f.sy * o;
      if (Busy(map, x, y)) {
        pos[k] = o;
        break;
      }
    }
  }
  // Which of the pair's two lengths is the sine's numerator.
  const bool difference = rows ? corner == 0 || corner == 3 : corner == 1 || corner == 2;
  const std::int32_t s = n / 3;
  const std::int32_t last = n - s - 2;  // pairs k = 1 .. last
  if (last < 1) return false;
  std::int32_t hist[10] = {};
  for (std::int32_t k = 1; k <= last; ++k) {
    const double d = static_cast<double>(pos[k]) - pos[k + s];
    value[k] = 10.0 * (difference ? d : s) / std::sqrt(d * d + static_cast<double>(s) * s);
    if (value[k] > 0.0 && value[k] < 10.0) ++hist[static_cast<int>(value[k])];
  }
  const int bin = static_cast<int>(std::max_element(hist, hist + 10) - hist);
  double sum = 0.0;
  std::int32_t near = 0;
  for (std::int32_t k = 1; k <= last; ++k)
    if (value[k] > bin - 0.5 && value[k] < bin + 1.5) sum += value[k], ++near;
  if (near == 0) return false;
  const double mean = sum / near;
  auto marked = [&](std::int32_t k) { return std::fabs(value[k] - mean) < 0.3; };
  std::int32_t marks = 0;
  for (std::int32_t k = 1; k <= last; ++k) marks += marked(k);
  if (near >= 3 * marks) return false;
  std::int32_t a = 0, b = s, run = 0;
  for (std::int32_t k = 1; k <= last; ++k)
    if ((run += marked(k)) > marks / 3) {
      a = k;
      break;
    }
  run = 0;
  for (std::int32_t k = last; k >= 1; --k)
    if ((run += marked(k)) > marks / 3) {
      b = s + k;
      break;
    }
  const double d = static_cast<double>(pos[a]) - pos[b];
  const double span = static_cast<double>(b) - a;
  const double r = std::sqrt(span * span + d * d);
  // Coinciding end points give no direction.
  if (r == 0.0) return false;
  const double xa = rows ? f.x0 + f.sx * pos[a] : f.x0 + f.sx * a;
  const double ya = rows ? f.y0 + f.sy * a : f.y0 + f.sy * pos[a];
  const double xb = rows ? f.x0 + f.sx * pos[b] : f.x0 + f.sx * b;
  const double yb = rows ? f.y0 + f.sy * b : f.y0 + f.sy * pos[b];
  // A level line has no form x = c - m y.
  if (ya == yb) return false;
  out->value = (difference ? d : span) / r;
  out->m = (xb - xa) / (ya - yb);
  out->c = xa + ya * out->m;
  out->found = true;
  return true;
}

}  // namespace

void FindCuts(const EdgeMap& map, const Box& b, Cuts cuts[4]) {
  const std::int32_t down = b.bottom - b.top, across = b.right - b.left;
  cuts[0] = {CutFrom(map, b.left, b.top, 0, 1, down), CutFrom(map, b.left, b.top, 1, 0, across)};
  cuts[1] = {CutFrom(map, b.right, b.top, 0, 1, down), CutFrom(map, b.right, b.top, -1, 0, across)};
  cuts[2] = {CutFrom(map, b.left, b.bottom, 0, -1, down), CutFrom(map, b.left, b.bottom, 1, 0, across)};
  cuts[3] = {CutFrom(map, b.right, b.bottom, 0, -1, down), CutFrom(map, b.right, b.bottom, -1, 0, across)};
}

bool MeasureCorner(const EdgeMap& map, const Box& box, int corner, const Cuts& cuts, CornerMeasure* out) {
  *out = CornerMeasure{};
  if (cuts.a <= 2 && cuts.b <= 2) return true;
  out->used = true;
  const Frame f = FrameOf(box, corner);
  const std::uint64_t room = static_cast<std::uint64_t>(std::max(cuts.a, cuts.b)) + 1;
  pix::HeapArray<std::int32_t> pos;
  pix::HeapArray<double> value;
  if (!pos.Allocate(room) || !value.Allocate(room)) return false;
  bool measured = false;
  if (cuts.a >= cuts.b) measured = Scan(map, f, corner, true, cuts.a, pos, value, out);
  if (!measured && cuts.b > 2) Scan(map, f, corner, false, cuts.b, pos, value, out);
  return true;
}

}  // namespace pixcore::crop
