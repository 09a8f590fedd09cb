// The main window's scaling for test frames, texts measured against their
// controls, the skin's pane under a page and texts found in screenshots.
#include "scanner/panel/tests/window_looks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/panel_controls.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Handles no message itself, so the probe dialog gets only the default dialog behaviour.
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Holds 511 characters at most; a longer text comes back cut.
std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The room `text` takes in `window`'s font, drawn as the control draws it
// (with a width, wrapped at words as a static wraps it): its advance width,
// and the height down to its lowest inked row, so a descender that the
// control's bottom edge cuts counts and the empty cell below it does not.
SIZE Measure(HWND window, const std::string& text, UINT format = DT_SINGLELINE, int width = 0) {
  // The window's DC serves only to make a matching memory DC, which stays valid after the release.
  HDC screen = GetDC(window);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(window, screen);
  // WM_GETFONT answers null for a control that uses the system font, so that font is measured
  // then.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  RECT r = {0, 0, width, 0};
  // DT_CALCRECT draws nothing and only sizes the rectangle. The height it gives is of whole text
  // lines, so the text is then really drawn to find its lowest ink.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_NOPREFIX);
  BITMAPINFO info = {};
  // The negative height makes row 0 the top one, which the row count below relies on. The 8 spare
  // pixels each way catch ink that reaches past the measured rectangle.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right + 8, -(r.bottom + 8), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP ink = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SIZE need = {r.right, 0};
  // Without a bitmap the height stays 0, so only the width can then be found too large.
  if (ink != nullptr && bits != nullptr) {
    HGDIOBJ oldBitmap = SelectObject(dc, ink);
    RECT all = {0, 0, r.right + 8, r.bottom + 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT place = {0, 0, r.right, r.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &place, format | DT_NOPREFIX | DT_NOCLIP);
    // GDI may hold drawing back in a batch; the pixels read directly through the pointer are
    // complete only after this.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Rows run downwards, so the last hit is the lowest inked row: ink ending on row 12 gives a
    // height of 13. The mask drops the unused top byte.
    for (LONG y = 0; y < all.bottom; ++y)
      for (LONG x = 0; x < all.right; ++x)
        if ((pixels[y * all.right + x] & 0xFFFFFF) != 0xFFFFFF) need.cy = y + 1;
    SelectObject(dc, oldBitmap);
    DeleteObject(ink);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return need;
}

struct Cuts {
  std::vector<std::string> lines;
  void Check(HWND control, const std::string& text, SIZE need, SIZE room) {
    // An exact fit passes; one dimension too large is enough for a line, which reads like: 1001
    // "Scan": 40x13 in 32x14.
    if (need.cx <= room.cx && need.cy <= room.cy) return;
    char line[700];
    std::snprintf(line, sizeof(line), "%d \"%s\": %ldx%ld in %ldx%ld", GetDlgCtrlID(control), text.c_str(),
                  static_cast<long>(need.cx), static_cast<long>(need.cy), static_cast<long>(room.cx),
                  static_cast<long>(room.cy));
    lines.push_back(line);
  }
};

// Adds to the text's own size what the control's class needs around it, then compares that with
// the client area. Classes other than Static, Edit and Button are passed over.
void CheckControl(HWND control, Cuts& cuts) {
  char name[32] = {};
  GetClassNameA(control, name, sizeof(name));
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  RECT client;
  GetClientRect(control, &client);
  const SIZE room = {client.right, client.bottom};
  const std::string text = TextOf(control);
  if (lstrcmpiA(name, "Static") == 0) {
    // The type bits hold one value, not separate flags, so they are masked and compared whole.
    // Icons, bitmaps and frames fall out here.
    const LONG type = style & SS_TYPEMASK;
    if (text.empty() || (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP))
      return;
    // A wrapping static is measured at its own width, so text that is too long shows up as too
    // many lines and fails by height.
    const UINT format = type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
    cuts.Check(control, text, Measure(control, text, format, room.cx), room);
  } else if (lstrcmpiA(name, "Edit") == 0) {
    if (text.empty() || (style & ES_MULTILINE)) return;
    // The low word is the left margin and the high word the right one; both take room from the
    // text.
    const LRESULT margins = SendMessageA(control, EM_GETMARGINS, 0, 0);
    SIZE need = Measure(control, text);
    need.cx += LOWORD(margins) + HIWORD(margins);
    cuts.Check(control, text, need, room);
  } else if (lstrcmpiA(name, "Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    // An owner-drawn button is painted by its owner, so its window text says nothing sure about
    // what is seen.
    if (text.empty() || type == BS_OWNERDRAW) return;
    SIZE need = Measure(control, text);
    if (type == BS_GROUPBOX) {
      need.cx += 2 * 8;  // the caption stands in from the frame's corners
      need.cy = 0;       // and on its top line
    } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      need.cx += 2 * 3;  // the raised edge and the focus frame
    } else {
      need.cx += GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and the gap after it
    }
    cuts.Check(control, text, need, room);
  }
}

}  // namespace

// Sends the page each hint number and checks the whole window after it, so the page must have put
// the hint in place by the time SendMessage returns. A cut text outside the hint is listed again
// for every hint.
std::vector<std::string> HintsCut(HWND window, HWND page, const std::vector<int>& hints) {
  std::vector<std::string> cut;
  for (int hint : hints) {
    SendMessageA(page, WM_USER + 102, static_cast<WPARAM>(hint), 0);
    for (const std::string& line : TextsCut(window)) cut.push_back("hint " + std::to_string(hint) + ": " + line);
  }
  return cut;
}

// Builds the main dialog just long enough to work out the scaling from it and store that in the
// app. If the dialog cannot be made, the app's scaling stays as it was.
void UseMainWindowScaling() {
  HWND probe = CreateDialogParamA(qui::ResourceInstance(), MAKEINTRESOURCEA(IDD_MAIN), nullptr, Quiet, 0);
  if (probe == nullptr) return;
  TheApp()->Scaling() = DialogScaling(probe, false);
  DestroyWindow(probe);
}

// EnumChildWindows goes through nested children too, so one call on the frame covers the pages
// inside it. Controls that are hidden, or whose parent is, are skipped.
std::vector<std::string> TextsCut(HWND window) {
  Cuts cuts;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        if (IsWindowVisible(child)) CheckControl(child, *reinterpret_cast<Cuts*>(data));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&cuts));
  return cuts.lines;
}

namespace {

// The pixels of a bitmap, top-down, as COLORREFs.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> at;
  // Does not check its range: callers keep x and y within the width and height.
  COLORREF At(int x, int y) const { return at[static_cast<std::size_t>(y) * width + x]; }
};

// The bitmap must not be selected into a DC when this is called, as GetDIBits requires; ShowsText
// takes its bitmap out first.
Pixels Read(HDC dc, HBITMAP bitmap) {
  BITMAP record = {};
  GetObjectA(bitmap, sizeof(record), &record);
  Pixels p;
  p.width = record.bmWidth;
  p.height = record.bmHeight;
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(p.width) * p.height);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(p.height), bits.data(), &info, DIB_RGB_COLORS);
  // A 32-bit DIB pixel holds red in its third byte and a COLORREF in its lowest, so the channels
  // are swapped: 0x00FF0000 becomes 0x000000FF, both red.
  for (std::uint32_t b : bits) p.at.push_back(RGB(b >> 16 & 0xFF, b >> 8 & 0xFF, b & 0xFF));
  return p;
}

}  // namespace

// Looks through all levels, where GetDlgItem sees direct children only. When an id occurs twice
// the first one enumerated wins; with no match the result is null.
HWND Descendant(HWND root, int id) {
  struct Find {
    int id;
    HWND found;
  } find = {id, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) -> BOOL {
        Find& f = *reinterpret_cast<Find*>(data);
        if (GetDlgCtrlID(child) != f.id) return TRUE;
        f.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Holds when the shot's pixel (0, 0) is the corner of shotWindow's whole rectangle, frame
// included. A control at screen (140, 90) in a window at (100, 50) lies at (40, 40).
RECT RectInShot(HWND window, HWND shotWindow) {
  RECT shot, r;
  GetWindowRect(shotWindow, &shot);
  GetWindowRect(window, &r);
  OffsetRect(&r, -shot.left, -shot.top);
  return r;
}

// Walks from the page's centre over the skin bitmap to the ends of the pane's colour. Each margin
// is how far the pane reaches past the page on that side, negative where the page goes beyond the
// pane. It takes skin pixels as window pixels, one to one from the same corner.
RECT PaneMargins(HWND mainWindow, HWND page, int skin) {
  // The answer when the skin cannot be loaded or the page's centre lies off it; so far below 0
  // that ExpectCoversPane fails on all four sides.
  RECT margins = {-1000, -1000, -1000, -1000};
  HBITMAP face = static_cast<HBITMAP>(
      LoadImageA(qui::ResourceInstance(), MAKEINTRESOURCEA(skin), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (face == nullptr) return margins;
  HDC screen = GetDC(nullptr);
  const Pixels skinPixels = Read(screen, face);
  ReleaseDC(nullptr, screen);
  DeleteObject(face);
  const RECT r = RectInShot(page, mainWindow);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  if (cx < 0 || cy < 0 || cx >= skinPixels.width || cy >= skinPixels.height) return margins;
  const COLORREF pane = skinPixels.At(cx, cy);
  // Only the centre's row and column are followed, so the pane must be of one plain colour along
  // them.
  int left = cx, right = cx, top = cy, bottom = cy;
  while (left > 0 && skinPixels.At(left - 1, cy) == pane) --left;
  while (right + 1 < skinPixels.width && skinPixels.At(right + 1, cy) == pane) ++right;
  while (top > 0 && skinPixels.At(cx, top - 1) == pane) --top;
  while (bottom + 1 < skinPixels.height && skinPixels.At(cx, bottom + 1) == pane) ++bottom;
  // The right and bottom of a RECT lie one past the last pixel, hence the + 1: a pane ending on
  // pixel 209 beside a page whose right is 209 leaves a margin of 1.
  return RECT{r.left - left, r.top - top, right + 1 - r.right, bottom + 1 - r.bottom};
}

void ExpectCoversPane(HWND mainWindow, HWND page, int skin) {
  const RECT m = PaneMargins(mainWindow, page, skin);
  const char* const sides[4] = {"left", "top", "right", "bottom"};
  const LONG margins[4] = {m.left, m.top, m.right, m.bottom};
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(margins[i], 0) << sides[i] << " past the pane, over its frame";
    EXPECT_LE(margins[i], 2) << sides[i] << ": the pane shows beside the page";
  }
}

// Draws the text in the window's font and colours, then looks for that exact picture anywhere in
// the area. The background inside the ink's box must match too, so a line running through the text
// makes it fail.
bool ShowsText(const ShotPicture& shot, RECT area, HWND window, const std::string& text, COLORREF colour,
               COLORREF background) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  RECT r = {0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right + 4, r.bottom + 4);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all = {0, 0, r.right + 4, r.bottom + 4};
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(dc, &all, fill);
  DeleteObject(fill);
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  // Two pixels in from each edge, so that ink reaching a little outside the text's rectangle is
  // still caught.
  OffsetRect(&r, 2, 2);
  DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  // Taken out of the DC before Read, which needs the bitmap free.
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  const Pixels drawn = Read(dc, bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The ink's box: the text as the shot must hold it, pixel for pixel.
  RECT ink = {drawn.width, drawn.height, 0, 0};
  // The box starts inside out, so the first ink pixel sets all four sides.
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x)
      if (drawn.At(x, y) != background) {
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
  // No ink, as with an empty text or one in the background's own colour, counts as not shown.
  if (ink.right <= ink.left) return false;
  const int w = ink.right - ink.left, h = ink.bottom - ink.top;
  // Cut to the shot so that At stays in range. If the text is then larger than the area, the loops
  // below do not run and the answer is false.
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, shot.width);
  area.bottom = std::min<LONG>(area.bottom, shot.height);
  for (int oy = area.top; oy + h <= area.bottom; ++oy)
    for (int ox = area.left; ox + w <= area.right; ++ox) {
      bool same = true;
      for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x) same = shot.At(ox + x, oy + y) == drawn.At(ink.left + x, ink.top + y);
      if (same) return true;
    }
  return false;
}

// Lists the captions of visible group boxes that the shot does not show whole, for instance with
// the frame's line drawn through them. The background given must be the colour really behind the
// captions.
std::vector<std::string> CaptionsCrossed(const ShotPicture& shot, HWND shotWindow, HWND window, COLORREF background) {
  struct Walk {
    const ShotPicture& shot;
    HWND shotWindow;
    COLORREF background;
    std::vector<std::string> crossed;
  } walk = {shot, shotWindow, background, {}};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        Walk& w = *reinterpret_cast<Walk*>(data);
        const std::string caption = TextOf(child);
        if (!IsWindowVisible(child) || !IsGroupBox(child) || caption.empty()) return TRUE;
        if (!ShowsText(w.shot, RectInShot(child, w.shotWindow), child, caption, GetSysColor(COLOR_WINDOWTEXT),
                       w.background))
          w.crossed.push_back(caption);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.crossed;
}

// An unreadable shot also gives a line, so an empty list means that the picture was read and
// nothing was missed.
std::vector<std::string> MissesOnceShown(HWND window, const std::string& name, const testsupport::ShotRules& rules,
                                         const std::function<std::vector<std::string>(const ShotPicture&)>& misses) {
  // The shot is taken once the window and its children have painted, so
  // one look tells: a text drawn wrong never shows.
  ShotPicture shot;
  if (!ReadShot(CheckedScreenshot(window, name, rules), &shot)) return {"no shot"};
  return misses(shot);
}

}  // namespace panel::shell
