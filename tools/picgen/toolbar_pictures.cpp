// The preview toolbar's pictures (its two skins, its window shape and the
// 17 buttons' pictures in four states per layout) and the preview window's
// cursors: magnifiers, hand, add cross and the curved rotate arrows.
#include <cmath>

#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

constexpr int kToolbarW = 92, kToolbarH = 392, kToolbarRound = 12;
constexpr int kButtonSize = 32, kButtons = 17;
constexpr int kFirstButtonPicture = 1000;
constexpr std::uint8_t kOutside = 255;
// Series order of the pictures: normal, hover, disabled, pressed (wizard
// from 1000, classic from 1068), 17 pictures each.
constexpr int kSeriesStates[4] = {0, 1, 3, 2};

bool InsideRound(int x, int y, int w, int h, int r) {
  const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
  const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Canvas ToolbarShape(std::uint8_t inside) {
  Canvas c(kToolbarW, kToolbarH, kOutside);
  for (int y = 0; y < kToolbarH; ++y)
    for (int x = 0; x < kToolbarW; ++x)
      if (InsideRound(x, y, kToolbarW, kToolbarH, kToolbarRound)) c.Set(x, y, inside);
  return c;
}

Canvas ToolbarSkin(const PanelPictureSpec& p) {
  const bool wizard = p.id == 406;
  const std::uint8_t body = wizard ? kWizardBody : kClassicBody, dark = wizard ? kWizardDark : kClassicDark;
  Canvas c = ToolbarShape(dark);
  for (int y = 0; y < kToolbarH; ++y)
    for (int x = 0; x < kToolbarW; ++x)
      if (InsideRound(x - 3, y - 3, kToolbarW - 6, kToolbarH - 6, kToolbarRound - 3)) c.Set(x, y, body);
  // The title band the palette is dragged by.
  c.FillRect(3, 3, kToolbarW - 6, 22, dark);
  c.Text((kToolbarW - Canvas::TextWidth("TOOLS", 1)) / 2, 10, "TOOLS", 1, kWhite);
  return c;
}

// Arc of a circle from `from` to `to` degrees (counter-clockwise, 0 right).
void Arc(Canvas& c, double cx, double cy, double r, double from, double to, int thickness, std::uint8_t colour) {
  const double step = 2.0;
  for (double a = from; a <= to; a += step) {
    const double rad = a * 3.14159265358979 / 180.0;
    const int x = static_cast<int>(std::lround(cx + r * std::cos(rad)));
    const int y = static_cast<int>(std::lround(cy - r * std::sin(rad)));
    c.FillRect(x - thickness / 2, y - thickness / 2, thickness, thickness, colour);
  }
}

// An arrow head at (x, y) pointing along `degrees`.
void Head(Canvas& c, double x, double y, double degrees, int length, int thickness, std::uint8_t colour) {
  for (int side : {-1, 1}) {
    const double back = (degrees + 180 + side * 35) * 3.14159265358979 / 180.0;
    c.Line(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
           static_cast<int>(std::lround(x + length * std::cos(back))),
           static_cast<int>(std::lround(y - length * std::sin(back))), thickness, colour);
  }
}

void Magnifier(Canvas& c, int x, int y, int sign, std::uint8_t ink) {
  c.FrameEllipse(x + 7, y + 7, 6, 6, 2, ink);
  c.Line(x + 12, y + 12, x + 18, y + 18, 3, ink);
  if (sign != 0) c.Line(x + 4, y + 7, x + 10, y + 7, 2, ink);
  if (sign > 0) c.Line(x + 7, y + 4, x + 7, y + 10, 2, ink);
}

void Hand(Canvas& c, int x, int y, std::uint8_t ink) {
  c.FillRect(x + 4, y + 9, 11, 9, ink);
  for (int f = 0; f < 4; ++f) c.FillRect(x + 4 + 3 * f, y + 2 + (f == 0 || f == 3 ? 3 : 0), 2, 8, ink);
  c.Line(x + 15, y + 12, x + 18, y + 8, 2, ink);
}

// The glyph of toolbar button `i` in a 20-pixel box at (x, y).
void Glyph(Canvas& c, int i, int x, int y, std::uint8_t ink) {
  switch (i) {
    case 0:  // select: pointer arrow
      for (int k = 0; k < 12; ++k) c.Line(x + 4, y + 2 + k, x + 4 + k * 2 / 3, y + 2 + k, 1, ink);
      c.Line(x + 8, y + 12, x + 12, y + 18, 2, ink);
      break;
    case 1: Hand(c, x, y, ink); break;
    case 2: Magnifier(c, x, y, 1, ink); break;
    case 3:  // zoom scan: magnifier over a frame
      c.FrameRect(x, y, 20, 20, 1, ink);
      Magnifier(c, x + 1, y + 1, 0, ink);
      break;
    case 4: Magnifier(c, x, y, -1, ink); break;
    case 5:  // refresh: a circling arrow
      Arc(c, x + 10, y + 10, 7, 30, 330, 2, ink);
      Head(c, x + 16, y + 6, 100, 5, 2, ink);
      break;
    case 6:  // add: a frame with a plus
      c.FrameRect(x, y + 4, 14, 14, 1, ink);
      c.Line(x + 15, y + 4, x + 15, y + 12, 2, ink);
      c.Line(x + 11, y + 8, x + 19, y + 8, 2, ink);
      break;
    case 7:  // copy: two frames
      c.FrameRect(x, y, 13, 13, 1, ink);
      c.FrameRect(x + 6, y + 6, 13, 13, 2, ink);
      break;
    case 8:  // delete: a cross
      c.Line(x + 3, y + 3, x + 17, y + 17, 3, ink);
      c.Line(x + 17, y + 3, x + 3, y + 17, 3, ink);
      break;
    case 9:  // next: an arrow to the right
      c.Line(x + 2, y + 10, x + 17, y + 10, 2, ink);
      Head(c, x + 18, y + 10, 0, 7, 2, ink);
      break;
    case 10:  // clockwise
      Arc(c, x + 10, y + 11, 7, -60, 180, 2, ink);
      Head(c, x + 13, y + 17, -100, 5, 2, ink);
      break;
    case 11:  // counter-clockwise
      Arc(c, x + 10, y + 11, 7, 0, 240, 2, ink);
      Head(c, x + 7, y + 17, -80, 5, 2, ink);
      break;
    case 12:  // flip horizontal: two triangles either side of an axis
      c.Line(x + 10, y, x + 10, y + 19, 1, ink);
      for (int k = 0; k < 7; ++k) c.Line(x + 1 + k, y + 10 - k, x + 1 + k, y + 10 + k, 1, ink);
      for (int k = 0; k < 7; ++k) c.Line(x + 19 - k, y + 10 - k, x + 19 - k, y + 10 + k, 1, ink);
      break;
    case 13:  // flip vertical
      c.Line(x, y + 10, x + 19, y + 10, 1, ink);
      for (int k = 0; k < 7; ++k) c.Line(x + 10 - k, y + 1 + k, x + 10 + k, y + 1 + k, 1, ink);
      for (int k = 0; k < 7; ++k) c.Line(x + 10 - k, y + 19 - k, x + 10 + k, y + 19 - k, 1, ink);
      break;
    case 14:  // invert: half dark, half light
      c.FrameRect(x + 1, y + 1, 18, 18, 1, ink);
      c.FillRect(x + 1, y + 1, 9, 18, ink);
      break;
    case 15:  // ruler
      c.FrameRect(x, y + 6, 20, 9, 1, ink);
      for (int k = 2; k < 20; k += 3) c.Line(x + k, y + 6, x + k, y + (k % 6 == 2 ? 12 : 9), 1, ink);
      break;
    default:  // help
      c.Text(x + 5, y + 3, "?", 2, ink);
      break;
  }
}

Canvas ToolbarButton(const PanelPictureSpec& p) {
  const int button = (p.id - kFirstButtonPicture) % kButtons;
  static const std::uint8_t kFaces[4] = {kButtonFace, kButtonHover, kButtonPressed, kButtonDisabled};
  Canvas c(kButtonSize, kButtonSize, p.transparent);
  for (int y = 0; y < kButtonSize; ++y)
    for (int x = 0; x < kButtonSize; ++x)
      if (InsideRound(x, y, kButtonSize, kButtonSize, 6))
        c.Set(x, y, InsideRound(x - 1, y - 1, kButtonSize - 2, kButtonSize - 2, 5) ? kFaces[p.state] : static_cast<std::uint8_t>(kDarkGrey));
  const int offset = p.state == 2 ? 1 : 0;
  Glyph(c, button, 6 + offset, 6 + offset, p.state == 3 ? kDarkGrey : kBlack);
  return c;
}

// A curved arrow round the side or corner at `direction` x 45 degrees
// (0 right, counter-clockwise), heads at both ends.
void RotateArrow(Canvas& c, int direction, std::uint8_t ink, int thickness) {
  const double centre = 15.5, mid = direction * 45.0, r = 9;
  Arc(c, centre, centre, r, mid - 50, mid + 50, thickness, ink);
  for (int end : {-1, 1}) {
    const double a = (mid + end * 50) * 3.14159265358979 / 180.0;
    Head(c, centre + r * std::cos(a), centre - r * std::sin(a), mid + end * 140, 5, thickness, ink);
  }
}

// Cursor kinds by id: 600 add, 601 hand, 609 zoom in, 610 zoom, 611 zoom
// out; the rest rotate towards a side or corner.
int RotateDirection(int id) {
  static const int kIds[8] = {608, 607, 603, 612, 606, 605, 613, 604};
  for (int k = 0; k < 8; ++k)
    if (kIds[k] == id) return k;
  return -1;
}

// Black ink on a white halo, so the cursor shows on any preview.
template <class Draw>
void Outlined(Canvas& c, Draw draw) {
  Canvas halo(c.Width(), c.Height(), kIconTransparent);
  draw(halo);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (halo.At(x, y) != kIconTransparent) c.FillRect(x - 1, y - 1, 3, 3, 15);  // white
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (halo.At(x, y) != kIconTransparent) c.Set(x, y, 0);
}

}  // namespace

void AddToolbarPictures(std::vector<PanelPictureSpec>& out) {
  out.push_back({406, kToolbarW, kToolbarH, PanelShape::kToolbarSkin, kOutside, 0, "TOOLS - WIZARD"});
  out.push_back({438, kToolbarW, kToolbarH, PanelShape::kToolbarSkin, kOutside, 0, "TOOLS - CLASSIC"});
  out.push_back({408, kToolbarW, kToolbarH, PanelShape::kToolbarRegion, kOutside, 0, ""});
  for (int layout = 0; layout < 2; ++layout)
    for (int series = 0; series < 4; ++series)
      for (int i = 0; i < kButtons; ++i)
        out.push_back({kFirstButtonPicture + (layout * 4 + series) * kButtons + i, kButtonSize, kButtonSize,
                       PanelShape::kToolbarButton, static_cast<std::uint8_t>(layout == 0 ? kWizardBody : kClassicBody), kSeriesStates[series],
                       "toolbar button"});
}

Canvas RenderToolbarPicture(const PanelPictureSpec& p) {
  switch (p.shape) {
    case PanelShape::kToolbarSkin: return ToolbarSkin(p);
    case PanelShape::kToolbarRegion: return ToolbarShape(0);
    default: return ToolbarButton(p);
  }
}

const std::vector<CursorSpec>& PanelCursors() {
  static const std::vector<CursorSpec> cursors = {
      {600, 15, 15, "add"},         {601, 15, 15, "hand"},         {603, 15, 15, "rotate top"},
      {604, 15, 15, "rotate lower right"}, {605, 15, 15, "rotate lower left"}, {606, 15, 15, "rotate left"},
      {607, 15, 15, "rotate upper right"}, {608, 15, 15, "rotate right"}, {609, 13, 13, "zoom in"},
      {610, 13, 13, "zoom"},        {611, 13, 13, "zoom out"},     {612, 15, 15, "rotate upper left"},
      {613, 15, 15, "rotate bottom"},
  };
  return cursors;
}

Canvas RenderCursor(const CursorSpec& cursor) {
  Canvas c(32, 32, kIconTransparent);
  Outlined(c, [&](Canvas& ink) {
    const int direction = RotateDirection(cursor.id);
    if (direction >= 0) {
      RotateArrow(ink, direction, 0, 2);
      ink.FillRect(14, 14, 3, 3, 0);
    } else if (cursor.id == 600) {
      ink.Line(15, 4, 15, 26, 1, 0);
      ink.Line(4, 15, 26, 15, 1, 0);
      ink.Line(23, 20, 23, 28, 2, 0);
      ink.Line(19, 24, 27, 24, 2, 0);
    } else if (cursor.id == 601) {
      Hand(ink, 5, 5, 0);
    } else {
      Magnifier(ink, 6, 6, cursor.id == 609 ? 1 : (cursor.id == 611 ? -1 : 0), 0);
    }
  });
  return c;
}

}  // namespace picgen
