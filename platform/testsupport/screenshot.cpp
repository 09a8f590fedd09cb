// Test helper (Windows): window screenshots and bitmaps as BMP files.
#include "platform/testsupport/screenshot.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

namespace testsupport {
namespace {

// Rows of a bottom-up 24-bit picture to a BMP file.
bool WriteBmp(const std::string& path, BITMAPINFOHEADER header, const void* bits) {
  DWORD stride = (static_cast<DWORD>(header.biWidth) * 3 + 3) & ~3u;
  DWORD imageSize = stride * static_cast<DWORD>(header.biHeight);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + imageSize;
  header.biSizeImage = imageSize;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(static_cast<const char*>(bits), imageSize);
  return static_cast<bool>(out);
}

BITMAPINFOHEADER Header24(int width, int height) {
  BITMAPINFOHEADER h = {};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;  // positive: bottom-up, as BMP files store rows
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  return h;
}

// Wine's X11 driver makes every X cursor of the process on the one X
// connection that GDI shares, and the first cursor it makes sets up the
// cursor extensions there, in requests that wait for the X server's answer
// on whatever thread needs the cursor (a dialog's at its first
// WM_SETCURSOR). A copy from the screen waits on the same connection for
// the image while holding Xlib's user lock on it (Wine takes it to catch an
// X error it expects). Xlib hands any pending error to whichever thread
// reads next, and that thread takes the user lock before the error handler
// runs; the connection often has one pending, which Wine ignores (a window
// destroyed under a drawing). When the cursor thread reads it, each thread
// waits for the other for ever. Once set up, making a cursor waits for no
// answer: so the first capture of the process first has a cursor made on
// its own thread, while no capture runs.
void MakeFirstCursor() {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  // A top-level window gets its X window, with the thread's cursor, as it
  // is created, shown or not.
  HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                               nullptr, nullptr, nullptr);
  if (probe != nullptr) DestroyWindow(probe);
  SetCursor(previous);
}

}  // namespace

bool CaptureScreen(HWND window, Picture* picture) {
  static std::once_flag cursorMade;
  std::call_once(cursorMade, MakeFirstCursor);
  RECT r;
  if (window == GetDesktopWindow()) r = ScreenArea();
  else if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  // From the screen, not the window's own context: a mirrored window's
  // context would hand its picture over flipped.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = Header24(w, -h);  // top-down
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const bool ok = bitmap != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The window is on top of an otherwise empty screen: what the screen
    // shows of it is what it looks like (Wine draws the frame and title bar
    // itself: the test prefix has no window manager, see cmake/wine-run.sh).
    // Only the part on the screen: Wine copies nothing at all from a source
    // that reaches beyond it. The rest stays black (a picture of a window
    // reaching past the screen fails its check: window_shot.h).
    RECT shown;
    const RECT desktop = ScreenArea();
    if (IntersectRect(&shown, &r, &desktop)) {
      BitBlt(memory, shown.left - r.left, shown.top - r.top, shown.right - shown.left, shown.bottom - shown.top, screen,
             shown.left, shown.top, SRCCOPY);
    }
    GdiFlush();
    SelectObject(memory, old);
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    picture->width = w;
    picture->height = h;
    picture->pixels.assign(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
      const auto* row = static_cast<const unsigned char*>(bits) + stride * y;
      for (int x = 0; x < w; ++x)
        picture->pixels[static_cast<std::size_t>(y) * w + x] = std::uint32_t{row[3 * x + 2]} << 16 | row[3 * x + 1] << 8 | row[3 * x];
    }
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool WritePicture(const Picture& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
  std::vector<unsigned char> rows(stride * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    unsigned char* row = &rows[stride * (picture.height - 1 - y)];
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t c = picture.At(x, y);
      row[3 * x] = static_cast<unsigned char>(c), row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(c >> 16);
    }
  }
  return WriteBmp(path, Header24(picture.width, picture.height), rows.data());
}

bool SaveScreenshot(HWND window, const std::string& path) {
  Picture picture;
  return CaptureScreen(window, &picture) && WritePicture(picture, path);
}

bool SaveBitmap(HBITMAP bitmap, const std::string& path) {
  BITMAP record = {};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof record, &record) == 0) return false;
  BITMAPINFO info = {};
  info.bmiHeader = Header24(record.bmWidth, record.bmHeight);
  DWORD stride = (static_cast<DWORD>(record.bmWidth) * 3 + 3) & ~3u;
  std::vector<unsigned char> bits(stride * static_cast<size_t>(record.bmHeight));
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(record.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return rows == record.bmHeight && WriteBmp(path, Header24(record.bmWidth, record.bmHeight), bits.data());
}

RECT ScreenArea() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::size_t Picture::ColoursIn(RECT r) const {
  std::set<std::uint32_t> seen;
  for (int y = std::max<int>(r.top, 0); y < r.bottom && y < height; ++y)
    for (int x = std::max<int>(r.left, 0); x < r.right && x < width; ++x) seen.insert(At(x, y));
  return seen.size();
}

std::string ScreenshotPath(const std::string& name) {
  char tree[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("Q_TEST_TREE", tree, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return name;
  // The tree is a Unix path; Wine's drive Z: is the Unix root.
  std::string folder = std::string("Z:") + tree + "/screenshots";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder + "/" + name;
}

}  // namespace testsupport
