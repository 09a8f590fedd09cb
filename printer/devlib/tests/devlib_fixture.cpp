// Helpers of the device library's Windows tests.
#include "printer/devlib/tests/devlib_fixture.h"

#include "platform/testsupport/process_start.h"
#include "printer/devlib/shell/registry.h"

namespace lmtest {

// Prepares the machine state that the Windows tests depend on, and lets a test run part of its own
// program in a second process. InstallLingua and RemoveLingua both reach their target through
// DriverFolder, which creates the missing folders first, so either can be called first. Both
// folder helpers return a path ending in a separator, so callers append a bare file name.
std::wstring DriverFolder() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring folder = std::wstring(system) + L"\\Spool";
  // CreateDirectoryW makes one level at a time, so each parent is created before the next part is
  // appended. Its result is ignored because the folder may already exist.
  for (const wchar_t* part : {L"\\Drivers", L"\\W32x86", L"\\3"}) {
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += part;
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\";
}

std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool InstallLingua(const wchar_t* standIn) {
  return CopyFileW((BinFolder() + standIn).c_str(), (DriverFolder() + L"Lingua.dll").c_str(), FALSE) != 0;
}

bool RemoveLingua() {
  const std::wstring path = DriverFolder() + L"Lingua.dll";
  // A file that is already gone counts as removed, so repeated calls succeed.
  return DeleteFileW(path.c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

void SetLangID(WORD language) {
  langmon::SetRegData(langmon::reg::kStatus, langmon::reg::kLangID, REG_BINARY, &language, sizeof language);
}

void DeleteLangID() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, langmon::reg::kStatus, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, langmon::reg::kLangID);
    RegCloseKey(key);
  }
}

DWORD RunChild(const wchar_t* filter) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The program path is quoted because it may contain spaces; the filter is not, so it must not
  // contain any.
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + filter;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Stays 0xDEAD when the start fails. A child still running after 120 s gives STILL_ACTIVE (259)
  // instead.
  DWORD code = 0xDEAD;
  if (testsupport::StartProcessW(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 120000);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return code;
}

int CountLines(const std::vector<std::string>& lines, const std::string& line, bool prefix) {
  int n = 0;
  for (const std::string& l : lines)
    if (prefix ? l.rfind(line, 0) == 0 : l == line) ++n;
  return n;
}

}  // namespace lmtest
