// The preview image store: bed-sized buffers, cache files, detection after a
// fresh preview.
#include "scanner/panel/core/preview_store.h"

#include <cmath>
#include <cstring>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/region_detection.h"
#include "scanner/panel/core/tone_tables.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// Keeps the preview's buffer and its size record in the scan context in step. Buffers come from
// the host link through Allocate, and the record is updated after the allocation, and for a cache
// file after the pixel read too. LoadPreviewCache checks a file's headers against
// PreviewCacheLimits before it asks for memory, and falls back to SizePreviewForBed when the file
// cannot be used. SavePreviewCache writes the same layout back from the current buffer.
constexpr std::int32_t kLargestSide = 59999;

std::int32_t SideLimit(double inches, int dpi) {
  // 8.5 inches at 30 dpi allow 255 + 1 = 256 pixels. A negative or undefined product gets the
  // largest side instead.
  const double pixels = std::ceil(inches * dpi) + 1;
  return pixels > kLargestSide || !(pixels >= 0) ? kLargestSide : static_cast<std::int32_t>(pixels);
}

}  // namespace

CacheLimits PreviewCacheLimits(const ScanContext& ctx) {
  const CommonInfoRecord& common = ctx.Common();
  int dpi = common.previewHighest;
  // The higher of the two resolutions counts, so a file made at either one fits the limits.
  if (ctx.GetPreviewResolution() > dpi) dpi = ctx.GetPreviewResolution();
  return CacheLimits{SideLimit(ctx.GetBedWidth(), dpi), SideLimit(ctx.GetBedHeight(), dpi)};
}

int PreviewImageStore::HasWholePreview() const { return WholePreview(ctx_, nullptr) ? 1 : 0; }

int PreviewImageStore::Allocate(std::uint32_t bytes) { return link_ != nullptr && link_->AllocPreviewBuffer(bytes); }

int PreviewImageStore::SizePreviewForBed() {
  ctx_.requestBlock.Release();
  const int dpi = ctx_.GetPreviewResolution();
  // Halves round up: 8.5 inches at 75 dpi are 637.5, so 638 pixels.
  const double w = std::floor(dpi * static_cast<double>(ctx_.GetBedWidth()) + 0.5);
  const double h = std::floor(dpi * static_cast<double>(ctx_.GetBedHeight()) + 0.5);
  if (!(w >= 1 && h >= 1 && w <= kLargestSide && h <= kLargestSide)) return 0;
  const std::uint64_t bytes = static_cast<std::uint64_t>(PreviewRowBytes(static_cast<std::int64_t>(w))) *
                              static_cast<std::uint64_t>(h);
  // Two sides that each pass the check above can still need more than 32 bits of bytes, so the
  // product is tested before it is narrowed.
  if (bytes > 0xFFFFFFFFull || !Allocate(static_cast<std::uint32_t>(bytes))) return 0;
  ctx_.previewImage.width = static_cast<std::int32_t>(w);
  ctx_.previewImage.height = static_cast<std::int32_t>(h);
  ctx_.previewImage.bitCount = 24;
  ctx_.previewImage.imageSize = static_cast<std::uint32_t>(bytes);
  ctx_.previewBuffer.size = static_cast<std::uint32_t>(bytes);
  return 1;
}

std::string PreviewImageStore::CachePath() const {
  return ctx_.GetDataFolder() + "\\" + CacheFileName(ctx_.zoom != 0, ctx_.PanelMode());
}

int PreviewImageStore::LoadPreviewCache(const char* path, bool remove) {
  const std::string file = path ? std::string(path) : CachePath();
  // Once the file is removed there is nothing to open, and the call ends in the bed-sized buffer.
  if (remove) files_.Remove(file);
  std::unique_ptr<PreviewFileReader> reader = files_.Open(file);
  std::uint8_t head[kBitmapHeaders];
  CacheImage image;
  if (!reader || !reader->Read(0, head, sizeof head) ||
      !ParseCacheHeaders(head, sizeof head, reader->Size(), PreviewCacheLimits(ctx_), &image)) {
    SizePreviewForBed();
    return 0;
  }
  if (!Allocate(image.imageBytes)) {
    dbg::DebugPrint("LoadPreviewCache: no preview buffer, %u\n", image.imageBytes);
    SizePreviewForBed();
    return 1;
  }
  // The view is taken after Allocate, since that call provides the buffer. A failed read sizes the
  // preview for the bed again, so a partly filled image is not recorded.
  if (!reader->Read(kBitmapHeaders, ctx_.previewBuffer.View(), image.imageBytes)) {
    SizePreviewForBed();
    return 0;
  }
  ctx_.previewImage.width = image.width;
  ctx_.previewImage.height = image.height;
  ctx_.previewImage.bitCount = 24;
  ctx_.previewImage.imageSize = image.imageBytes;
  ctx_.previewBuffer.size = image.imageBytes;
  return 1;
}

void PreviewImageStore::SavePreviewCache(const char* path) {
  if (!HasWholePreview()) return;
  // The buffer's size becomes the image size in the headers, which ParseCacheHeaders later
  // compares with the file's length.
  const std::uint32_t bytes = ctx_.previewBuffer.size;
  ctx_.previewImage.bitCount = 24;
  ctx_.previewImage.imageSize = bytes;
  const std::vector<std::uint8_t> headers = CacheFileHeaders(ctx_.previewImage.width, ctx_.previewImage.height, bytes);
  const std::string file = path ? std::string(path) : CachePath();
  // A failed write is reported to the debug output alone; the caller gets no result.
  if (!files_.Write(file, headers.data(), headers.size(), ctx_.previewBuffer.View(), bytes))
    dbg::DebugPrint("SavePreviewCache: not written, %u\n", bytes);
}

void PreviewImageStore::DetectAfterPreview() {
  // The image type is detected only after region detection returns a nonzero result.
  if (DetectRegions(ctx_, nullptr)) DetectImageType(ctx_, nullptr);
}

bool PreviewImageStore::MakeJobTables(int index) { return panel::MakeJobTables(ctx_, index, 1) == 1; }

}  // namespace panel
