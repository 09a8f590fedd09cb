// SearchInstalledAp: copies every installed target of the full catalog into
// a new installed-target catalog.
#include <new>
#include <vector>

#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/core/search_rules.h"

namespace targetapp {
namespace {

// Extra data is a DEVMODE or a page's small block; a record that claims
// more is damaged, and its extra data is not read.
constexpr std::uint32_t kMaxExtraData = 1u << 20;

}  // namespace

HResult AppCatalog::CopyInstalledApps(const char* catalogPath, const char* installedPath) {
  if (catalogPath == nullptr || installedPath == nullptr) return kFail;
  HResult hr = OpenApFile(catalogPath, kModeRead);
  if (Failed(hr)) return hr;
  std::unique_ptr<Storage> installed;
  hr = files_.Create(installedPath, kModeCreate, &installed);
  if (Failed(hr)) {
    CloseFile();
    return hr;
  }
  AppBaseInfo record = {};
  for (hr = FindFirst(&record, 0xFFFFFFFFu); !Failed(hr); hr = FindNext(&record)) {
    std::vector<std::uint8_t> extra;
    if (record.dwExtraSize > kMaxExtraData) {
      SkipExtData();
    } else if (record.dwExtraSize != 0) {
      extra.resize(record.dwExtraSize);
      if (Failed(GetExtData(extra.data(), record.dwExtraSize))) extra.clear();
    }
    // Extra data that cannot be read whole is left behind, not copied damaged.
    record.pExtraData = extra.empty() ? nullptr : extra.data();
    record.dwExtraSize = static_cast<std::uint32_t>(extra.size());
    if (IsAppInstalled(&record, sources_, &extra) == 1) WriteTargetTo(*installed, record);
    record = AppBaseInfo{};
  }
  EndFind();
  CloseFile();
  return kOk;
}

}  // namespace targetapp
