// The wallpaper target's sizes, resolution, desktop settings and cycle.
#include "scanner/panel/core/target_wallpaper.h"

#include <cstdlib>

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/target_list.h"

namespace panel {

// Turns a wallpaper size into a scan resolution and keeps track of the desktop picture around a
// scan. Init must come first, since it settles whether the path comes from the web desktop or the
// registry. Commit then notes the wallpaper in place, AfterScan makes that the one to restore, and
// Restore applies it with the former style.
const WallpaperSize kWallpaperSizeTable[kWallpaperSizes] = {
    {200, 150, 99},  {256, 192, 100}, {320, 256, 101}, {400, 300, 102},   {512, 384, 103},
    {640, 512, 104}, {800, 600, 105}, {1024, 768, 106}, {1280, 1024, 107},
};

// Entries run stretch, centre, tile, so they differ from the style values: centre is style 0 but
// entry 1. An unknown style shows as stretch.
int StyleEntry(std::uint32_t style) { return style == kStyleCenter ? 1 : style == kStyleTile ? 2 : 0; }
std::uint32_t StyleOfEntry(int entry) { return entry == 1 ? kStyleCenter : entry == 2 ? kStyleTile : kStyleStretch; }
int StylePicture(std::uint32_t style) { return style == kStyleCenter ? 500 : style == kStyleTile ? 498 : 499; }
int StyleStringId(int entry) { return entry == 1 ? 109 : entry == 2 ? 110 : 108; }

// Beyond the table the width alone decides: 1366 by 768 gives entry 8, while 1280 by 720 matches
// no row and gives -1.
int ScreenSizeEntry(int width, int height) {
  if (width > 1280) return kWallpaperSizes - 1;
  if (width < 200) return 0;
  for (int i = 0; i < kWallpaperSizes; ++i)
    if (kWallpaperSizeTable[i].width == width && kWallpaperSizeTable[i].height == height) return i;
  return -1;
}

bool WallpaperResolution(int width, int height, double inchesX, double inchesY, int optical, int* dpiX, int* dpiY) {
  // The negated tests turn away NaN as well as zero. For a valid output, 1024 pixels over 4 inches
  // give 256 dpi.
  if (!(inchesX > 0) || !(inchesY > 0)) return false;
  double x = width / inchesX, y = height / inchesY;
  const double cap = optical == 300 ? 9600 : optical >= 600 ? 19200 : 0;
  if (cap > 0) {
    if (x < 1 || x > cap) x = cap;
    if (y < 1 || y > cap) y = cap;
  } else {
    // Without a cap the value must still fit the job's 16-bit field.
    if (x > 65535) x = 65535;
    if (y > 65535) y = 65535;
  }
  *dpiX = static_cast<int>(x);
  *dpiY = static_cast<int>(y);
  return true;
}

// Both outputs are written only on success, so a caller's old values survive a failure. The style
// comes from the registry in both modes.
bool ReadWallpaper(DesktopSettings& desktop, bool web, std::string* path, std::uint32_t* style) {
  std::string found;
  if (web && !desktop.ActiveDesktopWallpaper(&found)) return false;
  if (!desktop.OpenDesktopKey()) return false;
  bool ok = true;
  if (!web) ok = desktop.ReadDesktopValue("Wallpaper", 260, &found);
  if (ok) {
    std::string tile, value;
    // Tiling wins: when TileWallpaper is 1, WallpaperStyle is not read.
    if (desktop.ReadDesktopValue("TileWallpaper", 2, &tile) && std::atoi(tile.c_str()) == 1)
      *style = kStyleTile;
    else if (desktop.ReadDesktopValue("WallpaperStyle", 2, &value))
      *style = static_cast<std::uint32_t>(std::atoi(value.c_str()));
    else
      *style = kStyleCenter;
    *path = found;
  }
  desktop.CloseDesktopKey();
  return ok;
}

bool ApplyWallpaper(DesktopSettings& desktop, bool web, const std::string& path, std::uint32_t style) {
  if (web) return desktop.ApplyActiveDesktop(path, style);
  if (!desktop.OpenDesktopKey()) return false;
  bool ok;
  if (style != kStyleTile) {
    ok = desktop.WriteDesktopValue("TileWallpaper", "0");
    // The write stands before `&& ok` so that it runs even when the first one failed.
    ok = desktop.WriteDesktopValue("WallpaperStyle", std::to_string(style)) && ok;
  } else {
    ok = desktop.WriteDesktopValue("TileWallpaper", "1");
  }
  desktop.CloseDesktopKey();
  // The picture is set last, after the style values it is drawn with, and even when writing those
  // failed.
  return desktop.SetDeskWallpaper(path) && ok;
}

bool WallpaperTargetModel::Init(DesktopSettings& desktop, int screenWidth, int screenHeight) {
  web_ = desktop.WebDesktop();
  if (!ReadWallpaper(desktop, web_, &restorePath_, &formerStyle_)) return false;
  options_.style = formerStyle_;
  width_ = screenWidth;
  height_ = screenHeight;
  // A large screen preselects the last entry, yet width_ and height_ keep the screen's own pixels
  // until PickSize replaces them.
  sizeEntry_ = ScreenSizeEntry(screenWidth, screenHeight);
  return true;
}

void WallpaperTargetModel::PickSize(int entry) {
  if (entry < 0 || entry >= kWallpaperSizes) return;
  sizeEntry_ = entry;
  width_ = kWallpaperSizeTable[entry].width;
  height_ = kWallpaperSizeTable[entry].height;
}

bool WallpaperTargetModel::Recompute(ScanContext& ctx) const {
  double rect[5];
  if (!GetJobOutputRectRaw(ctx, rect, -1)) return false;
  int x = 0, y = 0;
  if (!WallpaperResolution(width_, height_, rect[2] - rect[0], rect[3] - rect[1], ctx.Device().opticalDpi, &x, &y))
    return false;
  // Horizontal dpi fills the low 16 bits and vertical the high: 256 by 256 packs to 0x01000100.
  ctx.SetJobResolution(static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 16, -1, 1);
  return true;
}

int WallpaperTargetModel::Commit(ScanContext& ctx, DesktopSettings& desktop, const std::string& catalogPath) {
  options_.webDesktop = web_ ? 1 : 0;
  AppBaseInfo record = {};
  auto make = [this](CatalogLibrary& catalog, AppBaseInfo* r) {
    if (!FindClassRecord(catalog, appcat::kClassWallpaper, r)) return false;
    r->dwOutputFormat = format_;
    SetField(r->szExtension, format_ == kFormatJpeg ? ".jpg" : ".bmp");
    *r = WithExtraData(*r, &options_, sizeof(options_));
    return true;
  };
  if (!CommitJobTarget(ctx, catalogPath, make, &record)) return 0;
  // If this read fails, lastSeenPath_ and formerStyle_ keep their values and the commit still
  // succeeds.
  ReadWallpaper(desktop, web_, &lastSeenPath_, &formerStyle_);
  return 1;
}

bool WallpaperTargetModel::AfterScan(DesktopSettings& desktop) {
  std::string now;
  std::uint32_t style = 0;
  if (!ReadWallpaper(desktop, web_, &now, &style)) return false;
  if (!lastSeenPath_.empty() && !desktop.FileExists(lastSeenPath_)) lastSeenPath_.clear();
  // With A noted at Commit and B found now, A becomes the restore path and B the last seen. The
  // style just read is dropped, so formerStyle_ still belongs to A.
  restorePath_ = lastSeenPath_;
  lastSeenPath_ = now;
  return true;
}

bool WallpaperTargetModel::Restore(DesktopSettings& desktop) {
  if (!restorePath_.empty() && !desktop.FileExists(restorePath_)) restorePath_.clear();
  return ApplyWallpaper(desktop, web_, restorePath_, formerStyle_);
}

}  // namespace panel
