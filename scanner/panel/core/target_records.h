// The extra data the scan-to pages keep with their catalog records (recent
// output paths, the office target's OCR engine, the wallpaper options) and
// the target ids and class masks the pages work with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/app_base_info.h"

namespace panel {

// Target ids of the scan-to pages (the wallpaper's, kTargetWallpaper, is in
// job_areas.h).
constexpr std::uint16_t kTargetSaveFile = 4000;
constexpr std::uint16_t kTargetPrinter = 4002;
constexpr std::uint16_t kTargetOcrChinese = 4107;
constexpr std::uint16_t kTargetOcrOther = 4108;
constexpr std::uint16_t kTargetOfficeDocument = 4109;
constexpr std::uint16_t kTargetOfficeTable = 4110;
constexpr std::uint16_t kTargetOfficeNoEngine = 8000;

// Output formats (AppBaseInfo offset 18).
constexpr std::uint32_t kFormatBmp = 1;
constexpr std::uint32_t kFormatJpeg = 8;
constexpr std::uint32_t kFormatRtf = 0x100;
constexpr std::uint32_t kFormatTxt = 0x200;
constexpr std::uint32_t kFormatXls = 0x800;
constexpr std::uint32_t kFormatDoc = 0x1000;

// The catalog storage mode of the pages' opens: exclusive, read and write.
constexpr std::uint32_t kTargetCatalogMode = 0x12;

constexpr int kRecentPaths = 5;
constexpr std::size_t kPathBytes = 260;

#pragma pack(push, 1)
// The save-as-file record's extra data: the recently used output paths.
struct RecentPathBlock {
  char paths[kRecentPaths][kPathBytes];  // folder, base name and extension
  std::uint16_t count;                   // valid paths, 1..5
  std::uint16_t current;                 // index of the current path
  std::uint16_t quality[kRecentPaths];   // JPEG quality of each path
};

// The office record's extra data: the OCR engine that makes the text.
struct OcrEngineBlock {
  std::uint16_t engineId;
  char enginePath[kPathBytes];  // the engine record's executable path
};

// The wallpaper record's extra data.
struct WallpaperOptions {
  std::uint32_t style;       // 0 centre, 1 tile, 2 stretch
  std::uint32_t webDesktop;  // 1 when the desktop shows as a web page
};
#pragma pack(pop)

static_assert(offsetof(RecentPathBlock, count) == 1300);
static_assert(offsetof(RecentPathBlock, current) == 1302);
static_assert(offsetof(RecentPathBlock, quality) == 1304);
static_assert(sizeof(RecentPathBlock) == 1314);
static_assert(offsetof(OcrEngineBlock, enginePath) == 2);
static_assert(sizeof(OcrEngineBlock) == 262);
static_assert(sizeof(WallpaperOptions) == 8);

}  // namespace panel
