// Where the package lies on this system.
#include "platform/txinst/txinst_places.h"

#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include "platform/txinst/txinst_tables.h"

namespace txinst {
namespace {

// Builds the package's absolute paths by asking Windows for each base folder and joining to it the
// names from the tables. A folder lookup that fails returns an empty string, and PackageFiles
// drops the entries below an empty folder, so a failed query shortens the list instead of yielding
// a wrong path. Nothing is cached between calls.
std::string SpecialFolder(int csidl) {
  char dir[MAX_PATH] = {};
  return SHGetSpecialFolderPathA(nullptr, dir, csidl, FALSE) ? std::string(dir) : std::string();
}

// The local driver or print processor directory (both queries take the same
// arguments).
std::string SpoolerFolder(BOOL(WINAPI* query)(LPSTR, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD)) {
  char dir[MAX_PATH] = {};
  DWORD needed = 0;
  // One byte less than the buffer is offered, so the zeroed last byte ends the string whatever the
  // query writes.
  return query(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir - 1, &needed) ? std::string(dir)
                                                                                           : std::string();
}

// An unknown folder must not become a path at the drive's root.
void AddAll(const std::string& folder, const char* const* names, std::vector<std::string>* out) {
  if (folder.empty()) return;
  for (; *names != nullptr; ++names) out->push_back(folder + "\\" + *names);
}

}  // namespace

std::string SystemDir() {
  char dir[MAX_PATH];
  const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  // On success `n` leaves out the terminator; when the buffer is too small it is the size needed,
  // so MAX_PATH or more means `dir` holds no usable path.
  return n > 0 && n < MAX_PATH ? std::string(dir, n) : std::string();
}

std::string WindowsDir() {
  char dir[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(dir, n) : std::string();
}

std::vector<std::string> PackageFiles() {
  std::vector<std::string> files;
  const std::string drivers = SpoolerFolder(GetPrinterDriverDirectoryA);
  // Checked here because an empty folder would become "\3", which AddAll no longer sees as empty.
  if (!drivers.empty()) AddAll(drivers + "\\3", kDriverFiles, &files);
  AddAll(drivers, kDriverFiles, &files);
  AddAll(SpoolerFolder(GetPrintProcessorDirectoryA), kProcessorFiles, &files);
  AddAll(WindowsDir(), kWindowsFiles, &files);
  AddAll(SystemDir(), kSystemFiles, &files);
  const std::string desktop = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  if (!desktop.empty()) files.push_back(desktop + "\\" + kDesktopLink);
  const std::string programs = SpecialFolder(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty()) files.push_back(programs + "\\" + kProgramsFolder);
  return files;
}

}  // namespace txinst
