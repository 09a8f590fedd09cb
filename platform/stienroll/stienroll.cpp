// StiEnroll.dll stand-in: STI_RegApp records the two strings it was given,
// one call a line ("<first>|<second>"), in %TEMP%\qstienroll_calls.txt for
// the set-up tests to read. Never shipped.
#include <windows.h>

#include <string>

#include "shared/win/export_guard.h"

extern "C" int WINAPI STI_RegApp(LPCSTR first, LPCSTR second) {
  return qwin::Guarded("STI_RegApp", 0, [&]() {
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, temp);
    if (n == 0 || n >= MAX_PATH) return 0;
    const std::string path = std::string(temp) + "qstienroll_calls.txt";
    const std::string line = std::string(first ? first : "(null)") + "|" + (second ? second : "(null)") + "\n";
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok ? 1 : 0;
  });
}
