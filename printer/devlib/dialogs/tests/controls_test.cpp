// The shared controls under Wine: transparent drawing off-screen, the
// percentage bar's width, redraws, text and colours (pixel tests), the link
// label's hit test, cursor and launch, and the generated pictures and icons.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/screenshot.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/dialogs/tests/controls_dialog.h"
#include "printer/devlib/dialogs/tests/test_ids.h"

namespace lmdlgtest {
namespace {

// A 24-bit top-down DIB section and its pixels.
struct Dib {
  qui::Bitmap bitmap;
  // Points into the memory of the section that `bitmap` owns, so it is valid only as long as that
  // bitmap exists.
  BYTE* bits = nullptr;
  int width, height, stride;
  // DIB rows are padded to a multiple of 4 bytes: 41 pixels take 123 bytes and get a stride of
  // 124, while 40 pixels take exactly 120.
  Dib(int w, int h) : width(w), height(h), stride((w * 3 + 3) & ~3) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0));
    bits = static_cast<BYTE*>(p);
  }
  COLORREF At(int x, int y) const {
    // 24-bit pixels are stored as blue, green, red, so the bytes are taken in reverse for RGB().
    const BYTE* p = bits + y * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  void Set(int x, int y, COLORREF c) {
    BYTE* p = bits + y * stride + x * 3;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
  }
};

TEST(TransparentBitmap, TargetIsUntouchedExactlyWhereThePictureHasTheTransparentColour) {
  Dib target(64, 48);
  for (int y = 0; y < 48; ++y) {
    // Gives neighbouring pixels different colours, so that a shifted or stray write shows up. The
    // largest values, 63 * 4 = 252, 47 * 5 = 235 and 63 * 3 = 189, all fit in a byte.
    for (int x = 0; x < 64; ++x) target.Set(x, y, RGB(x * 4, y * 5, (x ^ y) * 3));
  }
  const Dib before = [&] {
    Dib copy(64, 48);
    memcpy(copy.bits, target.bits, static_cast<size_t>(copy.stride) * 48);
    return copy;
  }();
  lmdlg::CTransparentBitmap picture;
  {
    Dib source(40, 30);
    // Transparent, colours one step from it, black, white and others.
    const COLORREF palette[] = {lmdlg::kPictureBackground, RGB(0, 164, 145), RGB(0, 0, 0), RGB(255, 255, 255),
                                lmdlg::kPictureBackground, RGB(1, 164, 144), RGB(200, 30, 60)};
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) source.Set(x, y, palette[(x * 7 + y * 3) % 7]);
    }
    // `source` ends with this block; Release keeps its destructor from deleting the bitmap that
    // the picture now uses.
    picture.Reset(source.bitmap.Release());
  }
  EXPECT_EQ(40, picture.Width());
  EXPECT_EQ(30, picture.Height());
  qui::MemoryDC dc(nullptr);
  {
    qui::SelectGuard selected(dc.Get(), target.bitmap.Get());
    // Neither colour is a default of a new context, so the two checks below pass only if
    // DrawTransparent puts back what it found.
    SetBkColor(dc.Get(), RGB(1, 2, 3));
    SetTextColor(dc.Get(), RGB(4, 5, 6));
    picture.DrawTransparent(dc.Get(), 10, 8, lmdlg::kPictureBackground);
    // The loop further down reads the section's memory directly, which is valid only after GDI has
    // finished its batched drawing.
    GdiFlush();
    EXPECT_EQ(RGB(1, 2, 3), GetBkColor(dc.Get())) << "the target's colours come back";
    EXPECT_EQ(RGB(4, 5, 6), GetTextColor(dc.Get()));
  }
  // The picture's pixels, read back the same way.
  Dib readback(40, 30);
  {
    qui::MemoryDC from(nullptr), to(nullptr);
    qui::SelectGuard a(from.Get(), picture.Get());
    qui::SelectGuard b(to.Get(), readback.bitmap.Get());
    BitBlt(to.Get(), 0, 0, 40, 30, from.Get(), 0, 0, SRCCOPY);
    GdiFlush();
  }
  int kept = 0, drawn = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The 40 by 30 picture drawn at (10, 8) covers x 10 to 49 and y 8 to 37; target pixel (10,
      // 8) is picture pixel (0, 0).
      const bool inside = x >= 10 && x < 50 && y >= 8 && y < 38;
      const COLORREF pic = inside ? readback.At(x - 10, y - 8) : 0;
      if (!inside || pic == lmdlg::kPictureBackground) {
        ASSERT_EQ(before.At(x, y), target.At(x, y)) << x << "," << y;
        // Adds 1 only inside the picture, so `kept` counts the pixels it let through and not the
        // border around it.
        kept += inside;
      } else {
        ASSERT_EQ(pic, target.At(x, y)) << x << "," << y;
        ++drawn;
      }
    }
  }
  // Guards against a loop that passes without having met both cases. Two of the seven palette
  // entries are the transparent colour, so drawn pixels must outnumber kept ones.
  EXPECT_GT(kept, 0);
  EXPECT_GT(drawn, kept);
}

TEST(TransparentBitmap, GeneratedPictureShowsTheTargetThroughItsBackground) {
  lmdlg::CTransparentBitmap picture;
  ASSERT_TRUE(picture.Load(1528));
  // Leaves a margin of 8 pixels on each side of the 488 by 150 picture.
  Dib target(488 + 16, 150 + 16);
  for (int y = 0; y < target.height; ++y) {
    // Squares of 8 pixels: at (8, 8) the sum is 1 + 1, which is even and gives the darker grey
    // expected below.
    for (int x = 0; x < target.width; ++x) target.Set(x, y, ((x / 8 + y / 8) % 2) ? RGB(220, 220, 220) : RGB(160, 160, 160));
  }
  qui::MemoryDC dc(nullptr);
  {
    qui::SelectGuard selected(dc.Get(), target.bitmap.Get());
    picture.DrawTransparent(dc.Get(), 8, 8, lmdlg::kPictureBackground);
    GdiFlush();
  }
  EXPECT_EQ(RGB(160, 160, 160), target.At(8, 8)) << "pixel (0, 0) is background: the checkerboard shows";
  // The checkerboard holds neither white nor the transparent colour, so whatever these two
  // counters find has come from the picture.
  int pictureInk = 0, background = 0;
  for (int y = 8; y < 158; ++y) {
    for (int x = 8; x < 496; ++x) {
      pictureInk += target.At(x, y) == RGB(255, 255, 255);
      background += target.At(x, y) == lmdlg::kPictureBackground;
    }
  }
  EXPECT_GT(pictureInk, 500) << "the label and the paper are drawn";
  EXPECT_EQ(0, background) << "no pixel of the transparent colour reaches the target";
  EXPECT_TRUE(testsupport::SaveBitmap(target.bitmap.Get(), testsupport::ScreenshotPath("lmdialogs_transparent_1528.bmp")));
}

// Gives the bar a client width with known results and reads its pixels from the screen. Redraws
// are detected by painting over the bar by hand and looking at whether SetPos leaves the mark or
// covers it.
TEST(PercentProgress, BarWidthTextColoursAndRedraws) {
  lmdlg::CPercentProgressCtrl unbound;
  EXPECT_EQ(-1, unbound.SetPos(10)) << "no window";

  ControlsDialog d;
  ASSERT_TRUE(d.Create());
  Drain();
  HWND bar = GetDlgItem(d.Handle(), IDC_PROGRESS);
  // A client area of 364 pixels, whatever the border takes.
  RECT client, frame;
  GetClientRect(bar, &client);
  GetWindowRect(bar, &frame);
  // Window width less client width is the border: a window of 100 with a client area of 98 has 2
  // pixels of it and would be made 366 wide.
  SetWindowPos(bar, nullptr, 0, 0, 364 + (frame.right - frame.left) - client.right, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(bar, &client);
  ASSERT_EQ(364, client.right);
  EXPECT_EQ(0, d.bar.SetPos(37));
  Drain();
  Pixels p = CaptureClient(bar);
  const COLORREF blue = RGB(0, 0, 255);
  // 37 * 364 / 100 is 134.68, cut to 134, so the bar takes pixels 0 to 133. Row 1 lies above the
  // centred text and shows only the fills.
  EXPECT_EQ(blue, p.At(133, 1)) << "134 pixels of bar";
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), p.At(134, 1));

  // The same position again does not redraw: a mark painted over stays.
  {
    qui::ClientDC dc(bar);
    qui::Brush red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(dc.Get(), &client, red.Get());
  }
  EXPECT_EQ(37, d.bar.SetPos(37));
  EXPECT_EQ(RGB(255, 0, 0), CaptureClient(bar).At(200, 1));
  d.bar.SetPos(38);  // 138 pixels: redrawn at once
  // 38 * 364 / 100 is 138.32, cut to 138, which makes 137 the last bar pixel. No Drain is needed
  // because SetPos paints before it returns.
  EXPECT_EQ(blue, CaptureClient(bar).At(137, 1));
  EXPECT_EQ(38, SendMessageW(bar, PBM_GETPOS, 0, 0)) << "the bar's own position, not the control's underneath";
  // The red mark is gone here as well: a redraw covers the whole control, not just the four pixels
  // the bar gained.
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), CaptureClient(bar).At(200, 1));

  // A text that reads like the percentage draws the same; another replaces it.
  d.bar.SetPos(37);
  Drain();
  const Pixels percent = CaptureClient(bar);
  SetWindowTextW(bar, L"37%");
  // A new text only invalidates the window, unlike SetPos, so the paint waits for the message
  // loop.
  Drain();
  EXPECT_EQ(percent.colours, CaptureClient(bar).colours);
  SetWindowTextW(bar, L"WWWWWWWWWWWWWWWWWW");
  Drain();
  p = CaptureClient(bar);
  EXPECT_NE(percent.colours, p.colours);
  wchar_t small[4] = {};
  EXPECT_EQ(3, GetWindowTextW(bar, small, 4)) << "cut to the buffer";
  EXPECT_EQ(std::wstring(L"WWW"), small);

  // The text spans the bar's end: over the bar in COLOR_WINDOW, beyond it in
  // COLOR_HIGHLIGHT, never the other way round.
  const COLORREF overBar = GetSysColor(COLOR_WINDOW), overRest = GetSysColor(COLOR_HIGHLIGHT);
  // Only exact colours count; blended pixels, such as smoothed glyph edges, fall in none of the
  // three.
  int barText = 0, restText = 0, wrong = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const COLORREF c = p.At(x, y);
      if (x < 134) {
        barText += c == overBar;
        wrong += c == overRest;
      } else {
        restText += c == overRest;
        // Beyond the bar COLOR_WINDOW is the plain background and proves nothing, so the bar's
        // blue is what must not appear there.
        wrong += c == blue;
      }
    }
  }
  EXPECT_GT(barText, 10);
  EXPECT_GT(restText, 10);
  EXPECT_EQ(0, wrong);
  d.EndDialog(0);
}

TEST(LinkLabel, OpensItsAddressOnAClickOnItsTextOnly) {
  SetEnvironmentVariableW(L"QTEST_LAUNCH", L"1");
  ControlsDialog d;
  ASSERT_TRUE(d.Create());
  Drain();
  HWND link = GetDlgItem(d.Handle(), IDC_LINK);
  // A static control without SS_NOTIFY is transparent to hit tests and real mouse input goes past
  // it. The messages sent below reach the window regardless, so the style needs its own check.
  EXPECT_NE(0, GetWindowLongPtrW(link, GWL_STYLE) & SS_NOTIFY);
  RECT client;
  GetClientRect(link, &client);
  // Both points are inside the control, but its text is shorter than the control is wide, so the
  // second one misses the text.
  const LPARAM onText = MAKELPARAM(3, 3), beside = MAKELPARAM(client.right - 3, 3);
  const HCURSOR hand = LoadCursor(nullptr, IDC_HAND), arrow = LoadCursor(nullptr, IDC_ARROW);

  SendMessageW(link, WM_MOUSEMOVE, 0, onText);  // entering
  SendMessageW(link, WM_MOUSEMOVE, 0, onText);
  EXPECT_EQ(hand, GetCursor());
  SendMessageW(link, WM_MOUSEMOVE, 0, beside);
  EXPECT_EQ(arrow, GetCursor()) << "beside the text, inside the control";
  SendMessageW(link, WM_MOUSEMOVE, 0, onText);
  // The pointer was last on the text, so the arrow that follows can only come from the leave
  // message.
  SendMessageW(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(arrow, GetCursor());

  testsupport::DebugCapture capture;
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, beside);
  // Has to be checked before the click on the text, since the capture keeps collecting lines.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, onText);
  EXPECT_TRUE(capture.Has("Launch: open http://www.example.com/support\n")) << capture.Text();
  d.EndDialog(0);

  // Without an address set, the window text (which reads like one) is not opened.
  ControlsDialog noUrl(false);
  ASSERT_TRUE(noUrl.Create());
  Drain();
  // The capture still holds the launch line of the first dialog, which would make the check below
  // fail.
  capture.Clear();
  link = GetDlgItem(noUrl.Handle(), IDC_LINK);
  SendMessageW(link, WM_MOUSEMOVE, 0, onText);
  SendMessageW(link, WM_MOUSEMOVE, 0, onText);
  EXPECT_EQ(hand, GetCursor()) << "measured: it is still a link";
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, onText);
  EXPECT_FALSE(capture.Contains("Launch:")) << capture.Text();
  noUrl.EndDialog(0);
  // A null value deletes the variable, so later tests in this process do not inherit it.
  SetEnvironmentVariableW(L"QTEST_LAUNCH", nullptr);
}

TEST(Pictures, GeneratedBitmapsAndIconsLoadWithTheirSizeDepthAndCorner) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  qui::MemoryDC dc(nullptr);
  for (int id = 1500; id <= 1537; ++id) {
    // LR_CREATEDIBSECTION keeps the resource's own colour depth; without it the bitmap would be
    // converted to the display's and the depth check would say nothing.
    qui::Bitmap bitmap(static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                                                        LR_CREATEDIBSECTION)));
    ASSERT_TRUE(bitmap) << id;
    DIBSECTION section = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns the
    // smaller size of BITMAP.
    ASSERT_EQ(static_cast<int>(sizeof section), GetObjectW(bitmap.Get(), sizeof section, &section)) << id;
    EXPECT_EQ(488, section.dsBm.bmWidth) << id;
    EXPECT_EQ(150, section.dsBm.bmHeight) << id;
    EXPECT_EQ(8, section.dsBm.bmBitsPixel) << id;
    // Declared after `bitmap`, so each round takes the bitmap out of the shared context before
    // deleting it.
    qui::SelectGuard selected(dc.Get(), bitmap.Get());
    EXPECT_EQ(lmdlg::kPictureBackground, GetPixel(dc.Get(), 0, 0)) << id;
  }
  for (int id : {1450, 128, 129}) {
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
    ASSERT_NE(nullptr, group) << id;
    const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    // The group directory starts with three 16-bit words, little-endian; the third, at bytes 4 and
    // 5, is the number of images.
    const int count = dir[4] | dir[5] << 8;
    EXPECT_EQ(2, count) << id << ": 32 and 16 pixels";
    for (int i = 0; i < count; ++i) {
      // Entries of 14 bytes follow the 6-byte header, so the second starts at byte 20. Byte 2 of
      // an entry is its colour count and bytes 6 and 7 are its bits per pixel.
      const BYTE* entry = dir + 6 + 14 * i;  // GRPICONDIRENTRY
      EXPECT_EQ(16, entry[2]) << id << ": 16 colours";
      EXPECT_EQ(4, entry[6] | entry[7] << 8) << id << ": 4 bits per pixel";
    }
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(nullptr, icon) << id;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << id;
    EXPECT_NE(nullptr, info.hbmMask) << id << ": drawn with a mask";
    EXPECT_NE(nullptr, info.hbmColor) << id;
    // GetIconInfo creates both bitmaps for the caller, and destroying the icon does not free them.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
  }
}

}  // namespace
}  // namespace lmdlgtest
