// One watermark record read from the settings store.
#include "printer/overlay/shell/watermark_store.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "printer/settings/profstore.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/win/driver_folder.h"
#include "shared/win/proc_lookup.h"

namespace overlay {
namespace {

namespace api = profstore::api;

struct Store {
  api::OpenStreamFn OpenWMStream = nullptr;
  api::GetByIndexFn GetWaterMarkFromIndex = nullptr;
  api::CloseStreamFn CloseWMStream = nullptr;
};

// Opened for reading with others denied writing, so that reading beside
// the property pages or another job is possible; a store held for writing
// is tried again for about a second before the watermark is given up.
api::Handle OpenStore(const Store& store, const std::wstring& path) {
  for (int attempt = 1;; ++attempt) {
    api::Handle handle = nullptr;
    const int result = store.OpenWMStream(path.c_str(), api::kModeReadDenyWrite, &handle);
    if (result == 1) return handle;
    // The handle is made before the file is opened and must be closed.
    if (handle != nullptr) store.CloseWMStream(handle);
    const bool present = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (result != -10 || !present || attempt == kStoreOpenAttempts) {
      dbg::DebugPrint("ReadWatermarkRecord: OpenWMStream failed, %d\n", result);
      return nullptr;
    }
    clk::Sleep(kStoreRetryMs);
  }
}

}  // namespace

bool ReadWatermarkRecord(std::int32_t index, std::uint8_t* bytes) {
  std::memset(bytes, 0, watermark::kRecordSize);
  const std::wstring folder = qwin::DriverFolder3();
  HMODULE module = qwin::LoadFromDriverFolder3(api::kLibraryName);
  if (module == nullptr) {
    dbg::DebugPrint("ReadWatermarkRecord: profstore not loaded, %lu\n", GetLastError());
    return false;
  }
  Store store;
  bool read = false;
  if (qwin::BindProc(module, "OpenWMStream", store.OpenWMStream) &&
      qwin::BindProc(module, "GetWaterMarkFromIndex", store.GetWaterMarkFromIndex) &&
      qwin::BindProc(module, "CloseWMStream", store.CloseWMStream)) {
    if (api::Handle handle = OpenStore(store, folder + api::kStoreFile)) {
      const int result = store.GetWaterMarkFromIndex(handle, static_cast<std::uint32_t>(index), bytes,
                                                     static_cast<std::uint32_t>(watermark::kRecordSize));
      read = result == 1;
      if (!read) {
        dbg::DebugPrint("ReadWatermarkRecord: GetWaterMarkFromIndex failed, %d\n", result);
        std::memset(bytes, 0, watermark::kRecordSize);
      }
      store.CloseWMStream(handle);
    }
  } else {
    dbg::DebugPrint("ReadWatermarkRecord: a profstore function is missing, %d\n", 0);
  }
  FreeLibrary(module);
  return read;
}

}  // namespace overlay
