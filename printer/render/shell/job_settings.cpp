// The job's settings record of a new device: the settings store's default,
// the printer's record and the application's record (job_merge.h), with the
// store reached through profstore.dll of the driver's "3" folder.
#include "printer/render/shell/job_settings.h"

#include <winspool.h>

#include <vector>

#include "printer/render/shell/driver_library.h"
#include "printer/render/core/job_merge.h"
#include "printer/settings/profstore.h"
#include "shared/win/proc_lookup.h"

namespace rasterdrv {
namespace {

namespace api = profstore::api;

// One store read: profstore is loaded, the store opened, read, closed and
// unloaded again, so that the property pages can write it between jobs.
class ProfstoreSettings : public SettingsStore {
 public:
  bool ReadConfig(StoreConfig* config) override {
    return Read([&](HMODULE lib, api::Handle h) {
      auto get = qwin::ProcAddress<api::GetRecordsFn>(lib, "GetConfig");
      return get && get(h, config, sizeof *config) == profstore::kOk;
    });
  }

  bool ReadForms(bool source, std::vector<FormRecord>* forms) override {
    return Read([&](HMODULE lib, api::Handle h) {
      StoreConfig config;
      auto get_config = qwin::ProcAddress<api::GetRecordsFn>(lib, "GetConfig");
      auto get_forms = qwin::ProcAddress<api::GetRecordsFn>(lib, source ? "GetSrcForm" : "GetDstForm");
      if (!get_config || !get_forms || get_config(h, &config, sizeof config) != profstore::kOk) return false;
      std::uint32_t count = source ? config.srcFormCount : config.dstFormCount;
      if (count > 4096) return false;  // a damaged store, not a form list
      forms->assign(count, FormRecord{});
      return count == 0 ||
             get_forms(h, forms->data(), count * static_cast<std::uint32_t>(sizeof(FormRecord))) == profstore::kOk;
    });
  }

 private:
  template <typename Body>
  static bool Read(Body body) {
    WCHAR path[MAX_PATH];
    if (!DriverFilePath(api::kStoreFile, path, MAX_PATH)) return false;
    HMODULE lib = LoadDriverLibrary(api::kLibraryName);
    if (!lib) return false;
    bool ok = false;
    auto open = qwin::ProcAddress<api::OpenStreamFn>(lib, "OpenConfigStream");
    auto close = qwin::ProcAddress<api::CloseStreamFn>(lib, "CloseConfigStream");
    api::Handle h = nullptr;
    if (open && close) {
      int rc = open(path, api::kModeReadDenyWrite, &h);
      ok = rc >= 0 && body(lib, h);
      if (h) close(h);
    }
    FreeLibrary(lib);
    return ok;
  }
};

std::vector<BYTE> PrinterInfo2(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, info.data(), needed, &needed)) info.clear();
  return info;
}

RecordBytes DevmodeBytes(const DEVMODEW* dm, const BYTE* end) {
  if (!dm) return {nullptr, 0};
  std::size_t declared = static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (end && reinterpret_cast<const BYTE*>(dm) < end)
    declared = std::min<std::size_t>(declared, static_cast<std::size_t>(end - reinterpret_cast<const BYTE*>(dm)));
  return {dm, declared};
}

}  // namespace

void BuildJobSettings(HANDLE printer, const DEVMODEW* application, QUINCEDEVMODE* job) {
  ProfstoreSettings store;
  std::vector<BYTE> info = PrinterInfo2(printer);
  const DEVMODEW* printer_dm = info.empty() ? nullptr : reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  // The printer's record lies inside the block GetPrinter filled.
  RecordBytes printer_record = DevmodeBytes(printer_dm, info.empty() ? nullptr : info.data() + info.size());
  BuildJobDevmode(&store, printer_record, DevmodeBytes(application, nullptr), job);
}

}  // namespace rasterdrv
