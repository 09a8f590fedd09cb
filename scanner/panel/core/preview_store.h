// The preview image store: the preview line buffer sized for the bed, its
// cache files, the region and image type detection after a fresh preview,
// and the tables of scan requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scanner/panel/core/host_environment.h"
#include "scanner/panel/core/preview_cache.h"
#include "scanner/panel/core/scan_context.h"

namespace panel {

class HostLink;

// One opened cache file.
class PreviewFileReader {
 public:
  virtual ~PreviewFileReader() = default;
  virtual std::uint64_t Size() = 0;
  // `count` bytes from `offset`; false on a short read.
  virtual bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) = 0;
};

// The cache files on disk (the DLL) or in memory (tests).
class PreviewFiles {
 public:
  virtual ~PreviewFiles() = default;
  virtual std::unique_ptr<PreviewFileReader> Open(const std::string& path) = 0;
  // Creates (replaces) the file with the headers and the pixels.
  virtual bool Write(const std::string& path, const std::uint8_t* headers, std::size_t headerBytes,
                     const std::uint8_t* pixels, std::size_t pixelBytes) = 0;
  virtual void Remove(const std::string& path) = 0;
};

// Largest preview a cache file may hold: the bed at the highest preview
// resolution (and never 60,000 pixels or more).
CacheLimits PreviewCacheLimits(const ScanContext& ctx);

class PreviewImageStore : public PreviewStore {
 public:
  PreviewImageStore(ScanContext& ctx, PreviewFiles& files) : ctx_(ctx), files_(files) {}
  // The link that makes the preview line buffer (null: none).
  void Attach(HostLink* link) { link_ = link; }

  int HasWholePreview() const;
  // An empty (black) preview of the whole bed at the preview resolution.
  int SizePreviewForBed();
  // The cache file (null: the one the preview shows); `remove` deletes it
  // first. A file that fails its checks counts as missing.
  int LoadPreviewCache(const char* path, bool remove);
  void SavePreviewCache(const char* path);
  std::string CachePath() const;

  int LoadCache(bool remove) override { return LoadPreviewCache(nullptr, remove); }
  void SaveCache() override { SavePreviewCache(nullptr); }
  void DetectAfterPreview() override;
  // Job `index`'s tables for a scan request.
  bool MakeJobTables(int index) override;

 private:
  int Allocate(std::uint32_t bytes);

  ScanContext& ctx_;
  PreviewFiles& files_;
  HostLink* link_ = nullptr;
};

}  // namespace panel
