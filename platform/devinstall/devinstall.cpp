// The device-installer host: the device information set, the driver choice
// from one INF, and the co-installers around the class installer's work.
#include "platform/devinstall/devinstall.h"

#include <memory>

#include "shared/win/proc_lookup.h"

namespace devinstall {
namespace {

// {4D36E979-E325-11CE-BFC1-08002BE10318}
const GUID kPrinterClass = {0x4d36e979, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

using PFN_CoInstaller = DWORD(WINAPI*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);

// One entry of the CoInstallers32 list. The module must stay loaded through both passes in Run
// because fn points into it. private_data is what the entry left in its context in the first pass,
// and it gets the same value back in the second.
struct CoInstaller {
  std::wstring library;
  std::string entry;
  HMODULE module = nullptr;
  PFN_CoInstaller fn = nullptr;
  PVOID private_data = nullptr;
  bool wants_post = false;
};

// Owns every handle of one run. Each member starts at its "not opened" value, so Run can return
// after any failed step and the destructor releases only what was obtained.
struct DeviceSet {
  HDEVINFO set = INVALID_HANDLE_VALUE;
  SP_DEVINFO_DATA device = {};
  HINF inf = INVALID_HANDLE_VALUE;
  HKEY driver_key = nullptr;
  std::vector<CoInstaller> co_installers;
  ~DeviceSet() {
    // Libraries are unloaded while the key, the INF and the device set they worked with still
    // exist; the set goes last because the device belongs to it.
    for (CoInstaller& c : co_installers) {
      if (c.module) FreeLibrary(c.module);
    }
    if (driver_key) RegCloseKey(driver_key);
    if (inf != INVALID_HANDLE_VALUE) SetupCloseInfFile(inf);
    if (set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set);
  }
};

// Returns false so that a step can end with "return Failed(...)". The default error is read at the
// moment of the call, so no other API call may come between the failure and this one. A zero code
// becomes ERROR_GEN_FAILURE, because callers take a zero error for success.
bool Failed(Report* report, const char* step, DWORD error = GetLastError()) {
  report->error = error ? error : ERROR_GEN_FAILURE;
  report->failed_step = step;
  return false;
}

// "C:\drv\a.inf" gives "C:\drv"; a bare "a.inf" gives ".".
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring(L".") : path.substr(0, cut);
}

// On success the API returns the length without the terminator, but for a short buffer it returns
// the size needed, so a count of MAX_PATH or more is treated as failure and gives an empty string.
std::wstring SystemDir() {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(dir, n) : std::wstring();
}

// Used for entry names, which are looked up as narrow strings; each unit outside ASCII becomes
// '?'.
std::string Narrow(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// For " a b " a is 1 and b is 3, so three characters are kept, "a b"; a string of blanks gives an
// empty one.
std::wstring Trim(const std::wstring& s) {
  const std::size_t a = s.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return std::wstring();
  const std::size_t b = s.find_last_not_of(L" \t");
  return s.substr(a, b - a + 1);
}

// A device of the INF's class with the hardware ids, registered, with the
// INF as its only driver source; the best compatible driver selected.
bool CreateDevice(const Request& request, DeviceSet* d, Report* report) {
  GUID guid;
  wchar_t class_name[MAX_CLASS_NAME];
  if (!SetupDiGetINFClassW(request.inf_path.c_str(), &guid, class_name, MAX_CLASS_NAME, nullptr)) {
    return Failed(report, "SetupDiGetINFClass");
  }
  d->set = SetupDiCreateDeviceInfoList(&guid, nullptr);
  if (d->set == INVALID_HANDLE_VALUE) return Failed(report, "SetupDiCreateDeviceInfoList");
  d->device.cbSize = sizeof d->device;
  // With DICD_GENERATE_ID the class name is only the base of the instance id, so every run creates
  // a new device instead of colliding with an earlier one.
  if (!SetupDiCreateDeviceInfoW(d->set, class_name, &guid, nullptr, nullptr, DICD_GENERATE_ID, &d->device)) {
    return Failed(report, "SetupDiCreateDeviceInfo");
  }
  // The property is a multi-string: ids A and B become A, null, B, null, null. It has to be set
  // before the driver list is built, since compatible drivers are found by these ids.
  std::wstring ids;
  for (const std::wstring& id : request.hardware_ids) ids += id + L'\0';
  ids += L'\0';
  if (!SetupDiSetDeviceRegistryPropertyW(d->set, &d->device, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(ids.data()),
                                         static_cast<DWORD>(ids.size() * sizeof(wchar_t)))) {
    return Failed(report, "SetupDiSetDeviceRegistryProperty");
  }
  // The driver key made later in LoadCoInstallers needs a registered device.
  if (!SetupDiRegisterDeviceInfo(d->set, &d->device, 0, nullptr, nullptr, nullptr)) {
    return Failed(report, "SetupDiRegisterDeviceInfo");
  }
  SP_DEVINSTALL_PARAMS_W params = {};
  params.cbSize = sizeof params;
  if (!SetupDiGetDeviceInstallParamsW(d->set, &d->device, &params)) return Failed(report, "SetupDiGetDeviceInstallParams");
  // DriverPath holds MAX_PATH characters with the terminator, so 259 characters still fit and 260
  // are refused before the copy.
  if (request.inf_path.size() >= MAX_PATH) return Failed(report, "driver path", ERROR_FILENAME_EXCED_RANGE);
  wcscpy(params.DriverPath, request.inf_path.c_str());
  // Makes SetupAPI read DriverPath as a single INF file; without the flag it would be taken as a
  // folder to search.
  params.Flags |= DI_ENUMSINGLEINF;
  if (!SetupDiSetDeviceInstallParamsW(d->set, &d->device, &params)) return Failed(report, "SetupDiSetDeviceInstallParams");
  if (!SetupDiBuildDriverInfoList(d->set, &d->device, SPDIT_COMPATDRIVER)) {
    return Failed(report, "SetupDiBuildDriverInfoList");
  }
  if (!SetupDiSelectBestCompatDrv(d->set, &d->device)) return Failed(report, "SetupDiSelectBestCompatDrv");
  return true;
}

// The selected driver's description, INF and decorated install section;
// the INF opened.
bool ReadSelectedDriver(DeviceSet* d, Report* report) {
  SP_DRVINFO_DATA_W driver = {};
  driver.cbSize = sizeof driver;
  if (!SetupDiGetSelectedDriverW(d->set, &d->device, &driver)) return Failed(report, "SetupDiGetSelectedDriver");
  DWORD needed = 0;
  // This call only asks for the size and is expected to fail, so its result is ignored.
  SetupDiGetDriverInfoDetailW(d->set, &d->device, &driver, nullptr, 0, &needed);
  // The detail ends in a variable-length id list. The buffer is never smaller than the fixed
  // structure, even if the size query left needed at zero.
  if (needed < sizeof(SP_DRVINFO_DETAIL_DATA_W)) needed = sizeof(SP_DRVINFO_DETAIL_DATA_W);
  std::unique_ptr<BYTE[]> buffer(new BYTE[needed]());
  auto* detail = reinterpret_cast<SP_DRVINFO_DETAIL_DATA_W*>(buffer.get());
  // SetupAPI expects the size of the fixed structure here, not that of the whole buffer.
  detail->cbSize = sizeof(SP_DRVINFO_DETAIL_DATA_W);
  if (!SetupDiGetDriverInfoDetailW(d->set, &d->device, &driver, detail, needed, &needed)) {
    return Failed(report, "SetupDiGetDriverInfoDetail");
  }
  report->description = driver.Description;
  report->inf_file = detail->InfFileName;
  d->inf = SetupOpenInfFileW(detail->InfFileName, nullptr, INF_STYLE_WIN4, nullptr);
  if (d->inf == INVALID_HANDLE_VALUE) return Failed(report, "SetupOpenInfFile");
  wchar_t actual[MAX_PATH];
  // Picks the section decorated for the running platform, or the plain one if there is none. The
  // co-installer section name and the class installer's work both build on this result.
  if (!SetupDiGetActualSectionToInstallW(d->inf, detail->SectionName, actual, MAX_PATH, nullptr, nullptr)) {
    return Failed(report, "SetupDiGetActualSectionToInstall");
  }
  report->section = actual;
  return true;
}

// The ".CoInstallers" section installed against the driver key (its AddReg
// writes CoInstallers32, its CopyFiles puts the libraries in the system
// directory), then each listed library loaded from there by full path.
bool LoadCoInstallers(const Request& request, DeviceSet* d, Report* report) {
  d->driver_key = SetupDiCreateDevRegKeyW(d->set, &d->device, DICS_FLAG_GLOBAL, 0, DIREG_DRV, nullptr, nullptr);
  if (d->driver_key == INVALID_HANDLE_VALUE) {
    // The destructor tests this key against null only, so the API's INVALID_HANDLE_VALUE must not
    // stay in it.
    d->driver_key = nullptr;
    return Failed(report, "SetupDiCreateDevRegKey");
  }
  const std::wstring section = report->section + L".CoInstallers";
  INFCONTEXT line;
  if (!SetupFindFirstLineW(d->inf, section.c_str(), nullptr, &line)) return true;  // none
  // INVALID_HANDLE_VALUE as the progress window keeps the copy from showing any progress display.
  PVOID queue_context = SetupInitDefaultQueueCallbackEx(nullptr, static_cast<HWND>(INVALID_HANDLE_VALUE), 0, 0, nullptr);
  // Relative registry lines (HKR) in the section land under the driver key passed here, which is
  // where the list is read from below. Files come from the INF's own folder.
  const BOOL installed = SetupInstallFromInfSectionW(nullptr, d->inf, section.c_str(), SPINST_REGISTRY | SPINST_FILES,
                                                     d->driver_key, FolderOf(request.inf_path).c_str(), 0,
                                                     SetupDefaultQueueCallbackW, queue_context, nullptr, nullptr);
  // Saved at once, because ending the queue callback may overwrite the last error.
  const DWORD error = GetLastError();
  SetupTermDefaultQueueCallback(queue_context);
  if (!installed) return Failed(report, "co-installer section", error);
  DWORD type = 0;
  DWORD size = 0;
  // Asks for type and size only. A missing value means no co-installers, which is a success.
  if (RegQueryValueExW(d->driver_key, L"CoInstallers32", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return true;
  // The two extra zero characters end the walk below even if the stored data lacks its
  // terminators.
  std::wstring list(size / sizeof(wchar_t) + 2, L'\0');
  if (type != REG_MULTI_SZ ||
      RegQueryValueExW(d->driver_key, L"CoInstallers32", nullptr, nullptr, reinterpret_cast<BYTE*>(&list[0]), &size) !=
          ERROR_SUCCESS) {
    return Failed(report, "CoInstallers32", ERROR_INVALID_DATA);
  }
  const std::wstring system_dir = SystemDir();
  // Walks the multi-string up to its first empty item. For "a.dll,E" the item has 7 characters, so
  // the next one starts at 8.
  for (std::size_t at = 0; at < list.size() && list[at];) {
    const std::wstring item = list.c_str() + at;
    at += item.size() + 1;
    const std::size_t comma = item.find(L',');
    CoInstaller c;
    // "a.dll, Start" gives a.dll in the system directory and the entry Start. Without a comma the
    // whole item is the library and the entry is CoDeviceInstall, SetupAPI's default name.
    c.library = system_dir + L"\\" + Trim(item.substr(0, comma));
    c.entry = comma == std::wstring::npos ? "CoDeviceInstall" : Narrow(Trim(item.substr(comma + 1)));
    c.module = LoadLibraryW(c.library.c_str());
    if (!c.module) return Failed(report, "co-installer library");
    c.fn = qwin::ProcAddress<PFN_CoInstaller>(c.module, c.entry.c_str());
    if (!c.fn) return Failed(report, "co-installer entry", ERROR_PROC_NOT_FOUND);
    d->co_installers.push_back(std::move(c));
  }
  return true;
}

// Builds a fresh context for each call and carries only PrivateData over from one call to the
// next. The call is logged after it returns, so report->calls keeps the order in which calls
// finished.
DWORD Call(DeviceSet* d, CoInstaller& c, DI_FUNCTION function, bool post, DWORD install_result, Report* report) {
  COINSTALLER_CONTEXT_DATA context = {};
  context.PostProcessing = post ? TRUE : FALSE;
  context.InstallResult = install_result;
  context.PrivateData = c.private_data;
  const DWORD result = c.fn(function, d->set, &d->device, &context);
  c.private_data = context.PrivateData;
  report->calls.push_back({c.library, c.entry, function, post, install_result, result});
  return result;
}

// The class installer's own work for the function.
DWORD ClassInstaller(const Request& request, DeviceSet* d, Report* report) {
  // Other functions have no class work here; they count as successful, and the co-installers are
  // still called for them.
  if (request.function != DIF_INSTALLDEVICE) return ERROR_SUCCESS;
  if (IsEqualGUID(d->device.ClassGuid, kPrinterClass)) {
    return InstallPrinterDriver(d->inf, report->section, FolderOf(request.inf_path), report->description);
  }
  return SetupDiCallClassInstaller(DIF_INSTALLDEVICE, d->set, &d->device) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

// The three preparing steps depend on each other's results in d and report, so their order is
// fixed. If one fails, install_result is still ERROR_SUCCESS; a caller must look at error first.
Report Run(const Request& request) {
  Report report;
  DeviceSet d;
  if (!CreateDevice(request, &d, &report) || !ReadSelectedDriver(&d, &report) ||
      !LoadCoInstallers(request, &d, &report)) {
    return report;
  }
  // Each co-installer in list order; one that fails ends the installation
  // there, and those that asked for post-processing hear of it.
  DWORD result = ERROR_SUCCESS;
  for (CoInstaller& c : d.co_installers) {
    const DWORD answer = Call(&d, c, request.function, false, ERROR_SUCCESS, &report);
    if (answer == ERROR_DI_POSTPROCESSING_REQUIRED) {
      // The request is only noted here, and the loop goes on to the next co-installer.
      c.wants_post = true;
    } else if (answer != NO_ERROR) {
      result = answer;
      break;
    }
  }
  // If A asks for post-processing and B answers 5, later co-installers and the class installer are
  // skipped, and A is called again with InstallResult 5.
  if (result == ERROR_SUCCESS) result = ClassInstaller(request, &d, &report);
  report.install_result = result;
  // Post-processing runs in reverse list order, so the co-installer called first is the last to
  // finish. These answers are logged but leave install_result as it is.
  for (auto c = d.co_installers.rbegin(); c != d.co_installers.rend(); ++c) {
    if (c->wants_post) Call(&d, *c, request.function, true, result, &report);
  }
  return report;
}

}  // namespace devinstall
