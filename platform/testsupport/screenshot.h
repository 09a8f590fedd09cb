// Test helper (Windows): pictures of windows and off-screen bitmaps as 24-bit
// BMP files, for a reader to look at.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// Writes the window as it is on screen (frame and menu bar included) to a
// 24-bit BMP file; false when it cannot.
bool SaveScreenshot(HWND window, const std::string& path);

// Writes `bitmap` (not selected into a device context) to a 24-bit BMP file.
bool SaveBitmap(HBITMAP bitmap, const std::string& path);

// "<test tree>/screenshots/<name>" (the folder is made), the place for the
// pictures of a test run; "<name>" in the working folder when the test runs
// outside a build tree.
std::string ScreenshotPath(const std::string& name);

}  // namespace testsupport
