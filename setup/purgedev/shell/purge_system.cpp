// PurgeDev's registry and file seams over Win32 and the shell.
#include "setup/purgedev/shell/purge_system.h"

#include <shellapi.h>

#include "setup/shell/system_dir.h"

namespace purgedev {

// Gives the removal code its access to the machine's registry, to INF files on disk and to system
// libraries. MachineRegistry opens a key afresh for each read or listing and closes it before
// returning, so no handle is kept between calls. DiskInfFolder lists and reads files directly but
// sends deletions through ShellDelete, which is also open to other callers. SystemLibrary ties a
// loaded module to its own lifetime, and get() is null when the load failed.
SystemLibrary::SystemLibrary(const char* file_name)
    : module_(qsetup::shell::LoadFromSystemDir(qsetup::shell::SystemDir(), {file_name})) {}

SystemLibrary::~SystemLibrary() {
  if (module_) FreeLibrary(module_);
}

namespace {

// Key names are at most 255 characters.
constexpr DWORD kMaxKeyName = 256;

// Owns one open key below HKEY_LOCAL_MACHINE. A failed open leaves a null handle, which callers
// test through get(). Copying is disabled because two owners would close the same handle twice.
class Key {
 public:
  Key(const std::string& path, REGSAM access) {
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

// Collects the names completely before returning, so a caller can delete subkeys from the list
// without shifting the indexes of a running enumeration.
bool MachineRegistry::SubkeyNames(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  Key key(path, KEY_ENUMERATE_SUB_KEYS);
  if (!key.get()) return false;
  for (DWORD index = 0;; ++index) {
    char name[kMaxKeyName];
    // Set again on each turn, because RegEnumKeyExA replaces it with the length of the name it
    // returned, without the closing null.
    DWORD size = kMaxKeyName;
    const LONG status = RegEnumKeyExA(key.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) break;
    names->emplace_back(name, size);
  }
  return true;
}

bool MachineRegistry::KeyExists(const std::string& path) {
  Key key(path, KEY_QUERY_VALUE);
  return key.get() != nullptr;
}

// Reads the raw data without checking its type. A value longer than max_bytes makes the query fail
// and gives false, not a shortened result.
bool MachineRegistry::ReadValue(const std::string& path, const char* name, std::size_t max_bytes,
                                std::string* bytes) {
  Key key(path, KEY_QUERY_VALUE);
  if (!key.get()) return false;
  bytes->assign(max_bytes, '\0');
  DWORD size = static_cast<DWORD>(max_bytes);
  if (RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&(*bytes)[0]), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Cuts the zero-filled buffer to the stored length, which includes a closing null if the value
  // was stored with one.
  bytes->resize(size < max_bytes ? size : max_bytes);
  return true;
}

bool MachineRegistry::DeleteKey(const std::string& path) {
  // On the NT family RegDeleteKeyA refuses a key that still has subkeys, so children must be
  // deleted first.
  return RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str()) == ERROR_SUCCESS;
}

// Gives bare file names without the folder. A missing folder and one without matches both give an
// empty list.
std::vector<std::string> DiskInfFolder::InfNames(const std::string& folder) {
  std::vector<std::string> names;
  const std::string pattern = folder + "\\*.INF";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

bool DiskInfFolder::ReadAll(const std::string& path, std::uint64_t max_bytes, std::string* bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const std::uint64_t size = (std::uint64_t{high} << 32) | low;
  // A low half equal to INVALID_FILE_SIZE can also belong to a real size, so only the last error
  // tells failure apart. The halves are joined first: high 1 and low 0 make 4294967296 bytes,
  // which is then held against max_bytes.
  bool ok = !(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) && size <= max_bytes;
  if (ok) {
    bytes->assign(static_cast<std::size_t>(size), '\0');
    DWORD done = 0;
    // An empty file succeeds without a read; otherwise a read that returns fewer bytes than the
    // size counts as failure.
    ok = size == 0 || (ReadFile(file, &(*bytes)[0], static_cast<DWORD>(size), &done, nullptr) && done == size);
  }
  CloseHandle(file);
  return ok;
}

bool ShellDelete(const std::string& path) {
  // Clears a read-only attribute, which could otherwise stop a deletion that is not allowed to
  // ask.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The shell takes a list of names ended by an empty one.
  std::string from = path;
  from.append(2, '\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  // The shell can return 0 although an operation was aborted, so that flag is checked too, and
  // finally that the path no longer exists.
  return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted &&
         GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void DiskInfFolder::Delete(const std::string& path) {
  // A file that is already gone is passed over without troubling the shell. The outcome is
  // dropped, as the interface returns nothing.
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) ShellDelete(path);
}

}  // namespace purgedev
