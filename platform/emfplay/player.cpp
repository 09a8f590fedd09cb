// The EMF+ player over GDI.
#include "platform/emfplay/player.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <string>

#include "shared/debug_print.h"

namespace emfplay {
namespace {

// Plays a parsed EMF+ record list onto a GDI device context, or hands plain EMF bytes to GDI's own
// playback. Records run strictly in order: transform and object records only update the player's
// state, clip records change the DC at once, and drawing records combine both to paint.
// Coordinates pass from world through page to a base matrix, and a metafile found inside an image
// is played by a further player whose base is that image's placement. Whatever a player changes on
// the DC is undone when its run ends.
constexpr std::uint32_t kMetafileEmf = 3;
constexpr std::uint32_t kMetafileEmfPlusOnly = 4;
constexpr std::uint32_t kMetafileEmfPlusDual = 5;
constexpr std::uint32_t kImageBitmap = 1;
constexpr std::uint32_t kImageMetafile = 2;
constexpr std::uint32_t kFontUnitPoint = 3;
constexpr int kScreenDpi = 96;
// The outermost player has depth 0 and nesting is refused from depth 4 on, so at most four levels
// play below the top. This bounds recursion when metafiles contain metafiles.
constexpr int kMaxNesting = 4;

XFORM Matrix(float m11, float m12, float m21, float m22, float dx, float dy) {
  XFORM x;
  x.eM11 = m11;
  x.eM12 = m12;
  x.eM21 = m21;
  x.eM22 = m22;
  x.eDx = dx;
  x.eDy = dy;
  return x;
}

XFORM FromMatrix(const emfplus::Matrix& m) { return Matrix(m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5]); }

// Uses GDI's row-vector order, so eM21 carries y into x and eM12 carries x into y. Sums in double
// and rounds to the nearest device pixel rather than truncating.
POINT Apply(const XFORM& x, float px, float py) {
  const double X = px * x.eM11 + py * x.eM21 + x.eDx;
  const double Y = px * x.eM12 + py * x.eM22 + x.eDy;
  return {static_cast<LONG>(std::lround(X)), static_cast<LONG>(std::lround(Y))};
}

// The device rectangle covering a world rectangle.
RECT DeviceBounds(const XFORM& x, const emfplus::RectF& r) {
  // All four corners are needed because a rotation or shear can make any of them the extreme. A
  // rotated rectangle therefore yields its upright bounding box, which is larger than the shape
  // itself.
  const std::array<POINT, 4> p = {Apply(x, r.x, r.y), Apply(x, r.x + r.width, r.y), Apply(x, r.x, r.y + r.height),
                                  Apply(x, r.x + r.width, r.y + r.height)};
  RECT out = {p[0].x, p[0].y, p[0].x, p[0].y};
  for (const POINT& q : p) {
    out.left = std::min(out.left, q.x);
    out.top = std::min(out.top, q.y);
    out.right = std::max(out.right, q.x);
    out.bottom = std::max(out.bottom, q.y);
  }
  return out;
}

// GDI colours carry no alpha, so the colour is blended as if the paper beneath were white. For
// 0x80FF0000, a is 128: red stays 255, while green and blue become 255 - 255 * 128 / 255 = 127.
COLORREF OverWhite(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  auto mix = [a](std::uint32_t c) { return static_cast<BYTE>(255 - (255 - c) * a / 255); };
  return RGB(mix((argb >> 16) & 0xFF), mix((argb >> 8) & 0xFF), mix(argb & 0xFF));
}

// Holds the state of one metafile's playback. Each instance starts with identity transforms and an
// empty object table, so a nested metafile neither sees nor disturbs its parent's.
class Player {
 public:
  Player(HDC dc, const emfplus::Metafile& metafile, const XFORM& base, int depth)
      : dc_(dc), metafile_(metafile), base_(base), depth_(depth) {}

  void Run() {
    const int saved = SaveDC(dc_);
    // SetWorldTransform fails unless the DC is in advanced graphics mode, so this must come before
    // any record is played.
    SetGraphicsMode(dc_, GM_ADVANCED);
    SetBkMode(dc_, TRANSPARENT);
    for (const emfplus::Record& r : metafile_.records) Play(r);
    // Brings back the caller's graphics mode, background mode, world transform and clip. A nested
    // run relies on this to return the DC as the enclosing DrawImage left it.
    RestoreDC(dc_, saved);
  }

 private:
  // The order matters. With a world translation of 10, a page scale of 2 and an identity base, x =
  // 5 goes to 15 and then to 30.
  XFORM Device() const { return Then(Then(world_, page_), base_); }

  void Play(const emfplus::Record& r) {
    switch (r.type) {
      case emfplus::kHeader:
      case emfplus::kEndOfFile:
        return;
      case emfplus::kObject:
        // Keeps only the record's address and parses it on use. A later object with the same id
        // replaces the earlier one, so drawing records see the latest definition before them.
        if (auto head = emfplus::AsObject(r)) objects_[head->id] = &r;
        return;
      case emfplus::kSetWorldTransform:
        if (auto m = emfplus::AsMatrix(r)) world_ = FromMatrix(*m);
        return;
      case emfplus::kResetWorldTransform:
        world_ = Identity();
        return;
      case emfplus::kMultiplyWorldTransform:
        if (auto m = emfplus::AsMatrix(r)) Multiply(FromMatrix(*m), m->append);
        return;
      case emfplus::kTranslateWorldTransform:
        if (auto t = emfplus::AsTranslate(r)) Multiply(Matrix(1, 0, 0, 1, t->dx, t->dy), t->append);
        return;
      case emfplus::kScaleWorldTransform:
        if (auto s = emfplus::AsScale(r)) Multiply(Matrix(s->sx, 0, 0, s->sy, 0, 0), s->append);
        return;
      case emfplus::kRotateWorldTransform:
        if (auto a = emfplus::AsRotate(r)) Rotate(a->degrees, a->append);
        return;
      case emfplus::kSetPageTransform:
        if (auto p = emfplus::AsPageTransform(r)) Page(*p);
        return;
      case emfplus::kSetClipRect:
        if (auto c = emfplus::AsClipRect(r)) Clip(*c);
        return;
      case emfplus::kResetClip:
        SelectClipRgn(dc_, nullptr);
        return;
      case emfplus::kDrawImage:
        if (auto d = emfplus::AsDrawImage(r)) {
          const emfplus::RectF& t = d->destination;
          // Turns the rectangle into the three corners DrawImage expects: top left, top right,
          // bottom left. The fourth corner follows from these.
          DrawImage(d->image, d->source, {{t.x, t.y}, {t.x + t.width, t.y}, {t.x, t.y + t.height}});
        }
        return;
      case emfplus::kDrawImagePoints:
        // DrawImage indexes three points without checking, so any other count must be stopped
        // here.
        if (auto d = emfplus::AsDrawImagePoints(r); d && d->points.size() == 3) {
          DrawImage(d->image, d->source, d->points);
        }
        return;
      case emfplus::kDrawString:
        if (auto s = emfplus::AsDrawString(r)) Text(s->font, s->brush, s->text, s->layout.x, s->layout.y, false);
        return;
      case emfplus::kDrawDriverString:
        if (auto s = emfplus::AsDrawDriverString(r); s && !s->positions.empty()) {
          // The string is placed by its first position alone, as a baseline origin; GDI's own
          // advances space the rest.
          std::u16string text(s->glyphs.begin(), s->glyphs.end());
          Text(s->font, s->brush, text, s->positions[0].x, s->positions[0].y, true);
        }
        return;
      case emfplus::kDrawRects:
      case emfplus::kFillRects:
        if (auto rects = emfplus::AsRects(r)) Rects(*rects, r.type == emfplus::kFillRects);
        return;
      default:
        // An unhandled record type is logged and skipped, and playback continues with the next
        // one.
        dbg::DebugPrint("PlayEmfPlus: record passed over, 0x%04X\n", r.type);
    }
  }

  // Append applies m after the current transform, otherwise m acts first. With a world scale of 2
  // and a translation of 10, x = 5 lands at 20 when appended and at 30 when prepended.
  void Multiply(const XFORM& m, bool append) { world_ = append ? Then(world_, m) : Then(m, world_); }

  void Rotate(float degrees, bool append) {
    double c = std::cos(degrees * 3.14159265358979323846 / 180), s = std::sin(degrees * 3.14159265358979323846 / 180);
    // Quarter turns exactly, as GDI+ makes them.
    if (std::fabs(c) < 1e-7) c = 0;
    // In floating point, cos(90°) comes out near 6e-17 instead of 0. Clearing such residue keeps
    // quarter turns free of stray shear.
    if (std::fabs(s) < 1e-7) s = 0;
    Multiply(Matrix(static_cast<float>(c), static_cast<float>(s), static_cast<float>(-s), static_cast<float>(c), 0, 0),
             append);
  }

  void Page(const emfplus::PageTransform& p) {
    // Pixel (2) and display (1) units draw as they are; others scale.
    const float scale = p.unit <= 2 ? 1.0f : p.scale;
    // Replaces the page transform rather than multiplying into it, so repeated records do not
    // accumulate.
    page_ = Matrix(scale, 0, 0, scale, 0, 0);
  }

  void Clip(const emfplus::ClipRect& c) {
    const RECT r = DeviceBounds(Device(), c.rect);
    HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    // GDI takes clip regions in device units and ignores the world transform, hence the conversion
    // above. The DC keeps its own copy of the region, so the handle can be deleted right after.
    ExtSelectClipRgn(dc_, region, c.combine == 0 ? RGN_COPY : RGN_AND);
    DeleteObject(region);
  }

  const emfplus::Record* Object(std::uint32_t id) const {
    // The table is keyed by one byte, so only the low eight bits of the id count.
    auto it = objects_.find(static_cast<std::uint8_t>(id));
    return it == objects_.end() ? nullptr : it->second;
  }

  // A reference holds either the ARGB value itself or an object id. A missing object, or one that
  // is not a solid brush, gives opaque black.
  std::uint32_t BrushColor(const emfplus::BrushRef& brush) const {
    if (brush.isColor) return brush.value;
    const emfplus::Record* r = Object(brush.value);
    if (r == nullptr) return 0xFF000000;
    const auto solid = emfplus::AsSolidBrush(*r);
    return solid ? solid->argb : 0xFF000000;
  }

  void DrawImage(std::uint8_t id, const emfplus::RectF& s, const std::vector<emfplus::PointF>& p) {
    const emfplus::Record* r = Object(id);
    const auto image = r ? emfplus::AsImage(*r) : std::nullopt;
    // A zero source extent would divide by zero in the mapping below.
    if (!image || s.width == 0 || s.height == 0) return;
    // Image space into the destination parallelogram.
    const float m11 = (p[1].x - p[0].x) / s.width, m12 = (p[1].y - p[0].y) / s.width;
    const float m21 = (p[2].x - p[0].x) / s.height, m22 = (p[2].y - p[0].y) / s.height;
    // The offsets make the source's top left corner land on p[0]. With source x 10 and width 100,
    // and a destination from x 30 to 230, m11 is 2 and the offset is 30 - 20 = 10, so 10 maps to
    // 30 and 110 to 230.
    const XFORM map = Matrix(m11, m12, m21, m22, p[0].x - s.x * m11 - s.y * m21, p[0].y - s.x * m12 - s.y * m22);
    const XFORM to_device = Then(map, Device());
    const int saved = SaveDC(dc_);
    const RECT clip = DeviceBounds(to_device, s);
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    // The whole image is played, not just its source part, so the clip cuts off what lies outside.
    // RGN_AND keeps any clip already set by the records.
    ExtSelectClipRgn(dc_, region, RGN_AND);
    DeleteObject(region);
    if (image->type == kImageMetafile) {
      Metafile(*image, to_device);
    } else if (image->type == kImageBitmap) {
      Bitmap(*image, to_device);
    }
    // Undoes both the clip above and the world transform that Metafile or Bitmap leaves set.
    RestoreDC(dc_, saved);
  }

  void Metafile(const emfplus::Image& image, const XFORM& to_device) {
    if (image.metafileType == kMetafileEmfPlusOnly || image.metafileType == kMetafileEmfPlusDual) {
      emfplus::Metafile nested;
      std::string error;
      if (depth_ >= kMaxNesting || !emfplus::Read(image.payload.data(), image.payload.size(), &nested, &error)) {
        dbg::DebugPrint("PlayEmfPlus: nested metafile not played, %d\n", depth_);
        return;
      }
      // The nested metafile is a local that the new player only refers to, which works because Run
      // finishes before it goes out of scope.
      Player(dc_, nested, to_device, depth_ + 1).Run();
      return;
    }
    if (image.metafileType != kMetafileEmf) {
      dbg::DebugPrint("PlayEmfPlus: metafile kind not played, %u\n", image.metafileType);
      return;
    }
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(image.payload.size()), image.payload.data());
    ENHMETAHEADER h = {};
    // The millimetre sizes are divisors below, so zero or negative ones end the playback here.
    if (emf == nullptr || !GetEnhMetaFileHeader(emf, sizeof h, &h) || h.szlMillimeters.cx <= 0 ||
        h.szlMillimeters.cy <= 0) {
      if (emf) DeleteEnhMetaFile(emf);
      return;
    }
    // The picture frame in the reference device's pixels: the image's space.
    auto px = [](LONG v, LONG pixels, LONG mm) { return static_cast<LONG>(std::llround(double(v) * pixels / (mm * 100.0))); };
    const RECT frame = {px(h.rclFrame.left, h.szlDevice.cx, h.szlMillimeters.cx),
                        px(h.rclFrame.top, h.szlDevice.cy, h.szlMillimeters.cy),
                        px(h.rclFrame.right, h.szlDevice.cx, h.szlMillimeters.cx),
                        px(h.rclFrame.bottom, h.szlDevice.cy, h.szlMillimeters.cy)};
    SetWorldTransform(dc_, &to_device);
    PlayEnhMetaFile(dc_, emf, &frame);
    DeleteEnhMetaFile(emf);
  }

  void Bitmap(const emfplus::Image& image, const XFORM& to_device) {
    // Uncompressed 32-bit pixels only (the package draws no bitmaps).
    const std::size_t stride = std::size_t(image.width) * 4;
    // Width and height are tested before the payload size, so the stride of a negative width is
    // never relied on. The payload must cover every row, since StretchDIBits reads them all.
    if (image.bitmapType != 0 || image.width <= 0 || image.height <= 0 ||
        image.payload.size() < stride * std::size_t(image.height)) {
      dbg::DebugPrint("PlayEmfPlus: bitmap not played, %u\n", image.bitmapType);
      return;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // A negative height marks the rows as stored top down.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    SetWorldTransform(dc_, &to_device);
    StretchDIBits(dc_, 0, 0, image.width, image.height, 0, 0, image.width, image.height, image.payload.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }

  void Text(std::uint8_t font_id, const emfplus::BrushRef& brush, const std::u16string& text, float x, float y,
            bool baseline) {
    const emfplus::Record* r = Object(font_id);
    const auto font = r ? emfplus::AsFont(*r) : std::nullopt;
    if (!font || text.empty()) return;
    LOGFONTW lf = {};
    // Point sizes become pixels at 96 dpi, so 12 points give 16. Other units are taken as world
    // units, and the world transform scales either result to the device.
    const float em = font->unit == kFontUnitPoint ? font->emSize * kScreenDpi / 72 : font->emSize;
    // A negative height asks GDI to match the em height rather than the cell height, which
    // includes internal leading.
    lf.lfHeight = -static_cast<LONG>(std::lround(em));
    lf.lfWeight = (font->style & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font->style & 2) ? 1 : 0;
    // Longer names are cut to 31 characters; the zeroed LOGFONTW supplies the terminator.
    const std::size_t n = std::min<std::size_t>(font->family.size(), LF_FACESIZE - 1);
    for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = font->family[i];
    HFONT gdi_font = CreateFontIndirectW(&lf);
    const XFORM device = Device();
    SetWorldTransform(dc_, &device);
    HGDIOBJ old = SelectObject(dc_, gdi_font);
    SetTextColor(dc_, OverWhite(BrushColor(brush)));
    SetTextAlign(dc_, baseline ? TA_BASELINE | TA_LEFT : TA_TOP | TA_LEFT);
    ExtTextOutW(dc_, std::lround(x), std::lround(y), 0, nullptr, reinterpret_cast<const wchar_t*>(text.data()),
                static_cast<UINT>(text.size()), nullptr);
    // The font must be out of the DC before it is deleted, since GDI does not delete a selected
    // object.
    SelectObject(dc_, old);
    DeleteObject(gdi_font);
    const XFORM identity = Identity();
    SetWorldTransform(dc_, &identity);
  }

  void Rects(const emfplus::Rects& rects, bool fill) {
    std::uint32_t argb = 0xFF000000;
    float width = 1;
    if (fill) {
      argb = BrushColor(rects.brush);
    } else if (const emfplus::Record* r = Object(rects.brush.value)) {
      if (auto pen = emfplus::AsPen(*r)) {
        argb = pen->argb;
        width = pen->width;
      }
    }
    const XFORM device = Device();
    SetWorldTransform(dc_, &device);
    if (fill) {
      HBRUSH b = CreateSolidBrush(OverWhite(argb));
      for (const emfplus::RectF& q : rects.rects) {
        // Rounds the edges, not the width, so neighbouring rectangles that share an edge still
        // meet. For x 10.4 and width 5.3 the box runs from 10 to 16.
        const RECT box = {std::lround(q.x), std::lround(q.y), std::lround(q.x + q.width), std::lround(q.y + q.height)};
        FillRect(dc_, &box, b);
      }
      DeleteObject(b);
    } else {
      LOGBRUSH lb = {BS_SOLID, OverWhite(argb), 0};
      // A geometric pen's width is in world units and scales with the transform. It is kept at 1
      // or more after rounding.
      HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER,
                              static_cast<DWORD>(std::max(1L, std::lround(width))), &lb, 0, nullptr);
      HGDIOBJ old = SelectObject(dc_, pen);
      for (const emfplus::RectF& q : rects.rects) {
        const POINT p[5] = {{std::lround(q.x), std::lround(q.y)},
                            {std::lround(q.x + q.width), std::lround(q.y)},
                            {std::lround(q.x + q.width), std::lround(q.y + q.height)},
                            {std::lround(q.x), std::lround(q.y + q.height)},
                            {std::lround(q.x), std::lround(q.y)}};
        // Polyline draws only the outline and leaves the inside untouched. It does not join its
        // last point to its first, so the square end caps fill that corner.
        Polyline(dc_, p, 5);
      }
      SelectObject(dc_, old);
      DeleteObject(pen);
    }
    const XFORM identity = Identity();
    SetWorldTransform(dc_, &identity);
  }

  HDC dc_;
  // Held by reference, and objects_ points into its records, so the metafile must outlive the
  // player and stay unchanged.
  const emfplus::Metafile& metafile_;
  XFORM base_;
  int depth_;
  XFORM world_ = Identity();
  XFORM page_ = Identity();
  std::map<std::uint8_t, const emfplus::Record*> objects_;
};

}  // namespace

XFORM Identity() { return Matrix(1, 0, 0, 1, 0, 0); }

// The result applies a first and b second. Swapping the arguments changes the outcome whenever
// scaling or rotation meets a translation.
XFORM Then(const XFORM& a, const XFORM& b) {
  XFORM out;
  CombineTransform(&out, &a, &b);
  return out;
}

void PlayEmfPlus(HDC dc, const emfplus::Metafile& metafile, const XFORM& base) {
  Player(dc, metafile, base, 0).Run();
}

bool PlayMetafileBytes(HDC dc, const std::vector<std::uint8_t>& bytes, int width, int height) {
  emfplus::Metafile metafile;
  std::string error;
  if (!emfplus::Read(bytes.data(), bytes.size(), &metafile, &error)) {
    dbg::DebugPrint("PlayMetafileBytes: no metafile, %d\n", static_cast<int>(bytes.size()));
    return false;
  }
  // Any EMF+ records take precedence and play at identity, where width and height have no effect.
  // Without them the bytes are played as plain EMF, its frame stretched to 0, 0, width, height.
  if (!metafile.records.empty()) {
    PlayEmfPlus(dc, metafile, Identity());
    return true;
  }
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (emf == nullptr) return false;
  const RECT page = {0, 0, width, height};
  PlayEnhMetaFile(dc, emf, &page);
  DeleteEnhMetaFile(emf);
  return true;
}

}  // namespace emfplay
