// Finding the driver's "3" folder through the spooler.
#include "printer/render/shell/driver_library.h"

#include <winspool.h>

#include <cwchar>

namespace rasterdrv {

// Builds full paths into the driver's "3" folder from the directory the spooler reports, and loads
// libraries from there by full path, without a search by bare name.
bool DriverFilePath(const WCHAR* name, WCHAR* out, DWORD out_chars) {
  WCHAR dir[MAX_PATH];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &needed))
    return false;
  dir[MAX_PATH - 1] = L'\0';
  size_t total = wcslen(dir) + wcslen(L"\\3\\") + wcslen(name);
  // The extra 1 is the terminator: a 30-character directory and a 13-character name need 47
  // characters.
  if (total + 1 > out_chars) return false;
  wcscpy(out, dir);
  wcscat(out, L"\\3\\");
  wcscat(out, name);
  return true;
}

HMODULE LoadDriverLibrary(const WCHAR* name) {
  WCHAR path[MAX_PATH];
  if (!DriverFilePath(name, path, MAX_PATH)) return nullptr;
  return LoadLibraryW(path);
}

}  // namespace rasterdrv
