// The "3" folder of the printer driver directory.
#include "shared/win/driver_folder.h"

#include <winspool.h>

namespace qwin {
namespace {

// "X:\..." or "\\server\share\...": never a relative or drive-relative path,
// which would let the current directory supply the code.
bool IsAbsolute(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return true;
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

std::wstring DriverFolder3() {
  wchar_t dir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) return {};
  dir[MAX_PATH - 1] = 0;
  std::wstring path(dir);
  if (!IsAbsolute(path)) return {};
  if (path.back() != L'\\') path += L'\\';
  return path + L"3\\";
}

HMODULE LoadFromDriverFolder3(const wchar_t* name) {
  const std::wstring folder = DriverFolder3();
  if (folder.empty() || name == nullptr) return nullptr;
  const std::wstring path = folder + name;
  if (path.size() >= MAX_PATH) return nullptr;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace qwin
