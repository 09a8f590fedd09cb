// Cache file headers: writing them and checking them before a read.
#include "scanner/panel/core/preview_cache.h"

#include <cstring>

namespace panel {
namespace {

// Builds the 54 header bytes of a preview cache file and checks such bytes before a reader relies
// on them. The small Put and Get helpers copy through memcpy because fields such as the one at
// offset 2 are not aligned for a direct 32-bit access. CacheFileHeaders and ParseCacheHeaders
// share the same offsets, so a change to one layout must be made in both.
void Put16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
void Put32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
std::uint32_t Get32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::uint16_t Get16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

// Zoom wins over the panel mode, so a zoomed preview has one file name in all modes.
const char* CacheFileName(bool zoom, int panelMode) {
  if (zoom) return kZoomCacheFile;
  if (panelMode == 8) return kCacheFileThird;
  if (panelMode == 2) return kCacheFileWizard;
  return kCacheFileOther;
}

std::vector<std::uint8_t> CacheFileHeaders(std::int32_t width, std::int32_t height, std::uint32_t imageBytes) {
  std::vector<std::uint8_t> h(kBitmapHeaders, 0);
  h[0] = 'B';
  h[1] = 'M';
  Put32(&h[2], imageBytes + static_cast<std::uint32_t>(kBitmapHeaders));
  Put32(&h[10], static_cast<std::uint32_t>(kBitmapHeaders));
  Put32(&h[14], 40);
  Put32(&h[18], static_cast<std::uint32_t>(width));
  Put32(&h[22], static_cast<std::uint32_t>(height));
  Put16(&h[26], 1);
  Put16(&h[28], 24);
  Put32(&h[34], imageBytes);
  return h;
}

bool ParseCacheHeaders(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize, const CacheLimits& limits,
                       CacheImage* out) {
  // The file size test also keeps the subtraction of the headers below from wrapping.
  if (head == nullptr || size < kBitmapHeaders || fileSize < kBitmapHeaders) return false;
  const std::int32_t width = static_cast<std::int32_t>(Get32(head + 18));
  const std::int32_t height = static_cast<std::int32_t>(Get32(head + 22));
  if (Get16(head + 28) != 24 || width <= 0 || height <= 0) return false;
  if (width > limits.maxWidth || height > limits.maxHeight) return false;
  // Rows are padded to 4 bytes: width 5 gives (15 + 3) / 4 * 4 = 16.
  const std::uint64_t rows = (3ull * static_cast<std::uint64_t>(width) + 3) / 4 * 4 * static_cast<std::uint64_t>(height);
  const std::uint32_t claimed = Get32(head + 34);
  const std::uint64_t bytes = claimed != 0 ? claimed : rows;
  if (bytes < rows || bytes > fileSize - kBitmapHeaders || bytes > 0xFFFFFFFFull) return false;
  *out = CacheImage{width, height, static_cast<std::uint32_t>(bytes)};
  return true;
}

}  // namespace panel
