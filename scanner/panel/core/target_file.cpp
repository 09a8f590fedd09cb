// The save-as-file target's paths, filters and commit.
#include "scanner/panel/core/target_file.h"

#include <cstring>

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/target_list.h"

namespace panel {
namespace {

// Manages the save-as-file target: a short list of recent paths, each with a quality, kept as
// extra data of one catalog record. Init loads the list and repairs its limits, the model's other
// methods edit it in memory, and Commit or StorePaths writes it back through FillRecord. The free
// functions supply the rules for paths, dialog filters, extensions and quality values. The path
// methods rely on the count staying within the slots and the current index staying below the
// count.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first `n` characters of `text` equal those of `prefix`, case ignored
// (a shorter text matches as far as it goes, as a bounded compare does).
bool StartsLike(const std::string& text, const char* prefix, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // A text that has ended supplies '\0', which differs from a prefix character still to come:
    // ".jp" does not match four characters of ".jpeg".
    const char a = i < text.size() ? Lower(text[i]) : '\0';
    if (a != Lower(prefix[i])) return false;
    if (a == '\0') return true;
  }
  return true;
}

constexpr const char* kTifOnly = "TIF(*.tif)||";
constexpr const char* kColorFilter =
    "BMP(*.bmp)|*.bmp|TIF(*.tif)|*.tif|PCX(*.pcx)|*.pcx|TGA(*.tga)|*.tga|PNG(*.png)|*.png||";
// GIF stands last so that the five types before it have the same index as in the colour filter.
constexpr const char* kGrayFilter =
    "BMP(*.bmp)|*.bmp|TIF(*.tif)|*.tif|PCX(*.pcx)|*.pcx|TGA(*.tga)|*.tga|PNG(*.png)|*.png|GIF(*.gif)|*.gif||";

}  // namespace

// `personalFolder` is expected without a trailing backslash, since one is added here.
std::string DefaultScanPath(const std::string& personalFolder) {
  return personalFolder + "\\My Pictures\\Scan Pictures\\" + "Image" + ".bmp";
}

RecentPathBlock ReadRecentPaths(const std::vector<std::uint8_t>& extra, const std::string& defaultPath) {
  RecentPathBlock block = {};
  // Shorter data leaves the rest of the block zero, and longer data is cut to the block's size.
  const std::size_t n = extra.size() < sizeof(block) ? extra.size() : sizeof(block);
  if (n) std::memcpy(&block, extra.data(), n);
  // Stored bytes may lack a terminator, so one is forced into every slot before the paths are read
  // as text.
  for (auto& path : block.paths) path[kPathBytes - 1] = '\0';
  // Empty data ends up here too, because its count is 0. The block is cleared again so that
  // leftover paths or a leftover current index do not survive beside the default.
  if (block.count == 0) {
    block = {};
    SetField(block.paths[0], defaultPath);
    block.count = 1;
    block.quality[0] = kDefaultQuality;
  }
  if (block.count > kRecentPaths) block.count = kRecentPaths;
  // Has to follow the limit on the count: a stored count of 200 and current index of 150 must be
  // checked against the limited count.
  if (block.current >= block.count) block.current = 0;
  return block;
}

SplitFilePath SplitPath(const std::string& path) {
  SplitFilePath split;
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  split.folder = path.substr(0, nameStart);
  const std::string name = path.substr(nameStart);
  // The dot is sought in the name alone, so one in a folder name is not taken for an extension.
  // "C:\a.b\x.y.tif" splits into "C:\a.b\", "x.y" and ".tif".
  const std::size_t dot = name.rfind('.');
  split.base = dot == std::string::npos ? name : name.substr(0, dot);
  split.extension = dot == std::string::npos ? std::string() : name.substr(dot);
  return split;
}

std::string SaveFilter(int imageType, int depth) {
  // Tested first, because 16-bit colour and gray would otherwise get the full filters. An image
  // type unknown here gets an empty filter.
  if ((imageType == kTypeColor || imageType == kTypeGray) && depth == kDepth16) return kTifOnly;
  if (imageType == kTypeColor) return kColorFilter;
  if (imageType == kTypeGray || imageType == kTypeBlackWhite) return kGrayFilter;
  return std::string();
}

// The result counts from 1, as the Windows file dialog does. ".tga" gives 4, and an unknown
// extension gives 1.
int InitialFilterIndex(const std::string& filter, const std::string& extension) {
  if (filter == kTifOnly) return 1;
  static const char* const kOrder[] = {".bmp", ".tif", ".pcx", ".tga", ".png", ".gif"};
  const std::string ext = LowerText(extension);
  for (int i = 0; i < 6; ++i) {
    if (ext != kOrder[i]) continue;
    // The colour filter has no GIF entry, so index 6 would point past its end.
    if (i == 5 && filter.find("GIF(") == std::string::npos) return 1;
    return i + 1;
  }
  return 1;
}

std::string TypeExtension(const std::string& typeName) {
  static const char* const kKnown[] = {".jpg", ".bmp", ".tif", ".pcx", ".gif", ".tga", ".png"};
  std::string found;
  // Case matters here: "TIF(*.tif)" matches through its pattern. With several matches the last one
  // in kKnown order wins.
  for (const char* ext : kKnown)
    if (typeName.find(ext) != std::string::npos) found = ext;
  return found;
}

bool ShowsQuality(const std::string& typeName) { return LowerText(typeName) == "jpg(*.jpg)"; }

// Returns the new quality within 1 to 100, or -1 when the code calls for no change. Paging left
// from 3 gives -17, raised to 1; a line right from 98 gives 103, lowered to 100.
int QualityAfterScroll(int code, int position, bool thumbPosition) {
  int value;
  switch (code) {
    case 0: value = position - 5; break;   // SB_LINELEFT
    case 1: value = position + 5; break;   // SB_LINERIGHT
    case 2: value = position - 20; break;  // SB_PAGELEFT
    case 3: value = position + 20; break;  // SB_PAGERIGHT
    case 4:                                // SB_THUMBPOSITION
      if (!thumbPosition) return -1;
      value = position;
      break;
    case 5: value = position; break;  // SB_THUMBTRACK
    case 6: value = 1; break;         // SB_LEFT
    case 7: value = 100; break;       // SB_RIGHT
    default: return -1;
  }
  return value < 1 ? 1 : value > 100 ? 100 : value;
}

std::string RevisedExtension(const std::string& path, int imageType, int depth) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return path;
  const std::string ext = path.substr(dot);
  std::string revised = ext;
  // 16-bit depth comes before the image type rules, so such a path gets ".tif" whatever its
  // extension was.
  if (depth == kDepth16) {
    revised = ".tif";
  } else if (StartsLike(ext, ".jpeg", 4) || (imageType == kTypeColor && StartsLike(ext, ".gif", 3)) ||
             (imageType == kTypeBlackWhite && StartsLike(ext, ".jpg", 3))) {
    revised = ".bmp";
  }
  return revised == ext ? path : path.substr(0, dot) + revised;
}

bool FileTargetModel::Init(ScanContext& ctx, CatalogLibrary& catalog) {
  TargetAppList list;
  list.Fill(catalog, appcat::kClassSaveAsFile);
  const TargetEntry* entry = list.At(0);
  // Lost extra data is refused; read as empty, it would pass for a new list holding just the
  // default path.
  if (entry == nullptr || entry->extraLost) return false;
  std::string personal;
  // Without a personal folder the default path is built on the data folder instead.
  if (!ctx.Environment().facts->PersonalFolder(&personal)) personal = ctx.GetDataFolder();
  block_ = ReadRecentPaths(entry->extra, DefaultScanPath(personal));
  return true;
}

std::string FileTargetModel::Path(int index) const {
  if (index < 0 || index >= block_.count) return std::string();
  return FieldText(block_.paths[index]);
}

void FileTargetModel::Select(int index) {
  // Ignoring an index out of range keeps `current` valid for FillRecord, which uses it unchecked.
  if (index >= 0 && index < block_.count) block_.current = static_cast<std::uint16_t>(index);
}

// Returns the slot to select afterwards. A path already listed, case ignored, changes nothing, not
// even its stored quality.
int FileTargetModel::TakeSaved(const std::string& path, int quality, int selected) {
  const std::string lower = LowerText(path);
  for (int i = 0; i < block_.count; ++i)
    if (LowerText(Path(i)) == lower) return selected;
  const auto q = static_cast<std::uint16_t>(quality < 1 ? 1 : quality > 100 ? 100 : quality);
  // While a slot is free the path is appended and becomes the current one.
  if (block_.count < kRecentPaths) {
    const int slot = block_.count++;
    SetField(block_.paths[slot], path);
    block_.quality[slot] = q;
    block_.current = static_cast<std::uint16_t>(slot);
    return slot;
  }
  // With the list full, the selected slot is overwritten; an invalid selection falls back to the
  // current slot.
  if (selected < 0 || selected >= block_.count) selected = block_.current;
  SetField(block_.paths[selected], path);
  block_.quality[selected] = q;
  return selected;
}

// Returns the changed slots, so a caller can refresh just those.
std::vector<int> FileTargetModel::ReviseExtensions(int imageType, int depth) {
  std::vector<int> changed;
  for (int i = 0; i < block_.count; ++i) {
    const std::string path = Path(i);
    const std::string revised = RevisedExtension(path, imageType, depth);
    if (revised == path) continue;
    SetField(block_.paths[i], revised);
    changed.push_back(i);
  }
  return changed;
}

// Starts from the catalog's own record, so fields not set here keep their values. The current path
// goes in split into its parts, and the whole list goes in as extra data.
bool FileTargetModel::FillRecord(CatalogLibrary& catalog, AppBaseInfo* record) const {
  if (!FindClassRecord(catalog, appcat::kClassSaveAsFile, record)) return false;
  const SplitFilePath split = SplitPath(CurrentPath());
  SetField(record->szFolder, split.folder);
  SetField(record->szFileName, split.base);
  SetField(record->szExtension, split.extension);
  record->wJpegQuality = block_.quality[block_.current];
  *record = WithExtraData(*record, &block_, sizeof(block_));
  return true;
}

int FileTargetModel::Commit(ScanContext& ctx, const std::string& catalogPath) {
  AppBaseInfo record = {};
  // The record is filled through a callback because FillRecord needs the catalog that
  // CommitJobTarget passes to it.
  return CommitJobTarget(
      ctx, catalogPath, [this](CatalogLibrary& catalog, AppBaseInfo* r) { return FillRecord(catalog, r); }, &record);
}

int FileTargetModel::StorePaths(ScanContext& ctx, const std::string& catalogPath) {
  CatalogSession session(ctx, catalogPath);
  AppBaseInfo record = {};
  // The order matters: the catalog has to be open before FillRecord searches it, and a failed step
  // skips the write. Unlike Commit, this does not go through CommitJobTarget.
  return session.Open() && FillRecord(session.Catalog(), &record) &&
                 !Failed(session.Catalog().WriteTargetApp(&record))
             ? 1
             : 0;
}

}  // namespace panel
