// Pictures of a decoded page: each ink's coverage and the composite.
#include <algorithm>

#include "tools/cmddecode/cmddecode.h"

namespace cmddec {
namespace {

// Ink colours for the composite: the fraction of R, G, B each ink keeps.
struct InkTint {
  const char* name;
  double keep[3];
};
const InkTint kTints[] = {
    {"C", {0.0, 1.0, 1.0}}, {"M", {1.0, 0.0, 1.0}}, {"Y", {1.0, 1.0, 0.0}},
    {"K", {0.0, 0.0, 0.0}}, {"LC", {0.6, 1.0, 1.0}}, {"LM", {1.0, 0.6, 1.0}},
};

}  // namespace

// Counts the dots of each ink per output pixel, turns the counts into a grey picture and
// multiplies the ink's tint into a shared RGB buffer that becomes the composite.
PagePictures RenderPage(const Page& page, const PrintMode& mode, int scale, PaperPixels paper) {
  PagePictures out;
  out.inks = InkNames(mode.planes);
  int lines = 0;
  for (const DotPlane& p : page.planes) lines = std::max(lines, p.line_count());
  const int line_bits = LineBytes(mode) * 8;
  int bits = line_bits;
  // A given paper replaces both extents, so the picture may be cropped or padded with white;
  // otherwise the decoded lines set the size.
  if (paper.width > 0 && paper.height > 0) {
    bits = paper.width * DotsPerPixel(mode);
    lines = paper.height * LinesPerRow(mode);
  }
  if (scale <= 0) scale = std::max(1, (bits + 1999) / 2000);
  // Square pixels: dots along the line are 9600 / u per inch (u carriage
  // units per byte of 8 dots, 1200 units per inch), lines 600 per inch below
  // resolution 3 and 1200 from it on.
  const int res = mode.resolution;
  const int dots_per_inch = res == 0 ? 300 : res <= 3 ? 600 : res == 4 ? 1200 : res == 6 ? 2400 : 4800;
  const int lines_per_inch = res < 3 ? 600 : 1200;
  // Picks the lines per pixel that match the dots per pixel in inches, rounded to nearest and at
  // least 1: resolution 6 with scale 4 gives (4800 + 1200) / 2400 = 2.
  const int scale_y = std::max(1, (scale * lines_per_inch + dots_per_inch / 2) / dots_per_inch);
  const int w = std::max(1, (bits + scale - 1) / scale), h = std::max(1, (lines + scale_y - 1) / scale_y);
  out.scale = scale;
  out.scale_y = scale_y;
  const double cell = static_cast<double>(scale) * scale_y;
  // Starts as white paper, from which each ink takes its share.
  std::vector<double> rgb(static_cast<std::size_t>(w) * h * 3, 1.0);
  for (std::size_t p = 0; p < page.planes.size() && p < out.inks.size(); ++p) {
    std::vector<std::uint32_t> count(static_cast<std::size_t>(w) * h, 0);
    for (int line = 0; line < std::min(lines, page.planes[p].line_count()); ++line) {
      const std::uint8_t* row = page.planes[p].Row(line);
      if (!row) continue;
      std::uint32_t* cells = count.data() + static_cast<std::size_t>(line / scale_y) * w;
      // The byte limit keeps reads inside the stored line even when the paper is wider; the inner
      // test drops dots beyond the paper within the last byte.
      for (int b = 0; b < std::min(bits + 7, line_bits) / 8; ++b)
        if (row[b])
          for (int t = 0; t < 8 && 8 * b + t < bits; ++t)
            if ((row[b] >> (7 - t)) & 1) ++cells[(8 * b + t) / scale];
    }
    Picture ink;
    ink.width = w;
    ink.height = h;
    ink.pixels.resize(count.size());
    // Entry 3 is K, so an ink without a tint of its own is drawn as black; reordering kTints would
    // change that.
    const InkTint* tint = &kTints[3];
    for (const InkTint& t : kTints)
      if (out.inks[p] == t.name) tint = &t;
    for (std::size_t i = 0; i < count.size(); ++i) {
      const double cover = std::min(1.0, count[i] / cell);
      ink.pixels[i] = static_cast<std::uint8_t>(255.0 - 255.0 * cover + 0.5);
      // Inks multiply, so their order does not matter: half cover of C and of K leaves red at 0.5
      // * 0.5 = 0.25 and green at 0.5.
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] *= 1.0 - cover * (1.0 - tint->keep[c]);
    }
    out.planes.push_back(std::move(ink));
  }
  out.composite.width = w;
  out.composite.height = h;
  out.composite.channels = 3;
  out.composite.pixels.resize(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); ++i)
    out.composite.pixels[i] = static_cast<std::uint8_t>(255.0 * rgb[i] + 0.5);
  return out;
}

}  // namespace cmddec
