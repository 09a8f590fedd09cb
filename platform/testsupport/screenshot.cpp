// Test helper (Windows): window screenshots and bitmaps as BMP files.
#include "platform/testsupport/screenshot.h"

#include <fstream>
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
  h.biHeight = height;  // bottom-up, as BMP files store rows
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  return h;
}

}  // namespace

bool SaveScreenshot(HWND window, const std::string& path) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  // From the screen, not the window's own context: a mirrored window's
  // context would hand its picture over flipped.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = Header24(w, h);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bitmap != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The window is on top of an otherwise empty screen: what the screen
    // shows of it is what it looks like (Wine draws the frame and title bar
    // itself: the test prefix has no window manager, see cmake/wine-run.sh).
    // Only the part on the screen: Wine copies nothing at all from a source
    // that reaches beyond it (its full-screen area is taller than the
    // screen, so a window placed by it may). The rest stays black.
    RECT shown;
    const RECT desktop = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (IntersectRect(&shown, &r, &desktop)) {
      BitBlt(memory, shown.left - r.left, shown.top - r.top, shown.right - shown.left, shown.bottom - shown.top, screen,
             shown.left, shown.top, SRCCOPY);
    }
    GdiFlush();
    SelectObject(memory, old);
  }
  if (ok) ok = WriteBmp(path, info.bmiHeader, bits);
  if (bitmap != nullptr) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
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
