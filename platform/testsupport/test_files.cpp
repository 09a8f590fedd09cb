// Test helper (Windows): the test program's folder and whole files.
#include "platform/testsupport/test_files.h"

#include <windows.h>

namespace testsupport {

std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A path cut off at MAX_PATH makes n equal MAX_PATH, so p becomes empty, as it does when the
  // call fails with 0.
  const std::wstring p(path, n < MAX_PATH ? n : 0);
  // With no backslash, npos + 1 wraps to 0 and the result is empty; "C:\t\a.exe" has its last at 4
  // and gives "C:\t\".
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(h, nullptr));
  DWORD got = 0;
  if (!bytes.empty()) ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(h);
  // Cut to what was really read: a failed read leaves got at 0 and so returns no bytes.
  bytes.resize(got);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure too; the file, already emptied by CREATE_ALWAYS, then stays
  // behind incomplete.
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(h);
  return ok;
}

int TempFolders(const wchar_t* prefix) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  WIN32_FIND_DATAW found;
  // GetTempPathW ends its path with a backslash, so the prefix follows directly.
  HANDLE find = FindFirstFileW((std::wstring(temp) + prefix + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    // The pattern matches plain files as well, which are not counted.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ++n;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return n;
}

}  // namespace testsupport
