// The preview cache files: 24-bit bottom-up Windows bitmaps (a 14-byte file
// header, the 40-byte information header, the padded rows), their names and
// the checks a file must pass before its pixels are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panel {

constexpr const char* kZoomCacheFile = "ZoomSav.dat";
constexpr const char* kCacheFileThird = "PrevImgT.dat";   // panel mode 8
constexpr const char* kCacheFileWizard = "PrevImgW.dat";  // panel mode 2
constexpr const char* kCacheFileOther = "PrevImgC.dat";
constexpr std::size_t kBitmapHeaders = 54;

// The file name of the cache the preview shows.
const char* CacheFileName(bool zoom, int panelMode);

// The two headers of a cache file holding `imageBytes` of pixels.
std::vector<std::uint8_t> CacheFileHeaders(std::int32_t width, std::int32_t height, std::uint32_t imageBytes);

// Largest size a cache file may claim.
struct CacheLimits {
  std::int32_t maxWidth;
  std::int32_t maxHeight;
};

struct CacheImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t imageBytes = 0;  // the pixels to read after the headers
};

// Reads the headers at the start of `head` (at least 54 bytes of a file of
// `fileSize` bytes). True only for 24 bits per pixel, a width and height
// above 0 and within the limits, and an image size (0: computed from the
// width and height) that covers the rows and lies inside the file.
bool ParseCacheHeaders(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize, const CacheLimits& limits,
                       CacheImage* out);

}  // namespace panel
