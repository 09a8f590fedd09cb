// Test helper: a nozzle check started from a process of its own, as the
// driver's property pages start it: <system dir>\langmon.dll's
// MonCheckNozzle for the printer named by the argument. Exit code: its
// result, or 2 when the library or the export is missing.
#include <windows.h>

#include <string>

#include "printer/devlib/core/langmon_api.h"
#include "shared/win/proc_lookup.h"

int main(int argc, char** argv) {
  wchar_t printer[256];
  if (argc != 2 || MultiByteToWideChar(CP_ACP, 0, argv[1], -1, printer, 256) == 0) return 2;
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  HMODULE module = LoadLibraryW((std::wstring(system, n) + L"\\langmon.dll").c_str());
  if (module == nullptr) return 2;
  const auto check = qwin::ProcAddress<PFN_MONCHECKNOZZLE>(module, "MonCheckNozzle");
  const int result = check != nullptr ? check(printer, L"USB001") : 2;
  FreeLibrary(module);
  return result;
}
