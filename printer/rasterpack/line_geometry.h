// How rasterpack lays out a job's halftoned lines: lines per source row and
// dots per source pixel, by resolution code, media index and plane count.
// Portable and header-only, so that colorpipe, which numbers and sizes the
// lines it hands over, reads the same table the document set-up uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rasterpack::geometry {

struct LineGeometry {
  std::int16_t linesPerRow;
  std::int16_t dotsPerPixel;
};

constexpr bool operator==(const LineGeometry& a, const LineGeometry& b) {
  return a.linesPerRow == b.linesPerRow && a.dotsPerPixel == b.dotsPerPixel;
}
constexpr bool operator!=(const LineGeometry& a, const LineGeometry& b) { return !(a == b); }

namespace detail {

constexpr int kAny = -1;

struct GeometryRule {
  int resolution, media, planes;  // kAny matches every value
  LineGeometry geometry;
};

// The first row that matches gives the geometry.
// resolution  media  planes  lines per row, dots per pixel
constexpr GeometryRule kLineGeometry[] = {
    {0, kAny, kAny, {2, 1}},
    {1, kAny, kAny, {2, 1}},
    {2, 0, 4, {1, 1}},
    {2, kAny, kAny, {2, 2}},
    {3, 1, 3, {4, 2}},
    {3, 1, 6, {4, 2}},
    {3, 2, 3, {4, 2}},
    {3, 2, 6, {4, 2}},
    {3, kAny, kAny, {2, 1}},
    {4, kAny, kAny, {2, 2}},
    {6, kAny, kAny, {2, 4}},
    {8, kAny, kAny, {2, 8}},
};

constexpr bool Matches(int rule, int value) { return rule == kAny || rule == value; }

}  // namespace detail

// False for a resolution code the engine does not print.
constexpr bool LineGeometryFor(int res, int media, int planes, LineGeometry* out) {
  for (const detail::GeometryRule& r : detail::kLineGeometry) {
    if (r.resolution == res && detail::Matches(r.media, media) && detail::Matches(r.planes, planes)) {
      *out = r.geometry;
      return true;
    }
  }
  return false;
}

}  // namespace rasterpack::geometry
