// Named file mappings over backing files, WM_COPYDATA to the host's window,
// free disk space and INI values, with the Windows calls.
#include "scanner/panel/shell/host_windows.h"

#include <windows.h>

#include <cstring>

#include "shared/debug_print.h"

namespace panel::shell {
namespace {

// Wraps the Windows calls behind the host interfaces: shared memory on a backing file, finding and
// messaging windows, disk space and INI integers. Create builds the file, the named mapping and
// the view in that order and hands all three to a mapping object, which undoes them in reverse and
// deletes the file. Window searches go by title alone or by title within one process. The
// interface objects are reached through one environment that lives as long as the process.
class WindowsMapping : public FileMapping {
 public:
  WindowsMapping(HANDLE file, HANDLE mapping, void* view, const std::string& path)
      : file_(file), mapping_(mapping), view_(view), path_(path) {}
  // The file goes last: it was opened without delete sharing, so DeleteFileA would fail while the
  // handle is open, and the view and mapping hold it too.
  ~WindowsMapping() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
    CloseHandle(file_);
    DeleteFileA(path_.c_str());
  }
  std::uint8_t* View() override { return static_cast<std::uint8_t*>(view_); }

 private:
  HANDLE file_;
  HANDLE mapping_;
  void* view_;
  std::string path_;
};

}  // namespace

std::unique_ptr<FileMapping> WindowsMappings::Create(const std::string& path, const std::string& name,
                                                     std::uint32_t size, MappingError* error) {
  *error = MappingError::kFailed;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    dbg::DebugPrint("CreateSharedMapping: backing file not made, %lu\n", GetLastError());
    return nullptr;
  }
  // The empty file is stretched to the mapping's size here. If the name is already in use the call
  // still succeeds and returns the existing object, so GetLastError has to be read before any
  // other call can change it.
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, size, name.c_str());
  // An object of that name made by someone else would be shared with them.
  if (mapping != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    mapping = nullptr;
    *error = MappingError::kNameTaken;
  }
  void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size) : nullptr;
  // Both failures, no mapping and no view, meet here, so the file is closed and deleted in one
  // place and the caller is left with nothing to free.
  if (view == nullptr) {
    dbg::DebugPrint("CreateSharedMapping: %s not mapped, %lu\n", name.c_str(), GetLastError());
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    DeleteFileA(path.c_str());
    return nullptr;
  }
  std::memset(view, 0, size);
  *error = MappingError::kNone;
  return std::unique_ptr<FileMapping>(new WindowsMapping(file, mapping, view, path));
}

namespace {

struct TitleSearch {
  const std::string* title;
  DWORD process;
  HWND found;
};

// TRUE keeps the enumeration going and FALSE stops it at the first match. The title must match in
// full and in case: "Scan" does not match "Scanner". The buffer holds 255 characters and a
// terminator, so a longer title cannot match.
BOOL CALLBACK MatchTitle(HWND window, LPARAM data) {
  TitleSearch& search = *reinterpret_cast<TitleSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process) return TRUE;
  char text[256];
  const int length = GetWindowTextA(window, text, sizeof(text));
  if (length < 0 || search.title->compare(0, std::string::npos, text, static_cast<std::size_t>(length)) != 0)
    return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

// A process of 0 means any process, and FindWindowA then compares titles without regard to case,
// unlike MatchTitle. EnumWindows also reports FALSE when the callback stops it early, so the
// outcome is read from the search record, where found stays null if nothing matched.
WindowId WindowsHostWindows::FindTopLevel(const std::string& title, std::uint32_t process) {
  if (process == 0) return reinterpret_cast<WindowId>(FindWindowA(nullptr, title.c_str()));
  TitleSearch search = {&title, process, nullptr};
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  return reinterpret_cast<WindowId>(search.found);
}

bool WindowsHostWindows::Exists(WindowId window) { return IsWindow(reinterpret_cast<HWND>(window)) != FALSE; }

// Gives 0 for a window that no longer exists. FindTopLevel reads 0 as any process, so check the
// result before passing it on.
std::uint32_t WindowsHostWindows::ProcessOf(WindowId window) {
  DWORD process = 0;
  if (!GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &process)) return 0;
  return process;
}

std::uint32_t WindowsHostWindows::CurrentProcess() { return GetCurrentProcessId(); }

// The send blocks until the receiver has handled the message, so the data needs to stay valid only
// for the length of this call. The cast is there because the structure's pointer is not const.
std::intptr_t WindowsHostWindows::SendCopyData(WindowId to, WindowId from, std::uint32_t code, std::uint32_t size,
                                               const void* data) {
  COPYDATASTRUCT copy = {code, size, const_cast<void*>(data)};
  return SendMessageA(reinterpret_cast<HWND>(to), WM_COPYDATA, static_cast<WPARAM>(from),
                      reinterpret_cast<LPARAM>(&copy));
}

// The cluster way multiplies in 64 bits from the first factor on: 8 sectors of 512 bytes times
// 2,000,000 clusters is 8,192,000,000, too much for 32 bits. The other way reports what the
// calling user may use, which a quota can make less than the free total. On failure the output is
// left untouched.
bool WindowsDisk::FreeBytes(const std::string& root, bool clusters, std::uint64_t* bytes) {
  if (clusters) {
    DWORD perCluster = 0, perSector = 0, freeClusters = 0, total = 0;
    if (!GetDiskFreeSpaceA(root.c_str(), &perCluster, &perSector, &freeClusters, &total)) return false;
    *bytes = static_cast<std::uint64_t>(perCluster) * perSector * freeClusters;
    return true;
  }
  ULARGE_INTEGER available, total, free;
  if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) return false;
  *bytes = available.QuadPart;
  return true;
}

// The Windows call returns an unsigned value, and the cast turns a negative entry or fallback back
// into a negative number.
int WindowsProfiles::ReadInt(const std::string& path, const std::string& section, const std::string& key,
                             int fallback) {
  return static_cast<int>(GetPrivateProfileIntA(section.c_str(), key.c_str(), fallback, path.c_str()));
}

// The statics are made on the first call, the four parts before the structure that points to them.
// The caller gets a reference and must not delete any of them.
HostEnvironment& ProcessHostEnvironment() {
  static WindowsMappings mappings;
  static WindowsHostWindows windows;
  static WindowsDisk disk;
  static WindowsProfiles profiles;
  static HostEnvironment env = {&mappings, &windows, &disk, &profiles};
  return env;
}

}  // namespace panel::shell
