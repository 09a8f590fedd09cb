// PurgeDev.dll: the exports the set-up program calls to remove old devices
// and INF files and to pre-install and update the package's drivers.
#include <windows.h>

#include <cstring>
#include <string>

#include "setup/core/purge_devices.h"
#include "setup/core/purge_files.h"
#include "setup/core/purge_match.h"
#include "setup/core/purge_walk.h"
#include "setup/purgedev/purgedev_api.h"
#include "setup/purgedev/shell/purge_system.h"
#include "setup/purgedev/shell/system_devices.h"
#include "shared/debug_print.h"
#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"

namespace {

// The 9x device walk's result, kept between its calls as the callers of
// this library expect one caller at a time.
bool g_purge9x_result = false;

// An empty or blank text would match every device or INF: refused with a
// debug line naming the export.
bool BlankRefused(const char* where, const char* text) {
  // Returns true when the caller must stop, so exports use it as an early exit. A null text is
  // refused like a blank one.
  if (text && !qsetup::IsBlankText(text)) return false;
  dbg::DebugPrint("%s: empty match text, nothing deleted, 0\n", where);
  return true;
}

// Same sense as BlankRefused: true means stop. Null and the empty string are both refused.
bool NoFolder(const char* where, const char* folder) {
  if (folder && *folder) return false;
  dbg::DebugPrint("%s: no folder, 0\n", where);
  return true;
}

using PFN_UpdateForDevices = BOOL(WINAPI*)(HWND, LPCSTR, LPCSTR, DWORD, PBOOL);

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

BOOL WINAPI PurgeDevNT(LPCSTR hardware_id) {
  return qwin::Guarded("PurgeDevNT", FALSE, [&]() -> BOOL {
    // Checked before any device is listed, so a refused call never loads SetupAPI.
    if (BlankRefused("PurgeDevNT", hardware_id)) return FALSE;
    return purgedev::RemoveDevices(hardware_id);
  });
}

BOOL WINAPI PurgeDev9x(LPCSTR text) {
  // The return type is spelled out because the body returns both FALSE, an int, and a bool;
  // without it the compiler could not deduce one type.
  return qwin::Guarded("PurgeDev9x", FALSE, [&]() -> BOOL {
    // Cleared before the text is checked, so a refused call does not leave the previous call's
    // result behind.
    g_purge9x_result = false;
    if (BlankRefused("PurgeDev9x", text)) return FALSE;
    purgedev::MachineRegistry registry;
    g_purge9x_result = qsetup::PurgeDevices9x(registry, text);
    return g_purge9x_result;
  });
}

BOOL WINAPI RMImage9x(LPCSTR text) {
  return qwin::Guarded("RMImage9x", FALSE, [&]() -> BOOL {
    // The refusal gives 0 before the registry is touched.
    if (BlankRefused("RMImage9x", text)) return FALSE;
    purgedev::MachineRegistry registry;
    return qsetup::RemoveImageKeys9x(registry, text);
  });
}

BOOL WINAPI RMINFIndex9x() {
  return qwin::Guarded("RMINFIndex9x", FALSE, [&]() -> BOOL {
    char dir[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    // GetWindowsDirectoryA returns 0 on failure and the needed size when the buffer is too small,
    // so a value of MAX_PATH or more means that dir holds no usable path.
    if (n == 0 || n >= MAX_PATH) return FALSE;
    const std::string index = std::string(dir, n) + "\\INF\\DRVIDX.BIN";
    // An index that is not there answers FALSE, the same as one that could not be deleted.
    if (GetFileAttributesA(index.c_str()) == INVALID_FILE_ATTRIBUTES) return FALSE;
    return purgedev::ShellDelete(index);
  });
}

BOOL WINAPI RMINF(LPCSTR folder, LPCSTR text) {
  return qwin::Guarded("RMINF", FALSE, [&]() -> BOOL {
    // The folder is checked first and the test stops there, so a call lacking both prints only the
    // folder's debug line.
    if (NoFolder("RMINF", folder) || BlankRefused("RMINF", text)) return FALSE;
    purgedev::DiskInfFolder files;
    return qsetup::RemoveInfsContaining(files, folder, text);
  });
}

BOOL WINAPI RMINFEx(LPCSTR folder, LPCSTR texts) {
  return qwin::Guarded("RMINFEx", FALSE, [&]() -> BOOL {
    if (NoFolder("RMINFEx", folder)) return FALSE;
    // The list is split once here just to see whether it holds any text; the untouched string is
    // what goes on to the removal.
    if (!texts || qsetup::SplitCommaList(texts).empty()) {
      dbg::DebugPrint("RMINFEx: no match text, nothing deleted, 0\n");
      return FALSE;
    }
    purgedev::DiskInfFolder files;
    return qsetup::RemoveInfsContainingAny(files, folder, texts);
  });
}

BOOL WINAPI RegisterDriver(LPCSTR inf_path, LPSTR installed_name) {
  return qwin::Guarded("RegisterDriver", FALSE, [&]() -> BOOL {
    if (!inf_path || !*inf_path) return FALSE;
    // Unset when the pre-installation failed. PreInstallInf has already written its debug line by
    // then.
    const auto name = purgedev::PreInstallInf(inf_path);
    if (!name) return FALSE;
    // By this point the INF is in the store. A name too long for the caller's buffer gives FALSE
    // but does not undo the pre-installation.
    if (!qsetup::CopyInstalledName(*name, installed_name)) {
      dbg::DebugPrint("RegisterDriver: installed name too long, %u\n", static_cast<unsigned>(name->size()));
      return FALSE;
    }
    return TRUE;
  });
}

DWORD WINAPI UpdateDriver(HWND parent, LPCSTR hardware_id, LPCSTR inf_path, DWORD install_flags,
                          PBOOL reboot_required) {
  return qwin::Guarded("UpdateDriver", DWORD{qsetup::kUpdateFailed}, [&]() -> DWORD {
    // Must stay alive until the update call returns, since `update` points into this library. Its
    // destructor releases the library on both ways out.
    purgedev::SystemLibrary newdev("newdev.dll");
    auto update = qwin::ProcAddress<PFN_UpdateForDevices>(newdev.get(), "UpdateDriverForPlugAndPlayDevicesA");
    if (!update) {
      dbg::DebugPrint("UpdateDriver: new-device library not available, %lu\n", GetLastError());
      return qsetup::kUpdateFailed;
    }
    const BOOL ok = update(parent, hardware_id, inf_path, install_flags, reboot_required);
    // The last error is read only after a failed update, and before newdev is released, as
    // unloading a library could change it. UpdateResultOf turns the pair into the export's result
    // code.
    return qsetup::UpdateResultOf(ok != FALSE, ok ? 0 : GetLastError());
  });
}

}  // extern "C"
