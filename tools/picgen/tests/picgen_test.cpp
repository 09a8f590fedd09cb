// The generated pictures and icons: file layout, size, depth, the background
// at pixel (0, 0), shapes that enclose background, and the icons' masks.
#include "tools/picgen/picgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace picgen {
namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned U16(const std::vector<std::uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// A background pixel with shape pixels on all four sides (before the edges):
// between the first and last shape pixel of its row and of its column.
bool EnclosesBackground(const Canvas& c) {
  const int w = c.Width(), h = c.Height();
  std::vector<int> rowFirst(h, w), rowLast(h, -1), colFirst(w, h), colLast(w, -1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (c.At(x, y) == kBackground) continue;
      rowFirst[y] = std::min(rowFirst[y], x);
      rowLast[y] = std::max(rowLast[y], x);
      colFirst[x] = std::min(colFirst[x], y);
      colLast[x] = std::max(colLast[x], y);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (c.At(x, y) == kBackground && rowFirst[y] < x && x < rowLast[y] && colFirst[x] < y && y < colLast[x]) {
        return true;
      }
    }
  }
  return false;
}

TEST(Picgen, EveryDialogBitmapIs488By150In8BitsOnTheTransparentBackground) {
  std::set<int> ids;
  for (const PictureSpec& p : Pictures()) ids.insert(p.id);
  ASSERT_EQ(38u, ids.size());
  EXPECT_EQ(1500, *ids.begin());
  EXPECT_EQ(1537, *ids.rbegin());

  for (const PictureSpec& p : Pictures()) {
    const Canvas c = RenderPicture(p);
    const std::vector<std::uint8_t> file = BmpFile(c, kPicturePalette, kPaletteSize);
    ASSERT_EQ('B', file[0]);
    ASSERT_EQ('M', file[1]);
    EXPECT_EQ(file.size(), U32(file, 2)) << p.id;
    EXPECT_EQ(488u, U32(file, 18)) << p.id;
    EXPECT_EQ(150u, U32(file, 22)) << p.id << ": bottom-up rows";
    EXPECT_EQ(8u, U16(file, 28)) << p.id;
    EXPECT_EQ(0u, U32(file, 30)) << p.id << ": uncompressed";
    // Pixel (0, 0) is the first byte of the last stored row; its colour is
    // the background.
    const std::uint32_t offset = U32(file, 10);
    const std::uint8_t topLeft = file[offset + 149 * 488];
    const size_t entry = 54 + 4u * topLeft;
    EXPECT_EQ(0, file[entry + 2]) << p.id;
    EXPECT_EQ(164, file[entry + 1]) << p.id;
    EXPECT_EQ(144, file[entry]) << p.id;
    EXPECT_TRUE(EnclosesBackground(c)) << p.id << ": shapes must enclose some background";
  }
  // The transparent colour occurs once in the palette.
  int background = 0;
  for (const Rgb& rgb : kPicturePalette) background += rgb.r == 0 && rgb.g == 164 && rgb.b == 144;
  EXPECT_EQ(1, background);
}

// The drawing alone: neither the id nor the brief is written on it, and
// the shapes reach down into the lower part where a caption would sit.
TEST(Picgen, PicturesDifferAndCarryNoCaption) {
  const Canvas a = RenderPicture(Pictures()[0]);
  const Canvas b = RenderPicture(Pictures()[1]);
  PictureSpec renamed = Pictures()[0];
  renamed.id = 1599;
  renamed.label = "SOMETHING ELSE ALTOGETHER";
  const Canvas c = RenderPicture(renamed);
  int differ = 0, captionDiffers = 0, lowInk = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      differ += a.At(x, y) != b.At(x, y);
      captionDiffers += a.At(x, y) != c.At(x, y);
      if (y >= 100) lowInk += a.At(x, y) != kBackground;
    }
  }
  EXPECT_GT(differ, 1000);
  EXPECT_EQ(captionDiffers, 0) << "the id or the brief is drawn";
  EXPECT_GT(lowInk, 500) << "the shapes use the whole height";
}

TEST(Picgen, IconsHave16ColourImagesWithAMask) {
  for (const IconSpec& icon : Icons()) {
    std::vector<Canvas> images;
    for (int size : kIconSizes) images.push_back(RenderIcon(icon, size));
    const std::vector<std::uint8_t> file = IcoFile(images);
    ASSERT_EQ(0u, U16(file, 0));
    ASSERT_EQ(1u, U16(file, 2)) << icon.id << ": an icon";
    ASSERT_EQ(2u, U16(file, 4));
    for (size_t i = 0; i < 2; ++i) {
      const size_t entry = 6 + 16 * i;
      const unsigned size = file[entry];
      EXPECT_EQ(static_cast<unsigned>(kIconSizes[i]), size);
      EXPECT_EQ(16, file[entry + 2]) << "colours";
      EXPECT_EQ(4u, U16(file, entry + 6)) << "bits per pixel";
      const std::uint32_t bytes = U32(file, entry + 8), at = U32(file, entry + 12);
      ASSERT_LE(at + bytes, file.size());
      EXPECT_EQ(2 * size, U32(file, at + 8)) << "colour and mask rows";
      EXPECT_EQ(4u, U16(file, at + 14));
      // Both mask values occur: transparent corners and a drawn shape.
      const std::uint32_t colourBytes = ((size * 4 + 31) / 32) * 4 * size;
      const size_t mask = at + 40 + 64 + colourBytes;
      const std::uint32_t maskBytes = ((size + 31) / 32) * 4 * size;
      ASSERT_EQ(at + bytes, mask + maskBytes);
      bool transparent = false, opaque = false;
      for (std::uint32_t k = 0; k < maskBytes; ++k) {
        if (k % 4 >= (size + 7) / 8) continue;  // row padding
        transparent |= file[mask + k] != 0;
        opaque |= file[mask + k] != 0xFF;
      }
      EXPECT_TRUE(transparent) << icon.id;
      EXPECT_TRUE(opaque) << icon.id;
    }
  }
}

TEST(Picgen, PropertyPageIconsOneImageOfTheirDepthEachDifferent) {
  std::set<int> ids;
  std::set<std::vector<std::uint8_t>> files;
  const std::string rc = UiIconsRc();
  for (const UiIconSpec& icon : UiIcons()) {
    EXPECT_TRUE(ids.insert(icon.id).second) << icon.id << " twice";
    const std::vector<std::uint8_t> file = UiIconFile(RenderUiIcon(icon), icon.bits);
    files.insert(file);
    ASSERT_EQ(1u, U16(file, 4)) << icon.id << ": one image";
    const std::uint32_t bytes = U32(file, 14), at = U32(file, 18);
    ASSERT_EQ(at + bytes, file.size()) << icon.id;
    EXPECT_EQ(static_cast<unsigned>(icon.bits), U16(file, 12)) << icon.id;
    EXPECT_EQ(static_cast<unsigned>(icon.bits), U16(file, at + 14)) << icon.id << ": the image header";
    EXPECT_EQ(static_cast<std::uint32_t>(icon.size), U32(file, at + 4));
    EXPECT_EQ(2u * icon.size, U32(file, at + 8)) << "colour and mask rows";
    EXPECT_EQ(icon.bits == 8 ? 256u : 0u, U32(file, at + 32)) << icon.id << ": palette entries";
    EXPECT_NE(std::string::npos, rc.find(std::to_string(icon.id) + " ICON \"icon" + std::to_string(icon.id) + ".ico\""));
  }
  EXPECT_EQ(files.size(), UiIcons().size()) << "every picture its own";
  // Document types are 8-bit (shown grey), the colour preview 24-bit.
  for (const UiIconSpec& icon : UiIcons()) {
    if (icon.id >= 193 && icon.id <= 196) {
      EXPECT_EQ(8, icon.bits) << icon.id;
    }
    if (icon.id == 177) {
      EXPECT_EQ(24, icon.bits);
    }
  }
  EXPECT_EQ(36u, ids.size());
}

TEST(Picgen, ResourceLinesNameEveryBitmapAndTheDiskCleanupIcon) {
  const std::string rc = DialogPicturesRc();
  for (const PictureSpec& p : Pictures()) {
    EXPECT_NE(std::string::npos, rc.find(std::to_string(p.id) + " BITMAP \"bmp" + std::to_string(p.id) + ".bmp\""));
  }
  EXPECT_NE(std::string::npos, rc.find("1450 ICON \"icon1450.ico\""));
  EXPECT_NE(std::string::npos, rc.find("Generated by tools/picgen"));
}

}  // namespace
}  // namespace picgen

namespace picgen {
namespace {

TEST(PanelPictures, EachShapeLeavesItsTransparentIndexOnlyAroundIt) {
  std::set<int> ids;
  for (const PanelPictureSpec& p : PanelPictures()) {
    ASSERT_TRUE(ids.insert(p.id).second) << p.id;
    const Canvas c = RenderPanelPicture(p);
    ASSERT_EQ(c.Width(), p.width) << p.id;
    ASSERT_EQ(c.Height(), p.height) << p.id;
    EXPECT_EQ(c.At(0, 0), p.transparent) << p.id;
    EXPECT_NE(c.At(p.width / 2, p.height / 2), p.transparent) << p.id;
    // The first row of a skin or button is transparent only at its rounded ends.
    if (p.shape != PanelShape::kRoundButton && p.shape != PanelShape::kMaskedLabel) {
      EXPECT_NE(c.At(p.width / 2, 0), p.transparent) << p.id;
    }
  }
  // The skins, the region, the two window buttons and both layouts' series.
  for (int id : {407, 409, 467, 432, 433, 410, 413, 416, 422, 428, 431, 439, 445, 451, 457, 460, 556, 569, 473, 488, 536, 541})
    EXPECT_EQ(ids.count(id), 1u) << id;
  // Key colours differ from every colour drawn with.
  for (int key : {255, 238, 221})
    for (int i = 0; i < 32; ++i) {
      const Rgb a = PanelPalette(key), b = PanelPalette(i);
      EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << key << " " << i;
    }
  const std::string rc = PanelPicturesRc();
  EXPECT_NE(rc.find("409 BITMAP \"" + BitmapFileName(409) + "\""), std::string::npos);
  EXPECT_NE(rc.find("535 ICON \"" + IconFileName(535) + "\""), std::string::npos);
}

}  // namespace
}  // namespace picgen

namespace picgen {
namespace {

// The toolbar's four series per layout: every id from 1000 to 1135, the 17
// buttons of a series told apart by their glyphs, a state by its face.
TEST(ToolbarPictures, SeriesAreCompleteAndDistinct) {
  std::set<int> ids;
  for (const PanelPictureSpec& p : PanelPictures())
    if (p.shape == PanelShape::kToolbarButton) ids.insert(p.id);
  ASSERT_EQ(ids.size(), 136u);
  EXPECT_EQ(*ids.begin(), 1000);
  EXPECT_EQ(*ids.rbegin(), 1135);
  const auto render = [](int id) {
    for (const PanelPictureSpec& p : PanelPictures())
      if (p.id == id) return RenderPanelPicture(p);
    return Canvas(1, 1, 0);
  };
  const auto differ = [](const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  };
  for (int i = 0; i < 17; ++i)
    for (int j = i + 1; j < 17; ++j) EXPECT_GT(differ(render(1000 + i), render(1000 + j)), 10) << i << " " << j;
  // Normal, hover, disabled and pressed of the classic Select button.
  EXPECT_GT(differ(render(1068), render(1085)), 100);
  EXPECT_GT(differ(render(1068), render(1102)), 100);
  EXPECT_GT(differ(render(1068), render(1119)), 100);
  // The skins and the region share the palette's outline.
  EXPECT_EQ(render(406).Width(), render(408).Width());
  EXPECT_EQ(render(438).Height(), render(408).Height());
}

TEST(PanelCursors, FilesCarryTheHotSpotAndAMask) {
  ASSERT_EQ(PanelCursors().size(), 13u);
  for (const CursorSpec& cursor : PanelCursors()) {
    const Canvas c = RenderCursor(cursor);
    const std::vector<std::uint8_t> file = CurFile(c, cursor.hotX, cursor.hotY);
    EXPECT_EQ(U16(file, 2), 2u) << cursor.id;  // cursor, not icon
    EXPECT_EQ(U16(file, 10), static_cast<unsigned>(cursor.hotX)) << cursor.id;
    EXPECT_EQ(U16(file, 12), static_cast<unsigned>(cursor.hotY)) << cursor.id;
    EXPECT_EQ(U32(file, 18), 22u) << cursor.id;
    EXPECT_EQ(c.At(0, 0), kIconTransparent) << cursor.id;
    int ink = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ink += c.At(x, y) == 0;
    EXPECT_GT(ink, 20) << cursor.id;
  }
  // The rotate cursors point their own ways.
  const auto inkAbove = [](const Canvas& c) {
    int n = 0;
    for (int y = 2; y < 8; ++y)
      for (int x = 10; x < 20; ++x) n += c.At(x, y) == 0;
    return n;
  };
  EXPECT_GT(inkAbove(RenderCursor(PanelCursors()[2])), 10);  // 603: top
  EXPECT_EQ(inkAbove(RenderCursor(PanelCursors()[7])), 0);   // 608: right
  EXPECT_NE(PanelPicturesRc().find("600 CURSOR \"cur600.cur\""), std::string::npos);
}

}  // namespace
}  // namespace picgen
