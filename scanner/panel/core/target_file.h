// The save-as-file target: the recent output paths kept as the record's
// extra data, the save dialog's filters, type extensions and quality
// steps, the extension revision, and the commit and store of the paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/core/target_records.h"

namespace panel {

class CatalogLibrary;
class ScanContext;

constexpr std::uint16_t kDefaultQuality = 95;

// A recent path block from stored extra data: at most 1314 bytes of it in
// a zeroed block, every path terminated; no paths (or none stored) give the
// default path alone; the count is cut to 5 and an index past the paths
// selects path 0.
RecentPathBlock ReadRecentPaths(const std::vector<std::uint8_t>& extra, const std::string& defaultPath);
// The personal folder's "My Pictures\\Scan Pictures\\Image.bmp".
std::string DefaultScanPath(const std::string& personalFolder);

// A path split into folder (with its final backslash), base name and
// extension (from the last point of the name, with the point).
struct SplitFilePath {
  std::string folder, base, extension;
};
SplitFilePath SplitPath(const std::string& path);

// The save dialog's filter for a job's image type and depth, and the
// filter index the path's extension starts at.
std::string SaveFilter(int imageType, int depth);
int InitialFilterIndex(const std::string& filter, const std::string& extension);
// The extension of a chosen file type ("PNG(*.png)" gives ".png"); empty
// when the name holds none of the known ones.
std::string TypeExtension(const std::string& typeName);
// The quality controls show only for the JPEG type.
bool ShowsQuality(const std::string& typeName);
// A JPEG quality slider's new value for scroll `code` (the horizontal
// scroll codes) from `position`; -1 for the codes that leave it.
// `thumbPosition` makes SB_THUMBPOSITION count as tracking too.
int QualityAfterScroll(int code, int position, bool thumbPosition);

// `path` with its extension revised for the job's type and depth; the path
// itself when nothing changes.
std::string RevisedExtension(const std::string& path, int imageType, int depth);

class FileTargetModel {
 public:
  // Reads the block from the open catalog's save-as-file record. False
  // when the catalog holds none or its extra data cannot be read.
  bool Init(ScanContext& ctx, CatalogLibrary& catalog);
  void SetBlock(const RecentPathBlock& block) { block_ = block; }
  const RecentPathBlock& Block() const { return block_; }
  int Count() const { return block_.count; }
  std::string Path(int index) const;
  int Current() const { return block_.current; }
  std::string CurrentPath() const { return Path(block_.current); }
  void Select(int index);

  // The save dialog chose `path` with `quality` while `selected` was the
  // combo box's entry. The entry selected afterwards (the found one, the
  // appended one or the replaced one).
  int TakeSaved(const std::string& path, int quality, int selected);
  // Revises every path's extension; the indexes that changed.
  std::vector<int> ReviseExtensions(int imageType, int depth);

  // Job 0's target in the installed catalog; 1 on success.
  int Commit(ScanContext& ctx, const std::string& catalogPath);
  // The paths into the full catalog's save-as-file record; 1 on success.
  int StorePaths(ScanContext& ctx, const std::string& catalogPath);

 private:
  bool FillRecord(CatalogLibrary& catalog, AppBaseInfo* record) const;

  RecentPathBlock block_ = {};
};

}  // namespace panel
