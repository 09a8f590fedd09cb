// The stand-in uninstaller TXInst02.dll: TXUnSetup, run by the uninstall
// shortcut through rundll32, takes back what the package's set-up made.
// What is in use is deleted at the next restart.
#include <windows.h>
#include <winspool.h>

#include <string>

#include "platform/txinst/txinst_places.h"
#include "platform/txinst/txinst_tables.h"
#include "setup/purgedev/purgedev_api.h"
#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"

namespace {

bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// True when a replacement of the file waits for the next restart (the set-up
// stages some files): it would bring the file back.
bool PendingReplacement(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  std::string list;
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    list.assign(size + 2, '\0');
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&list[0]),
                         &size) != ERROR_SUCCESS) {
      list.clear();
    }
  }
  RegCloseKey(key);
  for (std::size_t at = 0; at < list.size();) {
    std::string item = list.c_str() + at;
    at += item.size() + 1;
    if (!item.empty() && item[0] == '!') item.erase(0, 1);
    if (item.compare(0, 4, "\\??\\") == 0) item.erase(0, 4);
    if (!item.empty() && SameText(item, path)) return true;
  }
  return false;
}

// A file, or a folder with everything in it; what cannot go now goes at
// the next restart, and so does a file whose staged replacement waits.
void Remove(const std::string& path) {
  if (PendingReplacement(path)) MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") Remove(path + "\\" + name);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    if (!RemoveDirectoryA(path.c_str())) MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  } else if (!DeleteFileA(path.c_str())) {
    MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
}

// The devices and the package's INFs, through the removal library the
// set-up left beside this one.
void RemoveDevicesAndInfs(const std::string& system_dir) {
  if (system_dir.empty()) return;
  HMODULE purge = LoadLibraryA((system_dir + "\\PurgeDev.dll").c_str());
  if (!purge) return;
  if (auto purge_nt = qwin::ProcAddress<PFN_PurgeDevNT>(purge, "PurgeDevNT")) {
    for (const char* id : txinst::kHardwareIds) purge_nt(id);
  }
  const std::string windows_dir = txinst::WindowsDir();
  auto rminf_ex = qwin::ProcAddress<PFN_RMINFEx>(purge, "RMINFEx");
  if (rminf_ex && !windows_dir.empty()) rminf_ex((windows_dir + "\\INF").c_str(), txinst::kInfTexts);
  FreeLibrary(purge);
}

void RemoveFromSpooler() {
  DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(txinst::kDriverName));
  DeleteMonitorA(nullptr, nullptr, const_cast<char*>(txinst::kMonitorName));
  DeletePrintProcessorA(nullptr, nullptr, const_cast<char*>(txinst::kPrintProcessorName));
}

void RemoveRegistry() {
  HKEY run = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, txinst::kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
    RegDeleteValueA(run, txinst::kRunValue);
    RegCloseKey(run);
  }
  const std::string package = txinst::kPackageKey;
  for (const char* sub : {"\\Setting", "\\Status", ""}) RegDeleteKeyA(HKEY_LOCAL_MACHINE, (package + sub).c_str());
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

void CALLBACK TXUnSetup(HWND, HINSTANCE, LPSTR, int) {
  qwin::GuardedVoid("TXUnSetup", [&]() {
    const std::string system_dir = txinst::SystemDir();
    RemoveDevicesAndInfs(system_dir);
    RemoveFromSpooler();
    for (const std::string& path : txinst::PackageFiles()) Remove(path);
    RemoveRegistry();
  });
}

}  // extern "C"
