// Test helper (Windows): pictures of windows and off-screen bitmaps as 24-bit
// BMP files, for a reader to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A picture as rows of 0xRRGGBB, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The distinct colours of the part `r` (picture coordinates, clipped).
  std::size_t ColoursIn(RECT r) const;
};

// The window's rectangle as the screen shows it now (frame and menu bar
// included; the desktop window: the whole screen); what lies beyond the
// screen stays black. See window_shot.h for a picture taken once the window
// has painted.
bool CaptureScreen(HWND window, Picture* picture);
// The picture as a 24-bit BMP file; false when it cannot be written.
bool WritePicture(const Picture& picture, const std::string& path);

// CaptureScreen and WritePicture; false when either fails.
bool SaveScreenshot(HWND window, const std::string& path);

// Writes `bitmap` (not selected into a device context) to a 24-bit BMP file.
bool SaveBitmap(HBITMAP bitmap, const std::string& path);

// "<test tree>/screenshots/<name>" (the folder is made), the place for the
// pictures of a test run; "<name>" in the working folder when the test runs
// outside a build tree.
std::string ScreenshotPath(const std::string& name);

// The whole screen in screen coordinates.
RECT ScreenArea();

}  // namespace testsupport
