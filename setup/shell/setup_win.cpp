// The Windows side shared by the set-up libraries.
#include "setup/shell/setup_win.h"

#include <setupapi.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "setup/core/paths.h"
#include "shared/test_switches.h"

namespace qsetup::shell {
namespace {

// Wraps the registry, spooler, SetupAPI and file calls behind strings, optionals and bools, so
// callers never handle Win32 buffers or handles. A path read from the system that would not fit a
// kMaxPath buffer comes back empty, unset or false, not cut short. A co-installer enters through
// CoInstallerEntry, which runs the caller's work in post-processing; that work gets the INF name
// from SelectedInfPath and can then use the media copy and the printer pre-install. No state is
// kept between calls.
constexpr char kSettingKey[] = "SOFTWARE\\Vantor TX6200 Multifunction\\Setting";
constexpr char kAutoRunPatch[] = "AutoRunPatch";

// A spooler folder query (GetPrinterDriverDirectoryA and
// GetPrintProcessorDirectoryA answer the same way).
template <typename Query>
std::string SpoolerFolder(Query query) {
  // The query is told of one byte less than the zeroed buffer holds, so the last byte stays zero
  // and the folder reads as a terminated string.
  char folder[qsetup::kMaxPath] = {};
  DWORD needed = 0;
  if (!query(reinterpret_cast<BYTE*>(folder), sizeof folder - 1, &needed)) return std::string();
  return std::string(qsetup::StripTrailingSeparators(folder));
}

}  // namespace

std::string TempDir() {
  char dir[qsetup::kMaxPath];
  // GetTempPathA answers 0 on failure and the size needed when the buffer is too small;
  // FolderFromBuffer turns both into an empty string.
  return FolderFromBuffer(dir, GetTempPathA(sizeof dir, dir));
}

std::string PrinterDriverDir() {
  return SpoolerFolder([](BYTE* buf, DWORD cb, DWORD* needed) {
    return GetPrinterDriverDirectoryA(nullptr, nullptr, 1, buf, cb, needed);
  });
}

std::string PrintProcessorDir() {
  return SpoolerFolder([](BYTE* buf, DWORD cb, DWORD* needed) {
    return GetPrintProcessorDirectoryA(nullptr, nullptr, 1, buf, cb, needed);
  });
}

std::uint16_t SystemLanguage() { return GetSystemDefaultLangID(); }

bool NtFamily() {
  OSVERSIONINFOA info = {};
  // GetVersionExA fails unless the size is set first, and a failed query reads as not NT.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::optional<std::string> ReadAutoRunPatch() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  char value[qsetup::kMaxPath + 1] = {};
  DWORD type = 0;
  // One byte less than the zeroed buffer, so a value that fills it still ends in a zero. A longer
  // one makes the query fail and reads as unset.
  DWORD size = qsetup::kMaxPath;
  const LONG result = RegQueryValueExA(key, kAutoRunPatch, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // A value stored without its terminator still ends here.
  const std::string text(value, strnlen(value, size));
  // A value stored without its terminator can be kMaxPath characters long here; it was read whole,
  // but leaves no room for a terminator in a path buffer.
  if (text.size() >= qsetup::kMaxPath) return std::nullopt;
  return text;
}

std::optional<std::string> FirstSourceListEntry() {
  if (qtest::SwitchesBuilt()) {
    const std::string list = qtest::Switch("QTEST_SETUP_SOURCE_LIST");
    // Without a ';' find gives npos and substr takes the whole text; "A;B" gives "A", and an unset
    // switch gives an empty entry, answered as unset.
    const std::string first = list.substr(0, list.find(';'));
    if (first.empty() || first.size() >= qsetup::kMaxPath) return std::nullopt;
    return first;
  }
  PCSTR* list = nullptr;
  UINT count = 0;
  if (!SetupQuerySourceListA(SRCLIST_SYSTEM | SRCLIST_USER, &list, &count)) return std::nullopt;
  std::optional<std::string> first;
  // strnlen stops at kMaxPath, so an overlong entry is refused without being measured to its end.
  // The text is copied because the list is freed next.
  if (count > 0 && list[0] && strnlen(list[0], qsetup::kMaxPath) < qsetup::kMaxPath) first = std::string(list[0]);
  SetupFreeSourceListA(&list, count);
  return first;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void ClearAttributes(const std::string& path) {
  if (Exists(path)) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

bool CopyOver(const std::string& from, const std::string& to) {
  // CopyFileA refuses to overwrite a hidden or read-only target, so the attributes have to go
  // first.
  ClearAttributes(to);
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> text;
  const DWORD size = GetFileSize(file, nullptr);
  // INVALID_FILE_SIZE is the largest DWORD and could pass under a large limit, so it is tested by
  // itself. The limit is checked before the allocation.
  if (size != INVALID_FILE_SIZE && size <= limit) {
    std::string bytes(size, '\0');
    DWORD read = 0;
    // An empty file gives an empty string, not an unset one; a read that falls short leaves the
    // result unset.
    if (size == 0 || (ReadFile(file, &bytes[0], size, &read, nullptr) && read == size)) text = std::move(bytes);
  }
  CloseHandle(file);
  return text;
}

bool SelectedInfPath(HDEVINFO set, PSP_DEVINFO_DATA element, std::string* path) {
  SP_DRVINFO_DATA_A driver = {};
  driver.cbSize = sizeof driver;
  if (!SetupDiGetSelectedDriverA(set, element, &driver)) return false;
  // The fixed part holds the INF name; a buffer too small for the hardware
  // id list that follows it still gets that part filled.
  SP_DRVINFO_DETAIL_DATA_A detail = {};
  detail.cbSize = sizeof detail;
  DWORD needed = 0;
  if (!SetupDiGetDriverInfoDetailA(set, element, &driver, &detail, sizeof detail, &needed) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  const std::size_t size = strnlen(detail.InfFileName, sizeof detail.InfFileName);
  if (size >= qsetup::kMaxPath) return false;
  // Written only on success: on every false return the caller's string keeps what it held.
  path->assign(detail.InfFileName, size);
  return true;
}

DWORD CoInstallerEntry(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA element,
                       PCOINSTALLER_CONTEXT_DATA context, void (*work)(HDEVINFO, PSP_DEVINFO_DATA)) {
  if (function != DIF_INSTALLDEVICE || !context) return NO_ERROR;
  // This answer makes SetupAPI call again with PostProcessing set once the device has been
  // installed, which is when `work` runs.
  if (!context->PostProcessing) return ERROR_DI_POSTPROCESSING_REQUIRED;
  work(set, element);
  return NO_ERROR;
}

BOOL SelectedInfPathInto(HDEVINFO set, PSP_DEVINFO_DATA element, LPSTR path) {
  if (!path) return FALSE;
  std::string inf;
  const bool found = SelectedInfPath(set, element, &inf);
  CopyOut(found ? inf : std::string(), path);
  return found ? TRUE : FALSE;
}

void CopyOut(const std::string& text, LPSTR out) {
  // Text that is too long is dropped whole, since a cut path would name something else. kMaxPath -
  // 1 bytes and the terminator just fill the buffer.
  const std::size_t n = text.size() < qsetup::kMaxPath ? text.size() : 0;
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

void CopyExtensionFromMedia(const std::string& source, const std::string& system_dir, const char* folder,
                            const char* name) {
  std::string parent, from, to;
  if (qsetup::ParentOf(source, &parent) && qsetup::Concat(&from, {parent, "\\", folder, "\\", name}) &&
      qsetup::JoinPath(&to, system_dir, name)) {
    // The result is dropped: RunScannerSetup goes on to load the library from the system
    // directory, where a copy from before may still be found.
    CopyOver(from, to);
  }
}

bool PreinstallPrinterInf(const std::string& printer_folder) {
  std::string inf;
  if (printer_folder.empty() || !qsetup::JoinPath(&inf, printer_folder, "printhook.inf")) return false;
  return SetupCopyOEMInfA(inf.c_str(), printer_folder.c_str(), SPOST_PATH, 0, nullptr, 0, nullptr, nullptr) != FALSE;
}

}  // namespace qsetup::shell
