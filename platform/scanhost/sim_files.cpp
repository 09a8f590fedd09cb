// The simulator's files: HWInfo.DAT, dsinfo.dat, splash.dat and the target
// of job 0 in InTargetApp.dat (what the panel's scan-to page would commit),
// the delivered images, and a wallpaper scan set on the desktop.
#include <cstring>

#include "platform/scanhost/sim_host.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/core/target_records.h"
#include "scanner/panel/core/target_wallpaper.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "scanner/targetapp/targetapp_api.h"
#include "shared/win/proc_lookup.h"
#include "tools/panelgen/panelgen.h"

namespace scanhost {
namespace {

// TargetApp from the install folder, around one use of its catalog.
class Catalog {
 public:
  // The altered search path lets the library find its own dependencies in the install folder. A
  // failure on the way leaves the handle null, which Proc then reports.
  explicit Catalog(const std::string& install) {
    module_ = LoadLibraryExA((install + "\\TargetApp.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module_ == nullptr) return;
    auto make = qwin::ProcAddress<targetapp::api::PFN_NewTargetApp>(module_, "NewTargetApp");
    if (make) make(&handle_);
  }
  ~Catalog() {
    // The handle is freed while the library is still loaded, as the freeing function lives in it.
    // Proc gives null when no handle was made, and then nothing is freed.
    if (auto free = Proc<targetapp::api::PFN_FreeTargetApp>("FreeTargetApp")) free(&handle_);
    if (module_) FreeLibrary(module_);
  }
  template <class Fn>
  Fn Proc(const char* name) {
    // Null as well when loading or creating failed, so callers need only test the functions they
    // asked for.
    return module_ && handle_ ? qwin::ProcAddress<Fn>(module_, name) : nullptr;
  }
  targetapp::api::Handle Handle() const { return handle_; }

 private:
  HMODULE module_ = nullptr;
  targetapp::api::Handle handle_ = nullptr;
};

}  // namespace

// Writes the files the panel reads. PanelThread calls it again with the second record before each
// further call, so a later panel can meet a different device record.
bool Simulator::WriteHostFiles(Record record) {
  panel::shell::OleStreamFiles files;
  panel::DeviceInfoRecord record0 = panelgen::DefaultDevice();
  // Zero and, for the faded support, a negative value keep what the generator put there.
  if (script_.panelMode != 0) record0.panelMode = static_cast<std::int16_t>(script_.panelMode);
  if (script_.fadedSupport >= 0) record0.fadedSupport = static_cast<std::uint8_t>(script_.fadedSupport);
  std::vector<std::uint8_t> device = panelgen::DeviceRecordBytes(record0);
  // One byte short of a full record, under the right stream name.
  if (record == Record::kShort) device.pop_back();
  // For a missing record the file itself exists, but its only stream has another name.
  panelgen::Streams streams = {{record == Record::kMissing ? "Other" : panelgen::kDeviceName, device}};
  if (panel::Failed(panelgen::WriteStreams(files, data_ + panel::kDeviceFile, streams))) return false;

  panel::SourceInfoRecord info = {};
  // The record is zeroed and the copy stops one byte early, so a long title is cut and still
  // terminated.
  std::strncpy(info.hostTitle, script_.title.c_str(), sizeof(info.hostTitle) - 1);
  // Drive finds the panel's window by this very text; change both together.
  std::strncpy(info.carried64, "Scanner", sizeof(info.carried64) - 1);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
  if (panel::Failed(panelgen::WriteStreams(files, install_ + "\\dsinfo.dat",
                                    {{panel::kSourceStream, std::vector<std::uint8_t>(bytes, bytes + sizeof(info))}})))
    return false;
  WriteOrgType();
  // Without a target in the script no target file is written, and that counts as success.
  return script_.target.empty() || WriteTargetRecord();
}

// splash.dat's "OrgType" as the script says; a negative value leaves no key.
void Simulator::WriteOrgType() {
  // A null value deletes the key. The temporary strings live until the call returns, so their
  // pointers hold that long.
  WritePrivateProfileStringA("Auto-Object", "OrgType",
                             script_.orgType < 0 ? nullptr : std::to_string(script_.orgType).c_str(),
                             (data_ + "\\splash.dat").c_str());
}

// Builds three records from the script's target: job 0's, an installed save-as-file one and a
// wallpaper one. The latter two start as copies of the first, so they deliver to the same file.
bool Simulator::WriteTargetRecord() {
  Catalog catalog(install_);
  auto open = catalog.Proc<targetapp::api::PFN_OpenApFile>("OpenApFile");
  auto set = catalog.Proc<targetapp::api::PFN_SetJobTargetApp>("SetJobTargetApp");
  auto close = catalog.Proc<targetapp::api::PFN_CloseFile>("CloseFile");
  // Tested before anything is opened, so a library that failed to load leaves no half-written
  // file.
  if (!open || !set || !close) return false;
  AppBaseInfo record = {};
  record.dwClass = 1;
  record.wTargetId = 4000;
  record.dwOutputFormat = 1;
  const std::size_t slash = script_.target.rfind('\\');
  if (slash == std::string::npos) return false;
  std::strncpy(record.szDisplayName, "Save as file", sizeof(record.szDisplayName) - 1);
  std::strncpy(record.szFolder, script_.target.substr(0, slash + 1).c_str(), sizeof(record.szFolder) - 1);
  std::strncpy(record.szFileName, script_.target.substr(slash + 1).c_str(), sizeof(record.szFileName) - 1);
  std::strncpy(record.szExtension, ".bmp", sizeof(record.szExtension) - 1);
  // The installed save-as-file target too, its one recent path the same
  // file: the panel's save-as-file page offers it and commits it again.
  auto write = catalog.Proc<targetapp::api::PFN_WriteTargetApp>("WriteTargetApp");
  if (!write) return false;
  panel::RecentPathBlock paths = {};
  std::strncpy(paths.paths[0], (script_.target + ".bmp").c_str(), sizeof(paths.paths[0]) - 1);
  paths.count = 1;
  paths.quality[0] = 75;
  AppBaseInfo installed = record;
  installed.dwExtraSize = sizeof(paths);
  // Points at the local block, which therefore has to stay alive until the write below is done.
  installed.pExtraData = &paths;
  // The wallpaper target, installed on every system: the host delivers a
  // wallpaper scan to the same file and sets it on the desktop.
  AppBaseInfo wallpaper = record;
  wallpaper.dwClass = appcat::kClassWallpaper;
  wallpaper.wTargetId = 4300;
  std::strncpy(wallpaper.szDisplayName, "Wallpaper", sizeof(wallpaper.szDisplayName) - 1);
  const std::string file = data_ + targetapp::api::kInstalledFile;
  if (open(catalog.Handle(), file.c_str(), targetapp::api::kOpenCreate) < 0) return false;
  // Stops at the first record that fails, but the file is closed either way.
  const bool ok = set(catalog.Handle(), &record, 0) >= 0 && write(catalog.Handle(), &installed) >= 0 &&
                  write(catalog.Handle(), &wallpaper) >= 0;
  close(catalog.Handle());
  return ok;
}

// Reads the record from the file each time, so a target the panel has committed since counts, not
// the script's.
bool Simulator::Job0Target(AppBaseInfo* record, std::vector<std::uint8_t>* extra) {
  Catalog catalog(install_);
  auto open = catalog.Proc<targetapp::api::PFN_OpenApFile>("OpenApFile");
  auto info = catalog.Proc<targetapp::api::PFN_Index2Info>("Index2Info");
  auto extraData = catalog.Proc<targetapp::api::PFN_Index2ExtData>("Index2ExtData");
  auto close = catalog.Proc<targetapp::api::PFN_CloseFile>("CloseFile");
  if (!open || !info || !extraData || !close) return false;
  const std::string file = data_ + targetapp::api::kInstalledFile;
  if (open(catalog.Handle(), file.c_str(), targetapp::api::kOpenRead) < 0) return false;
  *record = {};
  bool ok = info(catalog.Handle(), 0, record) >= 0;
  // The record says how large its extra data is; the buffer is sized from it before the second
  // read, and stays empty when the first one failed.
  extra->assign(ok ? record->dwExtraSize : 0, 0);
  if (!extra->empty()) ok = extraData(catalog.Handle(), 0, extra->data(), static_cast<std::uint32_t>(extra->size())) >= 0;
  close(catalog.Handle());
  return ok;
}

// Job 0 gets the plain name and later jobs a number: scan.bmp, scan-1.bmp, scan-2.bmp. An empty
// result means there is no target to deliver to.
std::string Simulator::TargetPath(int index, const char* extension) {
  AppBaseInfo record;
  std::vector<std::uint8_t> extra;
  if (!Job0Target(&record, &extra) || record.szFileName[0] == 0) return std::string();
  std::string path = std::string(record.szFolder) + record.szFileName;
  if (index > 0) path += "-" + std::to_string(index);
  return path + extension;
}

void Simulator::SetWallpaper(const std::string& path) {
  AppBaseInfo record;
  std::vector<std::uint8_t> extra;
  panel::WallpaperOptions options = {panel::kStyleStretch, 0};
  // Extra data of any other size is not taken for options, and the image is stretched.
  if (Job0Target(&record, &extra) && extra.size() == sizeof(options)) std::memcpy(&options, extra.data(), sizeof(options));
  // The style first, as the desktop reads it when the wallpaper changes.
  HKEY key = nullptr;
  bool ok = RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) == ERROR_SUCCESS;
  if (ok) {
    const auto write = [&](const char* name, const std::string& value) {
      // The stored size counts the terminator, as a registry string needs.
      return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    };
    ok = write("TileWallpaper", options.style == panel::kStyleTile ? "1" : "0");
    // A tiled wallpaper leaves the style value as it is. The write comes before ok in the
    // condition, so it is made even when the first one failed.
    if (options.style != panel::kStyleTile) ok = write("WallpaperStyle", std::to_string(options.style)) && ok;
    RegCloseKey(key);
  }
  // Also tried when the registry writes failed; the log then still says "not set", since ok covers
  // every step.
  ok = SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(path.c_str()),
                             SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE) && ok;
  Log("wallpaper %s style %u %s", path.c_str(), options.style, ok ? "set" : "not set");
}

}  // namespace scanhost
