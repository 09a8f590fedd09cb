// The wallpaper target: sizes and styles, the scan resolution that makes
// the job's output that many pixels, the reading and applying of the
// desktop wallpaper (Active Desktop or the registry), and the cycle of
// commit, scan and restore.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/target_records.h"

namespace panel {

class ScanContext;

struct WallpaperSize {
  int width, height;
  int stringId;
};
constexpr int kWallpaperSizes = 9;
extern const WallpaperSize kWallpaperSizeTable[kWallpaperSizes];

// Styles of the desktop (WPSTYLE values) and the style combo box.
constexpr std::uint32_t kStyleCenter = 0, kStyleTile = 1, kStyleStretch = 2;
int StyleEntry(std::uint32_t style);           // entry of the style combo box
std::uint32_t StyleOfEntry(int entry);         // the style an entry sets
int StylePicture(std::uint32_t style);         // bitmap id of the style's picture
int StyleStringId(int entry);                  // text of an entry

// The size entry a screen preselects, -1 for none.
int ScreenSizeEntry(int width, int height);
// The scan resolution for a wallpaper of `width` by `height` pixels over
// an output of `inchesX` by `inchesY`, capped by the device's optical
// resolution. False (nothing set) for an output without width or height.
bool WallpaperResolution(int width, int height, double inchesX, double inchesY, int optical, int* dpiX, int* dpiY);

// The desktop as the wallpaper page reads and sets it.
class DesktopSettings {
 public:
  virtual ~DesktopSettings() = default;
  // The shell shows the desktop as a web page (SSF_DESKTOPHTML).
  virtual bool WebDesktop() = 0;
  virtual bool ActiveDesktopWallpaper(std::string* path) = 0;
  virtual bool ApplyActiveDesktop(const std::string& path, std::uint32_t style) = 0;
  // HKEY_CURRENT_USER "Control Panel\\Desktop".
  virtual bool OpenDesktopKey() = 0;
  virtual bool ReadDesktopValue(const char* name, std::size_t maxBytes, std::string* value) = 0;
  virtual bool WriteDesktopValue(const char* name, const std::string& value) = 0;
  virtual void CloseDesktopKey() = 0;
  // SPI_SETDESKWALLPAPER with the ini update and the change broadcast.
  virtual bool SetDeskWallpaper(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
};

// The wallpaper in place and its style; false when it cannot be read.
bool ReadWallpaper(DesktopSettings& desktop, bool web, std::string* path, std::uint32_t* style);
// Sets `path` with `style`; false when a step failed.
bool ApplyWallpaper(DesktopSettings& desktop, bool web, const std::string& path, std::uint32_t style);

class WallpaperTargetModel {
 public:
  // False when the wallpaper in place cannot be read (the page closes).
  bool Init(DesktopSettings& desktop, int screenWidth, int screenHeight);
  int SizeEntry() const { return sizeEntry_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void PickSize(int entry);
  // Sets every job's resolution from the size; false when the current job
  // has no output width or height.
  bool Recompute(ScanContext& ctx) const;

  std::uint32_t StyleToApply() const { return options_.style; }
  void PickStyle(int entry) { options_.style = StyleOfEntry(entry); }
  std::uint32_t FormerStyle() const { return formerStyle_; }
  bool WebDesktop() const { return web_; }
  std::uint16_t FileFormat() const { return format_; }
  void PickFormat(int entry) { format_ = entry == 1 && web_ ? kFormatJpeg : kFormatBmp; }

  int Commit(ScanContext& ctx, DesktopSettings& desktop, const std::string& catalogPath);
  // Code 64: the wallpaper seen before the scan becomes the one to restore.
  bool AfterScan(DesktopSettings& desktop);
  // Puts the remembered wallpaper back with the former style.
  bool Restore(DesktopSettings& desktop);
  const std::string& RestorePath() const { return restorePath_; }
  const std::string& LastSeenPath() const { return lastSeenPath_; }

 private:
  int sizeEntry_ = -1;
  int width_ = 0, height_ = 0;
  bool web_ = false;
  std::string restorePath_, lastSeenPath_;
  std::uint32_t formerStyle_ = 0;
  WallpaperOptions options_ = {};
  std::uint16_t format_ = kFormatBmp;
};

}  // namespace panel
