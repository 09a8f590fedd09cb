// The generator's indexed canvas: rectangles, lines, ellipses and text.
#include <cstdlib>

#include "tools/picgen/picgen.h"

namespace picgen {

// Draws into one array of palette indices, stored row by row from the top. The shapes all reach
// the pixels through Set, which drops points outside the canvas, so they may hang over an edge.
// Frames, lines and glyph cells are built from FillRect, while ellipses test each point of their
// bounding box. Later drawing overwrites earlier drawing.
Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Set(int x, int y, std::uint8_t c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Canvas::FillRect(int x, int y, int w, int h, std::uint8_t c) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
}

void Canvas::FrameRect(int x, int y, int w, int h, int t, std::uint8_t c) {
  FillRect(x, y, w, t, c);
  FillRect(x, y + h - t, w, t, c);
  FillRect(x, y, t, h, c);
  FillRect(x + w - t, y, t, h, c);
}

// Bresenham's line in integers, with err deciding which axis steps. From 0,0 to 3,1 it visits 0,0,
// 1,0, 2,1 and 3,1.
void Canvas::Line(int x0, int y0, int x1, int y1, int t, std::uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // An odd t is centred on the point; an even one reaches further left and up, so t = 2 covers
    // x0 - 1 and x0.
    FillRect(x0 - t / 2, y0 - t / 2, t, t, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

namespace {

// Whether x, y (relative to the centre) lies inside the ellipse rx, ry.
bool Inside(int x, int y, int rx, int ry) {
  // FrameEllipse passes radii reduced by t, so a frame as thick as a radius has no hole and comes
  // out filled.
  if (rx <= 0 || ry <= 0) return false;
  // Multiplied out to avoid division, in long long because the fourth-power products soon exceed
  // an int.
  return static_cast<long long>(x) * x * ry * ry + static_cast<long long>(y) * y * rx * rx <=
         static_cast<long long>(rx) * rx * ry * ry;
}

}  // namespace

void Canvas::FillEllipse(int cx, int cy, int rx, int ry, std::uint8_t c) {
  for (int y = -ry; y <= ry; ++y) {
    for (int x = -rx; x <= rx; ++x) {
      if (Inside(x, y, rx, ry)) Set(cx + x, cy + y, c);
    }
  }
}

void Canvas::FrameEllipse(int cx, int cy, int rx, int ry, int t, std::uint8_t c) {
  for (int y = -ry; y <= ry; ++y) {
    for (int x = -rx; x <= rx; ++x) {
      if (Inside(x, y, rx, ry) && !Inside(x, y, rx - t, ry - t)) Set(cx + x, cy + y, c);
    }
  }
}

int Canvas::Text(int x, int y, const std::string& text, int scale, std::uint8_t c) {
  int pen = x;
  for (char ch : text) {
    const Glyph* g = FindGlyph(ch);
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (g->rows[row][col] == '#') FillRect(pen + col * scale, y + row * scale, scale, scale, c);
      }
    }
    // Five columns and one blank, so two characters at scale 2 return 24, the last gap included.
    pen += 6 * scale;
  }
  return pen - x;
}

}  // namespace picgen
