// ReadSkipMask and AddSkipDialog.
#include "printer/devlib/shell/skip_mask.h"

#include "printer/devlib/shell/registry.h"

namespace langmon {

// Keeps the user's skipped warnings as bits of one registry DWORD: ReadSkipMask fetches it, and
// AddSkipDialog merges a bit in through a single key handle.
bool ReadSkipMask(std::uint32_t* mask) {
  DWORD value = 0;
  if (!GetRegData(reg::kStatus, reg::kSkipDialog, &value, sizeof value)) return false;
  *mask = value;
  return true;
}

// Query and set-value rights only: users may not have more on the key.
void AddSkipDialog(DWORD msgId) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, reg::kStatus, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  DWORD mask = 0, size = sizeof mask, type = 0;
  if (RegQueryValueExW(key, reg::kSkipDialog, nullptr, &type, reinterpret_cast<BYTE*>(&mask), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof mask)
    mask = 0;
  // The OR keeps earlier choices: mask 5 with msgId 2 is stored as 7, and adding 2 again changes
  // nothing.
  mask |= msgId;
  RegSetValueExW(key, reg::kSkipDialog, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), sizeof mask);
  RegCloseKey(key);
}

}  // namespace langmon
