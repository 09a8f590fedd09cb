// GetRegData and SetRegData under HKEY_LOCAL_MACHINE.
#include "printer/devlib/shell/registry.h"

#include "shared/debug_print.h"

namespace langmon {

BOOL GetRegData(const wchar_t* keyPath, const wchar_t* valueName, void* buffer, DWORD size) {
  HKEY key = nullptr;
  // Opened, not created: readers are ordinary users, who may not create
  // keys under HKLM.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    dbg::DebugPrint("GetRegData: RegCreateKeyEx fail\n");
    return FALSE;
  }
  DWORD got = size;
  const LONG status = RegQueryValueExW(key, valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &got);
  RegCloseKey(key);
  // A shorter value would leave part of the caller's variable unwritten.
  return status == ERROR_SUCCESS && got == size;
}

BOOL SetRegData(const wchar_t* keyPath, const wchar_t* valueName, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    dbg::DebugPrint("SetRegData: RegCreateKeyEx fail\n");
    return FALSE;
  }
  const LONG status = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    dbg::DebugPrint("SetRegData: RegSetValueEx fail\n");
    return FALSE;
  }
  return TRUE;
}

}  // namespace langmon
