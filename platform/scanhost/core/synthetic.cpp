// Synthetic originals, preview rows, job scans and the image files.
#include "platform/scanhost/core/synthetic.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace scanhost {
namespace {

constexpr Rgb kWhite = {255, 255, 255};

// The left and top edges are inside, the right and bottom are not, so the colour ramps that start
// at an edge stop short of their end value.
bool Inside(double x, double y, double l, double t, double r, double b) { return x >= l && x < r && y >= t && y < b; }

// Text lines of dark bars on white, and a colour chart in the top left.
Rgb Document(double x, double y) {
  // The chart's red grows with x and its green with y: at x 1.5, y 1.0 they are 127 and 63. The
  // area ends before 2.5, so neither passes 253 and the casts never wrap.
  if (Inside(x, y, 0.5, 0.5, 2.5, 2.5))
    return {static_cast<std::uint8_t>((x - 0.5) * 127), static_cast<std::uint8_t>((y - 0.5) * 127), 160};
  // The text repeats every 0.25 in with bars 0.12 in high: y 3.1 leaves 0.1 and is ink, y 3.2
  // leaves 0.2 and is white. The same remainder on x makes words of 0.5 in with gaps of 0.1.
  const double line = std::fmod(y, 0.25);
  if (y > 3 && y < 10.5 && x > 0.75 && x < 7.75 && line < 0.12 && std::fmod(x, 0.6) < 0.5) return {30, 30, 40};
  return kWhite;
}

// Two colour photographs and a gray one on a white page.
Rgb Photos(double x, double y) {
  if (Inside(x, y, 1, 1, 5, 4)) return {static_cast<std::uint8_t>(60 + (x - 1) * 40), 120, static_cast<std::uint8_t>(200 - (y - 1) * 40)};
  if (Inside(x, y, 5.75, 1, 7.75, 4.5)) {
    const auto v = static_cast<std::uint8_t>(70 + (y - 1) * 25);
    return {v, v, v};
  }
  if (Inside(x, y, 2, 6, 7, 9.5)) return {200, static_cast<std::uint8_t>(80 + (y - 6) * 30), 50};
  return kWhite;
}

// A negative strip: orange base, frames 1.4 in wide with 0.1 in between.
Rgb Film(double x, double y) {
  if (y < 0.3 || y > 1.3) return {20, 20, 20};
  // Position within one frame pitch: x 2.95 leaves 1.45, past the 1.4 in frame, and shows the
  // orange base.
  if (std::fmod(x, 1.5) > 1.4) return {230, 140, 80};
  return {static_cast<std::uint8_t>(150 + std::fmod(x, 1.5) * 50), 90, 60};
}

// Mounted slides: gray mounts of 2 in with a 1.4 x 0.9 in window.
Rgb Slides(double x, double y) {
  // Folds the page into tiles of 2 x 2 in, one per mount: the point 2.5, 3.0 becomes 0.5, 1.0,
  // which lies in the window.
  const double mx = std::fmod(x, 2.0), my = std::fmod(y, 2.0);
  if (mx > 0.3 && mx < 1.7 && my > 0.55 && my < 1.45) return {static_cast<std::uint8_t>(mx * 120), 140, 190};
  return {110, 110, 110};
}

// Writes little-endian and keeps only the low 16 bits of the value; the caller must have sized the
// buffer, as nothing grows here.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  // The top byte is widened to unsigned before its shift, because a byte of 128 or more would
  // otherwise reach the sign bit of an int.
  return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

}  // namespace

// Preview and job scans both sample through this one function, so a scan shows the same original
// as the preview before it.
Rgb PagePixel(Page page, double x, double y) {
  switch (page) {
    case Page::kDocument: return Document(x, y);
    case Page::kPhotos: return Photos(x, y);
    case Page::kFilm: return Film(x, y);
    case Page::kSlides: return Slides(x, y);
  }
  // Reached only by a value outside the enumerators, which reads as blank paper.
  return kWhite;
}

// Numbers rows from the top but stores them from the buffer's end, so the buffer must hold the
// request's whole height even when one batch is drawn. Rows past the height are left out.
void RenderPreviewRows(Page page, const panel::PreviewRequestBlock& request, std::uint32_t first,
                       std::uint32_t count, std::uint8_t* buffer) {
  // A resolution of zero counts as 1, which keeps the divisions below finite.
  const double dpi = request.resolution ? request.resolution : 1;
  const std::uint32_t rowBytes = panel::ColorRowBytes(request.width);
  for (std::uint32_t row = first; row < first + count && row < request.height; ++row) {
    std::uint8_t* out = buffer + static_cast<std::size_t>(request.height - 1 - row) * rowBytes;
    for (std::uint32_t x = 0; x < request.width; ++x) {
      // The half pixel samples at the pixel's centre: at 100 dpi, column 0 reads 0.005 in right of
      // the area's left edge.
      const Rgb p = PagePixel(page, request.left + (x + 0.5) / dpi, request.top + (row + 0.5) / dpi);
      out[3 * x] = p.b;
      out[3 * x + 1] = p.g;
      out[3 * x + 2] = p.r;
    }
  }
}

// Looks a value up in the channel's part of the table. The depth must lie in 8..16, which ScanJob
// checks first, or the shift by depth - 8 would be negative.
std::uint16_t ThroughTable(const JobTable& table, int c, std::uint8_t v, int bits) {
  const std::uint32_t e = 1u << table.depth;
  // Without a table the value is only widened: 255 * 257 is 65535, so full white stays full white
  // at 16 bits.
  if (table.bytes == nullptr) return bits == 16 ? static_cast<std::uint16_t>(v * 257) : v;
  // Channels follow one another, 2^depth entries each, and the 8-bit value is spread over them. At
  // depth 10, value 255 of channel 1 reads entry 1024 + 1020 = 2044.
  const std::uint32_t index = c * e + (static_cast<std::uint32_t>(v) << (table.depth - 8));
  if (table.wide) {
    std::uint16_t w;
    // Copied bytewise, since the table may start at an odd offset of the request block.
    std::memcpy(&w, table.bytes + 2 * index, 2);
    // Stretches the entry's range to 16 bits: at depth 10 an entry of 1023 becomes 65535. The
    // product is taken in 64 bits, because 65535 * 65535 * 1 would leave no room to spare in 32.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(w) * 65535 / (e - 1));
  }
  const std::uint8_t b = table.bytes[index];
  return bits == 16 ? static_cast<std::uint16_t>(b * 257) : b;
}

// Samples the original once per output pixel. The scale goes into the pixel count and not into the
// stored dpi, so a job at scale 2 comes out twice as large on paper.
bool ScanJob(Page page, const panel::JobRecord& job, const JobTable& table, std::uint64_t maxPixels,
             ScannedImage* image) {
  const double sx = job.scaleX * job.resolutionX, sy = job.scaleY * job.resolutionY;
  const double w = std::fabs(job.outRight - job.outLeft) * sx, h = std::fabs(job.outBottom - job.outTop) * sy;
  // Written as a negation so that a NaN size fails too. All limits are tested before the casts and
  // the allocation, and a zero or negative scale ends here as well.
  if (!(w >= 1 && h >= 1) || w * h > static_cast<double>(maxPixels) || table.depth < 8 || table.depth > 16)
    return false;
  // Fractions of a pixel are dropped: 601.5 becomes 601.
  image->width = static_cast<std::uint32_t>(w);
  image->height = static_cast<std::uint32_t>(h);
  image->channels = job.imageType == panel::kTypeColor ? 3 : 1;
  image->bits = job.imageType == panel::kTypeBlackWhite ? 1 : job.depth == panel::kDepth16 ? 16 : 8;
  image->dpiX = job.resolutionX;
  image->dpiY = job.resolutionY;
  image->samples.assign(static_cast<std::size_t>(image->width) * image->height * image->channels, 0);
  // The smaller edge is the start, so an area given right to left scans like the same area left to
  // right.
  const double left = job.outLeft < job.outRight ? job.outLeft : job.outRight;
  const double top = job.outTop < job.outBottom ? job.outTop : job.outBottom;
  std::uint16_t* out = image->samples.data();
  for (std::uint32_t y = 0; y < image->height; ++y) {
    for (std::uint32_t x = 0; x < image->width; ++x) {
      const Rgb p = PagePixel(page, left + (x + 0.5) / sx, top + (y + 0.5) / sy);
      if (image->channels == 3) {
        *out++ = ThroughTable(table, 0, p.r, image->bits);
        *out++ = ThroughTable(table, 1, p.g, image->bits);
        *out++ = ThroughTable(table, 2, p.b, image->bits);
        continue;
      }
      // The weights add up to 100, so white stays exactly 255 and black 0.
      const std::uint8_t gray = static_cast<std::uint8_t>((p.r * 30 + p.g * 59 + p.b * 11) / 100);
      // Black-and-white goes through the table first and is compared after it; a value equal to
      // the threshold counts as white, stored as 1.
      if (image->bits == 1) {
        *out++ = ThroughTable(table, 0, gray, 8) >= job.threshold ? 1 : 0;
      } else {
        *out++ = ThroughTable(table, 0, gray, image->bits);
      }
    }
  }
  return true;
}

void Orient(double rotation, int mirror, ScannedImage* image) {
  // Brings any whole quarter turn into 0..3, negative ones too: -90 gives -1, then -1 + 4 = 3,
  // three turns clockwise.
  const int turns = (static_cast<int>(std::lround(rotation / 90)) % 4 + 4) % 4;
  const std::uint32_t w = image->width, h = image->height;
  const bool across = turns % 2 == 1;
  const std::uint32_t ow = across ? h : w, oh = across ? w : h;
  const int channels = image->channels;
  std::vector<std::uint16_t> out(image->samples.size());
  for (std::uint32_t y = 0; y < oh; ++y)
    for (std::uint32_t x = 0; x < ow; ++x) {
      // The output pixel before the mirror, then the source pixel before the turn.
      const std::uint32_t mx = mirror & 1 ? ow - 1 - x : x, my = mirror & 2 ? oh - 1 - y : y;
      std::uint32_t sx = mx, sy = my;
      // One clockwise turn brings the source's bottom left to the output's top left: output 0, 0
      // reads source 0, h - 1.
      if (turns == 1) sx = my, sy = h - 1 - mx;
      if (turns == 2) sx = w - 1 - mx, sy = h - 1 - my;
      if (turns == 3) sx = w - 1 - my, sy = mx;
      for (int c = 0; c < channels; ++c) out[(static_cast<std::size_t>(y) * ow + x) * channels + c] = image->At(sx, sy, c);
    }
  // The size changes only after the loop, because At finds its sample with the old width.
  image->samples.swap(out);
  image->width = ow;
  image->height = oh;
  // A quarter turn exchanges the axes, so the two resolutions must follow them.
  if (across) std::swap(image->dpiX, image->dpiY);
}

// Stores only the low byte of a sample, so 16-bit images belong in TiffFile. Header fields not set
// here stay zero from the fill, which for the compression field means uncompressed.
std::vector<std::uint8_t> BmpFile(const ScannedImage& image) {
  const int bpp = image.bits == 1 ? 1 : image.channels == 3 ? 24 : 8;
  const std::uint32_t colors = bpp == 24 ? 0 : bpp == 8 ? 256 : 2;
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which take 32 bytes.
  const std::uint32_t rowBytes = (image.width * bpp + 31) / 32 * 4;
  // The pixels follow the palette: at 54 for colour, 1078 for gray and 62 for black-and-white.
  const std::uint32_t offset = 54 + colors * 4;
  std::vector<std::uint8_t> out(offset + static_cast<std::size_t>(rowBytes) * image.height, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, offset);
  Put32(out, 14, 40);
  Put32(out, 18, image.width);
  Put32(out, 22, image.height);
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<std::uint32_t>(bpp));
  Put32(out, 34, rowBytes * image.height);
  // Dots per inch to dots per metre, rounded: 300 dpi gives 11811.
  const std::uint32_t ppm = static_cast<std::uint32_t>(image.dpiX / 0.0254 + 0.5);
  Put32(out, 38, ppm);
  Put32(out, 42, static_cast<std::uint32_t>(image.dpiY / 0.0254 + 0.5));
  Put32(out, 46, colors);
  for (std::uint32_t i = 0; i < colors; ++i) {
    // With two colours, index 1 must be full white, matching the sample 1 that ScanJob stores for
    // white.
    const std::uint8_t v = static_cast<std::uint8_t>(colors == 2 ? i * 255 : i);
    out[54 + 4 * i] = out[55 + 4 * i] = out[56 + 4 * i] = v;
  }
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // A positive height means bottom-up rows, so the image's top row goes last.
    std::uint8_t* row = out.data() + offset + static_cast<std::size_t>(image.height - 1 - y) * rowBytes;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (bpp == 24) {
        for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<std::uint8_t>(image.At(x, y, 2 - c));
      } else if (bpp == 8) {
        row[x] = static_cast<std::uint8_t>(image.At(x, y, 0));
      } else if (image.At(x, y, 0)) {
        // The leftmost pixel is the highest bit: x 10 sets 0x20 in byte 1. Only ones are set,
        // which relies on the zero fill.
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return out;
}

bool ReadBmp(const std::vector<std::uint8_t>& file, ScannedImage* image) {
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t offset = Get32(file, 10), width = Get32(file, 18), height = Get32(file, 22);
  const int bpp = file[28];
  // The limits keep the row size below within 32 bits. A top-down file, whose height is negative,
  // reads as a huge unsigned height and is refused here.
  if ((bpp != 1 && bpp != 8 && bpp != 24) || width == 0 || height == 0 || width > 65535 || height > 65535)
    return false;
  const std::uint32_t rowBytes = (width * bpp + 31) / 32 * 4;
  // The offset is tested first so the subtraction cannot wrap, and dividing avoids a product that
  // could overflow. The row size is at least 4, as the width is not zero.
  if (offset > file.size() || (file.size() - offset) / rowBytes < height) return false;
  image->width = width;
  image->height = height;
  image->channels = bpp == 24 ? 3 : 1;
  image->bits = bpp == 1 ? 1 : 8;
  image->samples.assign(static_cast<std::size_t>(width) * height * image->channels, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = file.data() + offset + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint16_t* px = &image->samples[(static_cast<std::size_t>(y) * width + x) * image->channels];
      if (bpp == 24) {
        for (int c = 0; c < 3; ++c) px[c] = row[3 * x + 2 - c];
      } else if (bpp == 8) {
        // The palette is not consulted: BmpFile's gray palette maps every index to itself.
        px[0] = row[x];
      } else {
        px[0] = (row[x / 8] >> (7 - x % 8)) & 1;
      }
    }
  }
  return true;
}

std::vector<std::uint8_t> TiffFile(const ScannedImage& image) {
  // Header, one directory of 13 entries, then the bits-per-sample list, the
  // two resolutions and the one strip.
  constexpr int kEntries = 13;
  // With 13 entries the lists start at 8 + 2 + 156 + 4 = 170, the resolutions at 178 and the strip
  // at 194. The four bytes after the entries stay zero: no further directory.
  const std::uint32_t ifd = 8, extra = ifd + 2 + kEntries * 12 + 4;
  const std::uint32_t bitsAt = extra, resAt = bitsAt + 8, stripAt = resAt + 16;
  const std::uint32_t bytesPerSample = image.bits == 16 ? 2 : 1;
  const std::uint32_t stripBytes = image.width * image.height * image.channels * bytesPerSample;
  std::vector<std::uint8_t> out(stripAt + stripBytes, 0);
  out[0] = out[1] = 'I';
  Put16(out, 2, 42);
  Put32(out, 4, ifd);
  Put16(out, ifd, kEntries);
  std::size_t at = ifd + 2;
  // Appends the next directory entry. TIFF wants the tags in ascending order, so a new call must
  // go in at its tag's place, and kEntries must match the number of calls.
  auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
    Put16(out, at, tag);
    Put16(out, at + 2, type);
    Put32(out, at + 4, count);
    // A single short sits in the first two bytes of the value field; the other kinds fill all four
    // with a value or an offset.
    if (type == 3 && count == 1) {
      Put16(out, at + 8, value);
    } else {
      Put32(out, at + 8, value);
    }
    at += 12;
  };
  const std::uint32_t bits = image.bits == 16 ? 16 : 8;
  entry(256, 4, 1, image.width);
  entry(257, 4, 1, image.height);
  // Three shorts do not fit in the value field, so colour points to the list, while gray holds its
  // one number directly.
  entry(258, 3, image.channels, image.channels == 3 ? bitsAt : bits);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, image.channels == 3 ? 2 : 1);
  entry(273, 4, 1, stripAt);
  entry(277, 3, 1, static_cast<std::uint32_t>(image.channels));
  entry(278, 4, 1, image.height);
  entry(279, 4, 1, stripBytes);
  entry(282, 5, 1, resAt);
  entry(283, 5, 1, resAt + 8);
  entry(284, 3, 1, 1);
  entry(296, 3, 1, 2);
  for (int c = 0; c < 3; ++c) Put16(out, bitsAt + 2 * c, bits);
  // Each resolution is a fraction, whole dpi over 1.
  Put32(out, resAt, static_cast<std::uint32_t>(image.dpiX));
  Put32(out, resAt + 4, 1);
  Put32(out, resAt + 8, static_cast<std::uint32_t>(image.dpiY));
  Put32(out, resAt + 12, 1);
  std::size_t p = stripAt;
  for (std::uint16_t s : image.samples) {
    if (bytesPerSample == 2) {
      Put16(out, p, s);
      p += 2;
    } else {
      out[p++] = static_cast<std::uint8_t>(s);
    }
  }
  return out;
}

}  // namespace scanhost
