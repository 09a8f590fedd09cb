// BMP and ICO files of the generated pictures, and their resource-script lines.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr std::uint32_t kInfoHeaderSize = 40;

// BITMAPINFOHEADER: rows as given (a bottom-up picture), uncompressed.
void PutInfoHeader(std::vector<std::uint8_t>& out, int width, int rows, int bits, std::uint32_t imageSize, int colours) {
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(rows));
  Put16(out, 1);  // planes
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 dpi in pixels per metre
  Put32(out, 3780);
  Put32(out, static_cast<std::uint32_t>(colours));
  Put32(out, 0);
}

void PutPalette(std::vector<std::uint8_t>& out, const Rgb* palette, int colours) {
  for (int i = 0; i < colours; ++i) {
    out.push_back(palette[i].b);
    out.push_back(palette[i].g);
    out.push_back(palette[i].r);
    out.push_back(0);
  }
}

std::uint32_t Stride(int width, int bits) { return ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4; }

// The AND mask rows of an icon image, bottom-up: set where the screen shows.
void PutMask(std::vector<std::uint8_t>& out, const Canvas& c, std::uint8_t transparent) {
  const int n = c.Width();
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(Stride(n, 1), 0);
    for (int x = 0; x < n; ++x) {
      if (c.At(x, y) == transparent) row[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

// One icon image: header with the doubled height, palette, colour rows and
// mask rows, both bottom-up.
std::vector<std::uint8_t> IconImage(const Canvas& c) {
  const int n = c.Width();
  const std::uint32_t colourStride = Stride(n, 4), maskStride = Stride(n, 1);
  std::vector<std::uint8_t> out;
  PutInfoHeader(out, n, 2 * n, 4, (colourStride + maskStride) * static_cast<std::uint32_t>(n), 16);
  PutPalette(out, kIconPalette, 16);
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(colourStride, 0);
    for (int x = 0; x < n; ++x) {
      const std::uint8_t v = c.At(x, y) == kIconTransparent ? 0 : c.At(x, y);
      row[static_cast<size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : v);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  PutMask(out, c, kIconTransparent);
  return out;
}

}  // namespace

std::vector<std::uint8_t> BmpFile(const Canvas& c, const Rgb* palette, int colours) {
  const std::uint32_t stride = Stride(c.Width(), 8);
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(c.Height());
  const std::uint32_t offset = 14 + kInfoHeaderSize + 4 * static_cast<std::uint32_t>(colours);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  PutInfoHeader(out, c.Width(), c.Height(), 8, imageSize, colours);
  PutPalette(out, palette, colours);
  for (int y = c.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.Width(); ++x) out.push_back(c.At(x, y));
    for (std::uint32_t pad = static_cast<std::uint32_t>(c.Width()); pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

namespace {

// The icon file's directory and images; each image of `bits` per pixel with
// `colours` palette entries (0 above 8 bits).
std::vector<std::uint8_t> IconDirectory(const std::vector<int>& sizes, const std::vector<std::vector<std::uint8_t>>& bodies,
                                        int bits, int colours) {
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(bodies.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    out.push_back(static_cast<std::uint8_t>(sizes[i]));
    out.push_back(static_cast<std::uint8_t>(sizes[i]));
    out.push_back(static_cast<std::uint8_t>(colours < 256 ? colours : 0));
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> IcoFile(const std::vector<Canvas>& images) {
  std::vector<std::vector<std::uint8_t>> bodies;
  std::vector<int> sizes;
  for (const Canvas& c : images) {
    bodies.push_back(IconImage(c));
    sizes.push_back(c.Width());
  }
  return IconDirectory(sizes, bodies, 4, 16);
}

std::vector<std::uint8_t> UiIconFile(const Canvas& c, int bits) {
  const int n = c.Width();
  const std::uint32_t colourStride = Stride(n, bits), maskStride = Stride(n, 1);
  const int colours = bits == 8 ? 256 : 0;
  std::vector<std::uint8_t> body;
  PutInfoHeader(body, n, 2 * n, bits, (colourStride + maskStride) * static_cast<std::uint32_t>(n), colours);
  if (bits == 8) {
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    std::copy(kPicturePalette, kPicturePalette + kPaletteSize, palette.begin());
    PutPalette(body, palette.data(), 256);
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(colourStride, 0);
    for (int x = 0; x < n; ++x) {
      const std::uint8_t v = c.At(x, y);
      if (bits == 8) {
        row[static_cast<size_t>(x)] = v;
      } else {
        const Rgb& rgb = kPicturePalette[v < kPaletteSize ? v : static_cast<std::uint8_t>(kBlack)];
        row[static_cast<size_t>(3 * x)] = rgb.b;
        row[static_cast<size_t>(3 * x + 1)] = rgb.g;
        row[static_cast<size_t>(3 * x + 2)] = rgb.r;
      }
    }
    body.insert(body.end(), row.begin(), row.end());
  }
  PutMask(body, c, kBackground);
  return IconDirectory({n}, {body}, bits, colours);
}

std::vector<std::uint8_t> CurFile(const Canvas& c, int hotX, int hotY) {
  // A cursor directory is an icon directory of type 2 whose planes and
  // depth fields hold the hot spot.
  std::vector<std::uint8_t> file = IconDirectory({c.Width()}, {IconImage(c)}, 4, 16);
  file[2] = 2;
  file[6 + 4] = static_cast<std::uint8_t>(hotX);
  file[6 + 5] = static_cast<std::uint8_t>(hotX >> 8);
  file[6 + 6] = static_cast<std::uint8_t>(hotY);
  file[6 + 7] = static_cast<std::uint8_t>(hotY >> 8);
  return file;
}

std::string CursorFileName(int id) { return "cur" + std::to_string(id) + ".cur"; }

std::string BitmapFileName(int id) { return "bmp" + std::to_string(id) + ".bmp"; }

std::string IconFileName(int id) { return "icon" + std::to_string(id) + ".ico"; }

std::string DialogPicturesRc() {
  std::string rc =
      "// Pictures of the message dialogs: bitmaps 1500 to 1537 and the disk\n"
      "// cleanup icon 1450. Generated by tools/picgen; do not edit.\n";
  for (const PictureSpec& p : Pictures()) {
    rc += std::to_string(p.id) + " BITMAP \"" + BitmapFileName(p.id) + "\"\n";
  }
  rc += "1450 ICON \"" + IconFileName(1450) + "\"\n";
  return rc;
}

}  // namespace picgen
