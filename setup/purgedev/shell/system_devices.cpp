// PurgeDev's device walk and INF pre-installation through SetupAPI loaded
// by full path.
#include "setup/purgedev/shell/system_devices.h"

#include <setupapi.h>

#include <vector>

#include "setup/core/purge_devices.h"
#include "setup/purgedev/shell/purge_system.h"
#include "shared/debug_print.h"
#include "shared/win/proc_lookup.h"

namespace purgedev {
namespace {

using PFN_GetClassDevs = HDEVINFO(WINAPI*)(const GUID*, PCSTR, HWND, DWORD);
using PFN_EnumDeviceInfo = BOOL(WINAPI*)(HDEVINFO, DWORD, PSP_DEVINFO_DATA);
using PFN_GetDeviceRegistryProperty = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE, DWORD, PDWORD);
using PFN_RemoveDevice = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA);
using PFN_DestroyDeviceInfoList = BOOL(WINAPI*)(HDEVINFO);
using PFN_CopyOEMInf = BOOL(WINAPI*)(PCSTR, PCSTR, DWORD, DWORD, PSTR, DWORD, PDWORD, PSTR*);

// The SetupAPI entry points the device walk needs, looked up at run time. The pointers are valid
// only while the module given to Bind stays loaded.
struct DeviceFunctions {
  PFN_GetClassDevs get_class_devs = nullptr;
  PFN_EnumDeviceInfo enum_device_info = nullptr;
  PFN_GetDeviceRegistryProperty get_property = nullptr;
  PFN_RemoveDevice remove_device = nullptr;
  PFN_DestroyDeviceInfoList destroy_list = nullptr;

  // Stops at the first missing function and gives false. Some members may be filled by then, so
  // the set is usable only after true.
  bool Bind(HMODULE m) {
    return qwin::BindProc(m, "SetupDiGetClassDevsA", get_class_devs) &&
           qwin::BindProc(m, "SetupDiEnumDeviceInfo", enum_device_info) &&
           qwin::BindProc(m, "SetupDiGetDeviceRegistryPropertyA", get_property) &&
           qwin::BindProc(m, "SetupDiRemoveDevice", remove_device) &&
           qwin::BindProc(m, "SetupDiDestroyDeviceInfoList", destroy_list);
  }
};

// Lets the removal walk address devices by index in a SetupAPI device set. It borrows both the
// function table and the set: RemoveDevices owns them, keeps them alive during the walk and
// destroys the set afterwards.
class SetupApiDevices : public qsetup::DeviceList {
 public:
  SetupApiDevices(const DeviceFunctions& fn, HDEVINFO set) : fn_(fn), set_(set) {}

  Ids HardwareIds(std::size_t index, std::string* multi_sz) override {
    // A list that fails for another reason than its end is treated as
    // ended: the walk must not go on for ever.
    if (!Element(index)) return Ids::kEnd;
    // The first call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER while
    // storing the size needed. Any other error, such as a device without hardware ids, makes only
    // this device unreadable, so it is kept apart from kEnd.
    DWORD needed = 0;
    if (!fn_.get_property(set_, &element_, SPDRP_HARDWAREID, nullptr, nullptr, 0, &needed) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      return Ids::kUnreadable;
    }
    if (needed == 0) return Ids::kUnreadable;
    std::vector<BYTE> buffer(needed);
    // The second call fetches the ids into a buffer of exactly that size.
    if (!fn_.get_property(set_, &element_, SPDRP_HARDWAREID, nullptr, buffer.data(), needed, &needed)) {
      return Ids::kUnreadable;
    }
    // Copied by length and not as a C string, because the ids are separated by nulls: stopping at
    // the first null would keep only the first id.
    multi_sz->assign(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    return Ids::kRead;
  }

  bool Remove(std::size_t index) override {
    // Fetches the element again by index, so removal does not depend on which device was read
    // last.
    if (!Element(index)) return false;
    if (fn_.remove_device(set_, &element_)) return true;
    dbg::DebugPrint("PurgeDevNT: SetupDiRemoveDevice failed, %lu\n", GetLastError());
    return false;
  }

 private:
  bool Element(std::size_t index) {
    // SetupAPI rejects the structure unless cbSize holds its size, so it is reset and filled in
    // before each query.
    element_ = {};
    element_.cbSize = sizeof element_;
    // The limit keeps the cast to DWORD from wrapping a large index round to an early device.
    return index < MAXDWORD && fn_.enum_device_info(set_, static_cast<DWORD>(index), &element_);
  }

  const DeviceFunctions& fn_;
  HDEVINFO set_;
  SP_DEVINFO_DATA element_ = {};
};

}  // namespace

int RemoveDevices(const char* hardware_id) {
  // Declared first so that it is released last, after the device set has been destroyed through
  // its functions.
  SystemLibrary setupapi("setupapi.dll");
  DeviceFunctions fn;
  if (!setupapi.get() || !fn.Bind(setupapi.get())) {
    dbg::DebugPrint("PurgeDevNT: SetupAPI not available, %lu\n", GetLastError());
    return 0;
  }
  // Asks for all classes without DIGCF_PRESENT, so devices that are not plugged in are listed as
  // well.
  HDEVINFO set = fn.get_class_devs(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  if (set == INVALID_HANDLE_VALUE) {
    dbg::DebugPrint("PurgeDevNT: SetupDiGetClassDevs failed, %lu\n", GetLastError());
    return 0;
  }
  SetupApiDevices devices(fn, set);
  const int result = qsetup::RemoveDevicesWithId(devices, hardware_id);
  // The set is the caller's to free; this has to happen while setupapi is still loaded.
  fn.destroy_list(set);
  return result;
}

std::optional<std::string> PreInstallInf(const char* inf_path) {
  SystemLibrary setupapi("setupapi.dll");
  PFN_CopyOEMInf copy_oem_inf = nullptr;
  if (!setupapi.get() || !qwin::BindProc(setupapi.get(), "SetupCopyOEMInfA", copy_oem_inf)) {
    dbg::DebugPrint("RegisterDriver: SetupAPI not available, %lu\n", GetLastError());
    return std::nullopt;
  }
  const std::string path = inf_path;
  const std::size_t cut = path.find_last_of("\\/");
  // The source folder is the part before the last separator of either kind: D:\drv\a.inf gives
  // D:\drv, while a bare a.inf gives the current folder.
  const std::string folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut);
  // Room for any name the store gives: the caller's buffer is checked
  // afterwards, so a long name never stops the pre-installation.
  std::vector<char> name(32768, '\0');
  DWORD needed = 0;
  if (!copy_oem_inf(inf_path, folder.c_str(), SPOST_PATH, 0, name.data(), static_cast<DWORD>(name.size()), &needed,
                    nullptr)) {
    dbg::DebugPrint("RegisterDriver: SetupCopyOEMInf failed, %lu\n", GetLastError());
    return std::nullopt;
  }
  // Built from a C string, so the result ends at the first null and leaves out the rest of the
  // large buffer.
  return std::string(name.data());
}

}  // namespace purgedev
