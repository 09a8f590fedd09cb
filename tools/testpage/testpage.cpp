// Synthetic page: every pixel is a pure function of (page, x, y), in integer
// arithmetic, so rows can be made in any order and on any machine alike.
#include "tools/testpage/testpage.h"

#include <algorithm>

namespace testpage {
namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = seed ^ (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::min(255, std::max(0, v))); }

struct Rgb {
  int r, g, b;
};

// A smooth hue wheel position 0..1535 to a saturated colour.
Rgb Hue(int h) {
  h %= 1536;
  int f = h % 256;
  switch (h / 256) {
    case 0: return {255, f, 0};
    case 1: return {255 - f, 255, 0};
    case 2: return {0, 255, f};
    case 3: return {0, 255 - f, 255};
    case 4: return {f, 0, 255};
    default: return {255, 0, 255 - f};
  }
}

Rgb Mix(Rgb a, Rgb b, int t /*0..256*/) {
  return {a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256};
}

// The page at (u, v) in units of 1/100 inch, so features keep their size
// at any dpi; false in the white margin.
bool Scene(const PageFormat& p, int u, int v, Rgb* out) {
  const int pw = p.width * 100 / p.dpi;
  const int ph = p.height * 100 / p.dpi;
  const int margin = 25;

  if (u < margin || v < margin || u >= pw - margin || v >= ph - margin) return false;

  // Sky: a vertical blue-to-warm gradient over the upper half.
  int iy = v - margin;
  int ih = ph - 2 * margin;
  Rgb c;
  if (iy < ih / 2) {
    int t = iy * 256 / std::max(1, ih / 2);
    c = Mix({70, 120, 210}, {250, 200, 150}, t);
  } else {
    // Ground: a gentle green-brown gradient with a horizontal ripple.
    int t = (iy - ih / 2) * 256 / std::max(1, ih / 2);
    int ripple = ((u * 7 + iy * 3) % 200) - 100;
    c = Mix({90, 140, 60}, {120, 80, 40}, t);
    c.r += ripple / 10;
    c.g += ripple / 12;
  }

  // A sun: a disc with a soft rim.
  int dx = u - pw * 3 / 4, dy = v - ph / 6;
  int d2 = dx * dx + dy * dy;
  if (d2 < 60 * 60) c = {255, 235, 120};
  else if (d2 < 75 * 75) c = Mix({255, 235, 120}, c, (d2 - 3600) * 256 / (5625 - 3600));

  // A hue wheel band and a gray ramp, with hard edges.
  if (v >= ph / 3 && v < ph / 3 + 80) c = Hue((u - margin) * 1536 / std::max(1, pw - 2 * margin));
  if (v >= ph / 3 + 100 && v < ph / 3 + 160) {
    int g = (u - margin) * 255 / std::max(1, pw - 2 * margin - 1);
    c = {g, g, g};
  }

  // Solid patches: primaries, secondaries, black and a skin tone.
  static const Rgb kPatches[] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},     {0, 0, 255},
                                 {0, 255, 255}, {255, 0, 255}, {255, 255, 0},   {230, 180, 150}};
  int py = ph * 2 / 3;
  if (v >= py && v < py + 90) {
    int slot = (u - margin) * 8 / std::max(1, pw - 2 * margin);
    int inSlot = (u - margin) * 8 % std::max(1, pw - 2 * margin);
    if (inSlot > (pw - 2 * margin) / 10) c = kPatches[std::min(slot, 7)];
  }

  // Black text-like bars near the bottom.
  if (v >= ph - 180 && v < ph - 60 && ((v / 12) % 2 == 0) && ((u / 30) % 5 != 4)) c = {0, 0, 0};
  *out = c;
  return true;
}

}  // namespace

void RenderRowRGB(const PageFormat& page, int y, std::uint8_t* rgb) {
  const int v = y * 100 / page.dpi;
  // The scene changes every 1/100 inch, the grain every pixel: the scene is
  // worked out once per 1/100 inch (u = x * 100 / dpi, kept as a quotient
  // and a remainder).
  int u = 0, rest = 0, sceneU = -1;
  bool inside = false;
  Rgb scene = {0, 0, 0};
  for (int x = 0; x < page.width; ++x, rest += 100) {
    while (rest >= page.dpi) rest -= page.dpi, ++u;
    if (u != sceneU) {
      inside = Scene(page, u, v, &scene);
      sceneU = u;
    }
    if (!inside) {
      rgb[3 * x + 0] = rgb[3 * x + 1] = rgb[3 * x + 2] = 255;
      continue;
    }
    // Fine noise, as film grain.
    const int n = static_cast<int>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), page.seed) & 15) - 8;
    const Rgb c = {scene.r + n, scene.g + n, scene.b + n};
    // White margins stay exactly white (the colour pipeline skips white rows).
    bool white = c.r >= 255 && c.g >= 255 && c.b >= 255;
    rgb[3 * x + 0] = white ? 255 : Clamp(c.r);
    rgb[3 * x + 1] = white ? 255 : Clamp(c.g);
    rgb[3 * x + 2] = white ? 255 : Clamp(c.b);
  }
}

void RenderRowBGR(const PageFormat& page, int y, std::uint8_t* bgr) {
  RenderRowRGB(page, y, bgr);
  for (int x = 0; x < page.width; ++x) std::swap(bgr[3 * x], bgr[3 * x + 2]);
}

}  // namespace testpage
