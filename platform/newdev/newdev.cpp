// The stand-in new-device library: updates the driver of the present
// devices with a hardware id from an INF, as Windows' does, by reinstalling
// each through the device-installer host.
#include <windows.h>
#include <newdev.h>
#include <setupapi.h>

#include <string>
#include <vector>

#include "platform/devinstall/devinstall.h"
#include "shared/win/export_guard.h"
#include "shared/win/utf8.h"

namespace {

// Reinstalls the present devices that carry a given hardware id with the driver of an INF. The
// exported call checks its flags, its arguments and that the INF exists, and only then lets
// TakePresentDevices collect and remove the matching devices, because removal is not undone. Each
// one then goes through devinstall::Run with its full list of ids, and the first error ends the
// call.
constexpr DWORD kKnownFlags = INSTALLFLAG_FORCE | INSTALLFLAG_READONLY | INSTALLFLAG_NONINTERACTIVE;

// Ignores case and does not depend on the user's locale; -1 means that the strings end in a zero.
bool SameId(const wchar_t* a, const wchar_t* b) { return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL; }

// The hardware ids of the present devices that have `id` among theirs; the
// devices are removed from the system (a reinstall starts afresh).
std::vector<std::vector<std::wstring>> TakePresentDevices(const std::wstring& id) {
  std::vector<std::vector<std::wstring>> found;
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return found;
  SP_DEVINFO_DATA device = {};
  // SetupAPI checks this size and fails the enumeration without it.
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    // The call below is told of two characters fewer than there are, so the list ends in zeros
    // even if the stored value lacks them.
    std::vector<wchar_t> ids(4096, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(ids.data()),
                                           static_cast<DWORD>((ids.size() - 2) * sizeof(wchar_t)), nullptr)) {
      // Devices without hardware ids end up here and are left alone.
      continue;
    }
    std::vector<std::wstring> list;
    bool match = false;
    // Strings lie one after another and an empty one ends the list: "A", "B", "" yields A and B.
    for (const wchar_t* p = ids.data(); *p; p += wcslen(p) + 1) {
      list.emplace_back(p);
      // No early exit on a match, since the reinstall needs the complete list.
      match = match || SameId(p, id.c_str());
    }
    if (match) {
      found.push_back(list);
      SetupDiRemoveDevice(set, &device);
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

BOOL WINAPI UpdateDriverForPlugAndPlayDevicesA(HWND, LPCSTR hardware_id, LPCSTR inf_path, DWORD flags,
                                               PBOOL reboot_required) {
  return qwin::Guarded("UpdateDriverForPlugAndPlayDevicesA", FALSE, [&]() -> BOOL {
    if (flags & ~kKnownFlags) return Fail(ERROR_INVALID_FLAGS);
    if (!hardware_id || !*hardware_id || !inf_path) return Fail(ERROR_INVALID_PARAMETER);
    const std::wstring inf = qwin::WideFromAnsi(inf_path);
    if (GetFileAttributesW(inf.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(ERROR_FILE_NOT_FOUND);
    const auto devices = TakePresentDevices(qwin::WideFromAnsi(hardware_id));
    if (devices.empty()) return Fail(ERROR_NO_SUCH_DEVINST);
    for (const auto& ids : devices) {
      devinstall::Request request;
      request.inf_path = inf;
      request.hardware_ids = ids;
      const devinstall::Report report = devinstall::Run(request);
      // Two results to pass: that of the run itself, then that of the installation.
      if (report.error != ERROR_SUCCESS) return Fail(report.error);
      if (report.install_result != ERROR_SUCCESS) return Fail(report.install_result);
    }
    // Optional, and written only on success.
    if (reboot_required) *reboot_required = FALSE;
    return TRUE;
  });
}

}  // extern "C"
